// The library's members in one table, with each archive's catalog, disk and
// the path it can be found at today.
#include "arklist/library/library_members.h"

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/library/library_test_support.h"

namespace {

using namespace library_test;

// Every disk gets the same fsid and type, so in these tests the UUID tells disks apart; a test
// that leaves the UUID empty has to change the type to keep the disk distinct.
platform::Volume Disk(std::string label, std::string uuid, std::string mountPoint) {
    platform::Volume v;
    v.label = std::move(label);
    v.uuid = std::move(uuid);
    v.fsid = "00000000000000aa";
    v.fsType = "ext4";
    v.mountPoint = std::move(mountPoint);
    return v;
}

// Runs one set of catalog disks against several sets of mounted disks, so that each row of the
// table differs in what is mounted and not in what the catalog knows.
TEST(ShowArchive, ThePathIsTodaysOnAMountedDiskAndLabelPathOnAnother) {
    const platform::Volume backup = Disk("BACKUP", "1111", "/media/anna/BACKUP");
    const platform::Volume root = Disk("", "2222", "/");
    const platform::Volume noLabel = Disk("", "3333", "/mnt/stick");
    platform::Volume noUuid = Disk("DVD", "", "/media/dvd");
    // With no UUID this disk is matched by fsid and type. The fsid is that of the ext4 disks too,
    // so the type is what separates it from them.
    noUuid.fsType = "squashfs";
    const std::vector<platform::Volume> volumes = {root, backup, noLabel, noUuid};
    // The first is the catalog's own disk at a new mount point, the second a stranger with the
    // same label. Only the UUID decides, so a match by label would wrongly put the archive under
    // /media/x.
    const std::vector<platform::Volume> movedBackup = {Disk("BACKUP", "1111", "/mnt/b"),
                                                       Disk("BACKUP", "9999", "/media/x")};
    platform::Volume dvdNow = noUuid;
    dvdNow.mountPoint = "/run/dvd";
    const struct {
        const char* path;
        std::vector<platform::Volume> mounted;
        ShownArchive shown;
    } cases[] = {
        // The longest mount point that holds the path is its disk.
        {"/media/anna/BACKUP/z/a.zip", {}, {"BACKUP:/z/a.zip", false, "BACKUP"}},
        {"/media/anna/BACKUP/z/a.zip", movedBackup, {"/mnt/b/z/a.zip", true, "BACKUP"}},
        // Not its disk: the same label with another UUID.
        {"/media/anna/BACKUP/z/a.zip", {movedBackup[1]}, {"BACKUP:/z/a.zip", false, "BACKUP"}},
        {"/media/anna/BACKUPS/a.zip", {}, {"2222:/media/anna/BACKUPS/a.zip", false, ""}},
        {"/home/a.zip", {root}, {"/home/a.zip", true, ""}},
        {"/mnt/stick/a.zip", {}, {"3333:/a.zip", false, ""}},
        {"/media/dvd/a.zip", {dvdNow}, {"/run/dvd/a.zip", true, "DVD"}},
        {"/media/dvd/a.zip", {}, {"DVD:/a.zip", false, "DVD"}},
    };
    // The path in BACKUPS begins with the letters of the mount point /media/anna/BACKUP, but the
    // mount point ends in the middle of a name there. The root disk holds it instead, and having
    // no label it is named by its UUID: 2222:/media/anna/BACKUPS/a.zip.
    for (const auto& c : cases) {
        const ShownArchive shown = ShowArchive(c.path, volumes, c.mounted);
        EXPECT_EQ(shown.path, c.shown.path) << c.path;
        EXPECT_EQ(shown.online, c.shown.online) << c.path;
        EXPECT_EQ(shown.label, c.shown.label) << c.path;
    }
    // A catalog that knows no disk.
    const ShownArchive unknown = ShowArchive("/media/dvd/a.zip", {}, {dvdNow});
    // The disk at /run/dvd is mounted, yet with no disks in the catalog nothing links the path to
    // it, so the path stays unchanged.
    EXPECT_EQ(unknown.path, "/media/dvd/a.zip");
    EXPECT_FALSE(unknown.online);
}

class LibraryMembersTest : public LibraryTest {};

TEST_F(LibraryMembersTest, EveryCatalogsMembersInOneTableWithTheirCatalogAndPlace) {
    PutArchives(2);
    const std::string first = SearchAndSave("FIRST.ARK");
    Add(first);
    Put("more/b.zip", FixtureBytes("sevenzip.zip"));
    const std::string second = SearchAndSave("SECOND.ARK");
    // This catalog is expected below to know no disk: its archives keep their paths and are
    // offline in both reads.
    Add(second, false);

    const std::vector<platform::Volume> disks = p.catalog.Volumes.volumes;
    ASSERT_FALSE(disks.empty());
    // The disk keeps its identity and changes only its mount point, so a path under /elsewhere can
    // come only from today's mount point.
    platform::Volume moved = disks[0];
    moved.mountPoint = "/elsewhere";
    std::vector<std::pair<uint64_t, uint64_t>> steps;
    const LibraryMembers online = ReadLibraryMembers(
        library, {moved}, [&](uint64_t read, uint64_t total) { steps.emplace_back(read, total); });
    const LibraryMembers offline = ReadLibraryMembers(library, {});

    ASSERT_EQ(online.catalogs.size(), 2u);
    const MemberTable& t = online.table;
    ASSERT_EQ(t.Size(), online.catalogs[0].members + online.catalogs[1].members);
    ASSERT_FALSE(steps.empty());
    // The last report must reach the total, or a progress display would stop short of the end.
    EXPECT_EQ(steps.back(), std::make_pair(uint64_t{t.Size()}, uint64_t{t.Size()}));

    // Each member is where the catalog file's own table has it.
    uint32_t m = 0;
    // m runs on through the whole table while i starts again at 0 for each catalog. This works
    // because FIRST.ARK sorts before SECOND.ARK, the order in which the table holds them.
    for (const std::string& catalog : {first, second}) {
        const MemberTableRead own =
            ReadMemberTableOf(catalog, MemberTableReading{}, ProgramErrorPath(p));
        ASSERT_TRUE(own.complete);
        for (uint32_t i = 0; i < own.table.Size(); ++i, ++m) {
            ASSERT_LT(m, t.Size());
            EXPECT_EQ(online.CatalogOf(m).catalog, catalog);
            EXPECT_EQ(t.CatalogPosOf(m), i + 1);
            EXPECT_EQ(t.Name(m), own.table.Name(i));
            EXPECT_EQ(t.SizeOf(m), own.table.SizeOf(i));
            EXPECT_EQ(t.CrcOf(m), own.table.CrcOf(i));
            const std::string path(own.table.ArchivePath(own.table.ArchiveOf(i)));
            const std::string& mp = disks[0].mountPoint;
            // Cutting the root mount point would take away the leading slash, so there the path is
            // used whole. With /mnt as mount point, /mnt/a.zip becomes /a.zip.
            const std::string below = mp == "/" ? path : path.substr(mp.size());
            const bool known = catalog == first;
            EXPECT_EQ(online.Online(m), known);
            EXPECT_EQ(t.ArchivePath(t.ArchiveOf(m)), known ? "/elsewhere" + below : path);
            const platform::Volume& d = disks[0];
            // The same order of names as ShowArchive uses: label, then UUID, then fsid.
            const std::string name = !d.label.empty() ? d.label : !d.uuid.empty() ? d.uuid : d.fsid;
            EXPECT_EQ(offline.table.ArchivePath(offline.table.ArchiveOf(m)),
                      known ? name + ":" + below : path);
            EXPECT_FALSE(offline.Online(m));
        }
    }
    // Catches members left over at the end of the table that belong to neither catalog.
    EXPECT_EQ(m, t.Size());
}

TEST_F(LibraryMembersTest, AStopEndsTheReadEarly) {
    PutArchives(2);
    Add(SearchAndSave("FIRST.ARK"));
    std::stop_source stop;
    // The stop is asked for before the read begins, so not one member may arrive, though the
    // library holds a catalog.
    stop.request_stop();
    EXPECT_EQ(ReadLibraryMembers(library, {}, {}, stop.get_token()).table.Size(), 0u);
}

}  // namespace
