#include "arklist/engine/search/reused_archives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/read_ahead.h"

namespace {

using namespace search_test;

class ReusedArchivesTest : public SearchWorldTest, public testing::WithParamInterface<int> {
  protected:
    // Searches the tree, taking archives from `old` when given; the bytes
    // of the catalog it wrote.
    std::string Search(const std::shared_ptr<ReusableArchives>& old = nullptr) {
        SearchJob job = SearchJobOf(p.settings);
        job.reuse = old;
        SearchDisks(p, job);
        ReadAhead::WaitForStoppedThreads();
        return ReadFile(p.catalog.TempCatalogPath);
    }
    // The last search's catalog kept as `path`, with what the library would
    // keep of it, ready to be taken from.
    std::shared_ptr<ReusableArchives> Keep(const std::string& bytes) {
        const std::string path = world.path() + "/old.ark";
        WriteFile(path, bytes);
        return std::make_shared<ReusableArchives>(path, p.catalog.Volumes.volumes,
                                                  p.catalog.Volumes.archives);
    }
    // Sets the file's modification time back to `mtime`.
    void Touch(const std::string& path, const struct timespec& mtime) {
        const struct timespec times[2] = {mtime, mtime};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
};

INSTANTIATE_TEST_SUITE_P(Threads, ReusedArchivesTest, testing::Values(1, 4));

TEST_P(ReusedArchivesTest, ARescanWritesTheBytesOfAFullSearchAndReadsOnlyWhatChanged) {
    p.settings.ReadAheadThreads = static_cast<int16_t>(GetParam());
    p.settings.ReadAheadOnlyWhenSlow = false;
    Put("a.zip", FixtureBytes("infozip.zip"));
    Put("gone.zip", FixtureBytes("python.zip"));
    Put("sub/replaced.zip", FixtureBytes("sevenzip.zip"));
    Put("sub/rewritten.zip", FixtureBytes("python.zip"));
    Put("sub/deeper/same.zip", FixtureBytes("bsdtar.zip"));
    Put("EMPTY.ZIP", "");
    Put("cut.zip", FixtureBytes("python.zip").substr(0, 200));
    const std::string python = FixtureBytes("python.zip");
    // No end record: read from its first byte, which the report tells.
    Put("endless.zip", python.substr(0, python.size() - 22));
    const std::shared_ptr<ReusableArchives> old = Keep(Search());
    const uint64_t damaged = p.catalog.Report.damaged();

    fs::remove(root + "/gone.zip");
    Put("new/added.zip", FixtureBytes("sevenzip-aes.zip"));
    // A new file at the old path: another inode.
    fs::remove(root + "/sub/replaced.zip");
    Put("sub/replaced.zip", FixtureBytes("infozip-utf8-flag.zip"));
    {
        // The same inode, other bytes.
        std::ofstream rewrite(root + "/sub/rewritten.zip", std::ios::binary | std::ios::trunc);
        rewrite << FixtureBytes("controls.zip");
    }
    const std::string full = Search();
    const uint32_t members = p.catalog.zrMBA.count;
    const std::string report = p.catalog.Report.Text(true);
    const std::string rescan = Search(old);

    EXPECT_EQ(rescan, full);
    EXPECT_EQ(p.catalog.zrMBA.count, members);
    // a.zip and same.zip; the empty, the cut and the one without end record
    // are read again, as a full search reports them.
    EXPECT_EQ(p.catalog.Report.reused(), 2u);
    EXPECT_EQ(p.catalog.Report.damaged(), damaged);
    EXPECT_EQ(p.catalog.Report.Text(true), report);
    EXPECT_NE(p.catalog.Report.SummaryLine().find(", 2 reused"), std::string::npos)
        << p.catalog.Report.SummaryLine();
    // The re-scan's own record serves the next one as well.
    const std::string again = Search(Keep(rescan));
    EXPECT_EQ(again, full);
    EXPECT_EQ(p.catalog.Report.reused(), 5u);
}

TEST_P(ReusedArchivesTest, AnArchiveRewrittenWithItsOldSizeAndTimeIsTheOneChangeStatCannotSee) {
    p.settings.ReadAheadThreads = static_cast<int16_t>(GetParam());
    const std::string path = root + "/a.zip";
    Put("a.zip", FixtureBytes("python.zip"));
    const std::shared_ptr<ReusableArchives> old = Keep(Search());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::string other = FixtureBytes("python.zip");
    // Another name in the central record, same length.
    const size_t name = other.rfind(std::string("PK\x01\x02", 4)) + 46;
    other[name] = other[name] == 'x' ? 'y' : 'x';
    {
        std::ofstream rewrite(path, std::ios::binary | std::ios::in | std::ios::out);
        rewrite << other;
    }
    Touch(path, st.st_mtim);
    const std::string full = Search();
    EXPECT_NE(Search(old), full);
    EXPECT_EQ(p.catalog.Report.reused(), 1u);
}

TEST_F(ReusedArchivesTest, TheSameDiskIsKnownByItsUuidWhereverItIsMountedNow) {
    Put("d/a.zip", FixtureBytes("python.zip"));
    Search();
    const std::string oldPath = root + "/d/a.zip";
    // As if the disk of the old search were mounted at root.
    std::vector<platform::Volume> volumes = p.catalog.Volumes.volumes;
    volumes[0].mountPoint = root;
    volumes[0].uuid = "1111-2222";
    const std::string catalog = world.path() + "/old.ark";
    WriteFile(catalog, ReadFile(p.catalog.TempCatalogPath));
    ReusableArchives old(catalog, volumes, p.catalog.Volumes.archives);
    struct stat st {};
    ASSERT_EQ(::stat(oldPath.c_str(), &st), 0);

    platform::Volume elsewhere = volumes[0];
    elsewhere.mountPoint = "/media/other";
    elsewhere.device = "/dev/sdz1";
    platform::Volume reformatted = volumes[0];
    reformatted.uuid = "3333-4444";
    platform::Volume noUuid = volumes[0];
    noUuid.uuid.clear();
    struct Case {
        const char* what;
        platform::Volume disk;
        std::string path;
        bool taken;
    };
    const Case cases[] = {
        {"same place", volumes[0], oldPath, true},
        {"mounted elsewhere", elsewhere, "/media/other/d/a.zip", true},
        {"another path on it", elsewhere, "/media/other/a.zip", false},
        {"reformatted, same label", reformatted, oldPath, false},
        {"a disk without UUID", noUuid, oldPath, false},
    };
    for (const Case& c : cases) {
        const std::optional<ArchiveScan> scan = old.Take(c.path, st, c.disk);
        EXPECT_EQ(scan.has_value(), c.taken) << c.what;
        if (scan) {
            EXPECT_EQ(scan->members.size(), 4u) << c.what;
        }
    }
    struct stat touched = st;
    ++touched.st_mtim.tv_nsec;
    EXPECT_FALSE(old.Take(oldPath, touched, volumes[0]));
}

}  // namespace
