// What the library does with a file it cannot use, and with disks that
// look alike: a clear message, and nothing lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "arklist/export/export_error.h"
#include "arklist/library/library.h"
#include "arklist/library/library_test_support.h"
#include "arklist/platform/mounted_image_test_support.h"

namespace {

using namespace library_test;

// The fixture's tests break a library or swap the disk behind it, then compare what the library
// reports with its bytes or entries from before.
class LibraryFaultTest : public LibraryTest {
  protected:
    // The message of the ExportError that `f` raises; empty when it raises none.
    template <typename F>
    static std::string Refusal(F&& f) {
        // Only ExportError is caught. An exception of another type leaves Refusal and fails the
        // test, so a refusal has to come as the type that library.h promises.
        try {
            f();
        } catch (const ExportError& e) {
            return e.what();
        }
        return {};
    }
};

// Each case writes its own damaged bytes first, so no case depends on what the one before it left.
// The add must name the file in its message and must not repair or replace it, which the byte
// comparison checks; listing is refused as well.
TEST_F(LibraryFaultTest, ADamagedLibraryIsRefusedWithItsNameAndLeftAsItWas) {
    PutArchives(2);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    const std::string whole = ReadFile(library);
    // The three differ in what SQLite still recognises: no header at all, an intact header over a
    // file that is too short, and whole pages behind a zeroed header, which is the first 100 bytes
    // of a database file.
    const std::pair<const char*, std::string> cases[] = {
        {"not a database", std::string(4096, 'x')},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"header zeroed", std::string(100, '\0') + whole.substr(100)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(library, bytes);
        const std::string add = Refusal([&] { Add(catalog); });
        EXPECT_NE(add.find(library), std::string::npos) << add;
        EXPECT_EQ(ReadFile(library), bytes);
        EXPECT_NE(Refusal([&] { ListLibrary(library); }), "");
    }
}

// A second connection takes the write lock and keeps it while the add runs, so the add has to give
// up by itself.
TEST_F(LibraryFaultTest, ALibraryLockedByAnotherWriterIsReportedAndKeepsItsEntry) {
    PutArchives(2);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(library.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // With one archive gone, the new catalog has fewer members than the 8 of the entry. The count
    // at the end therefore tells the old entry from the new one.
    fs::remove(root + "/a0.zip");
    SearchAndSave("disk.ARK");
    // AddToLibrary is called directly to pass a wait of 50 ms; the default would hold the test up
    // for ten seconds.
    const std::string why = Refusal(
        [&] { AddToLibrary(library, catalog, &p.catalog.Volumes, p.settings.CodePage, 50); });
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    // The lock is given up before the listing, so that the listing does not run into it.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].members, 8u);
}

TEST_F(LibraryFaultTest, ALibraryOfANewerSchemaIsRefusedUnchanged) {
    PutArchives(1);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    // The version becomes one more than kLibrarySchemaVersion, which is 1. The bytes are read
    // after this update, so the last comparison sees only what the refused calls did.
    SqlRun(library, "UPDATE library_schema SET version = 2");
    const std::string before = ReadFile(library);
    // All three calls run while the list is built, before the first message is checked: add, list
    // and remove must each refuse.
    for (const std::string& why :
         {Refusal([&] { Add(catalog); }), Refusal([&] { ListLibrary(library); }),
          Refusal([&] { RemoveFromLibrary(library, catalog); })}) {
        EXPECT_NE(why.find("newer version"), std::string::npos) << why;
    }
    EXPECT_EQ(ReadFile(library), before);
}

// A squashfs image cannot be written once it is made, so the library is first filled in an
// ordinary folder, which then becomes the content of the image. Listing must work without writing
// anything beside the database.
TEST_F(LibraryFaultTest, ALibraryOnAReadOnlyDiskIsListedAndRefusesAnAdd) {
    PutArchives(1);
    const std::string catalog = SearchAndSave("disk.ARK");
    fs::create_directories(world.path() + "/disc");
    library = world.path() + "/disc/library.sqlite";
    Add(catalog);
    fs::create_directories(world.path() + "/image");
    testkit::MountedImage disc(testkit::MountedImage::Kind::Squashfs, world.path() + "/image", "",
                               world.path() + "/disc");
    ARKLIST_REQUIRE_MOUNTED(disc);
    // From here on the fixture's Add works on the mounted copy, not on the file the image was made
    // from.
    library = disc.mountPoint() + "/library.sqlite";
    ASSERT_EQ(ListLibrary(library).size(), 1u);
    const std::string why = Refusal([&] { Add(catalog); });
    EXPECT_NE(why.find("read"), std::string::npos) << why;
    EXPECT_EQ(ListLibrary(library).size(), 1u);
}

// A library entry of one disk as a search of it would record it.
LibraryEntry EntryOn(const platform::Volume& v) {
    LibraryEntry e;
    e.volumes.push_back(v);
    return e;
}

TEST_F(LibraryFaultTest, DisksAreKnownByTheirUuidNotTheirLabel) {
    testkit::MountedImage disk(testkit::MountedImage::Kind::Ext4, world.path(), "BACKUP", "",
                               "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    ARKLIST_REQUIRE_MOUNTED(disk);
    platform::VolumeProbe noUdev;
    // The test creates no such folder, so the probe finds no disk links there and the machine's
    // own links play no part.
    noUdev.diskLinks = world.path() + "/none";
    const std::optional<platform::Volume> mountedNow =
        platform::VolumeOfPath(disk.mountPoint(), noUdev);
    ASSERT_TRUE(mountedNow);
    // The twin keeps the label, fsid and type of the mounted disk. Only its UUID can make it count
    // as offline, since the mount point is not compared.
    platform::Volume twin = *mountedNow;  // another disk of the same label
    twin.uuid = "99999999-4b5a-4968-8776-a5b4c3d2e1f0";
    twin.mountPoint = "/media/elsewhere";
    const std::vector<platform::Volume> mounted = platform::MountedVolumes(noUdev);
    EXPECT_TRUE(IsOnline(EntryOn(*mountedNow), mounted));
    EXPECT_FALSE(IsOnline(EntryOn(twin), mounted));
    // Reformatted: the same label on a new file system is not the old disk.
    ASSERT_TRUE(disk.Reformat("BACKUP")) << disk.why();
    // The mounted volumes are read again because the earlier list describes the file system from
    // before the reformat.
    EXPECT_FALSE(IsOnline(EntryOn(*mountedNow), platform::MountedVolumes(noUdev)));
}

TEST_F(LibraryFaultTest, ADiskWithoutUuidIsKnownByItsFsidAndType) {
    fs::create_directories(world.path() + "/content");
    WriteFile(world.path() + "/content/x", "x");
    testkit::MountedImage disc(testkit::MountedImage::Kind::Squashfs, world.path(), "",
                               world.path() + "/content");
    ARKLIST_REQUIRE_MOUNTED(disc);
    platform::VolumeProbe noUdev;
    noUdev.diskLinks = world.path() + "/none";
    const std::optional<platform::Volume> v = platform::VolumeOfPath(disc.mountPoint(), noUdev);
    ASSERT_TRUE(v);
    // Without this check the test could pass by way of the UUID and never reach the comparison by
    // fsid and type.
    ASSERT_TRUE(v->uuid.empty());
    const std::vector<platform::Volume> mounted = platform::MountedVolumes(noUdev);
    EXPECT_TRUE(IsOnline(EntryOn(*v), mounted));
    platform::Volume other = *v;
    // The type stays the same, so the fsid alone makes the difference.
    other.fsid = "0000000000000001";
    EXPECT_FALSE(IsOnline(EntryOn(other), mounted));
}

// The command line's list: online while the catalog's disk is mounted,
// wherever; a disk reformatted with the old label is named as not the
// catalog's disk.
TEST_F(LibraryFaultTest, ListSaysOnlineByUuidAndNamesAReformattedDisk) {
    testkit::MountedImage disk(testkit::MountedImage::Kind::Ext4, world.path(), "PHOTOS");
    ARKLIST_REQUIRE_MOUNTED(disk);
    fs::create_directories(disk.mountPoint() + "/2024");
    WriteFile(disk.mountPoint() + "/2024/a.zip", FixtureBytes("sevenzip.zip"));
    // The search starts at the mount point, so that the catalog records this disk as its volume.
    p.settings.StartDir = disk.mountPoint() + "/";
    const std::string catalog = SearchAndSave("photos.ARK");
    Add(catalog);
    // The image was given no fixed UUID, so the expected one is taken from what the search
    // recorded.
    const std::string uuid = p.catalog.Volumes.volumes.at(0).uuid;
    // The shell empties the err file at each run, so after the second list it holds only the
    // messages of that run.
    const std::string cli = std::string(ARKLIST_BIN_DIR) + "/arklist-cli library --db " + library +
                            " list --format jsonl 2>" + world.path() + "/err";
    const auto list = [&] {
        FILE* out = ::popen(cli.c_str(), "r");
        std::string text;
        char buffer[4096];
        // The output is read to its end before the pipe is closed, so a long list is not cut off.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        ::pclose(out);
        return text;
    };
    const std::string online = list();
    EXPECT_NE(online.find("\"label\":\"PHOTOS\",\"uuid\":\"" + uuid + "\",\"fstype\":\"ext4\""),
              std::string::npos)
        << online;
    EXPECT_NE(online.find("\"online\":true"), std::string::npos) << online;
    ASSERT_TRUE(disk.Reformat("PHOTOS")) << disk.why();
    const std::string offline = list();
    EXPECT_NE(offline.find("\"online\":false"), std::string::npos) << offline;
    EXPECT_NE(ReadFile(world.path() + "/err").find("is not the disk of this catalog (UUID"),
              std::string::npos)
        << ReadFile(world.path() + "/err");
}

// An add killed at any moment leaves the old entry or the new one. The old
// catalog has 2 archives, the new one 40: every table tells which it is.
TEST_F(LibraryFaultTest, AnAddKilledAtAnyMomentLeavesTheOldEntryOrTheNew) {
    PutArchives(2);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    const std::string oldBytes = ReadFile(catalog);
    // These join the first two archives, so the new catalog has 42. At four members each that
    // makes 168, against 8 in the old one.
    PutArchives(40, "b");
    SearchAndSave("new.ARK");
    const std::string newBytes = ReadFile(world.path() + "/new.ARK");
    // The new bytes go under the old path because the library knows a catalog by its path: this
    // way an add replaces the entry and does not make a second one.
    WriteFile(catalog, newBytes);
    const std::string cli = std::string(ARKLIST_BIN_DIR) + "/arklist-cli";
    const auto startAdd = [&] {
        const pid_t child = ::fork();
        // The child must not fall back into the test if the program cannot be started, so it
        // leaves at once by _exit.
        if (child == 0) {
            ::execl(cli.c_str(), cli.c_str(), "library", "--db", library.c_str(), "add",
                    catalog.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    // The kills fall anywhere in the time a whole add takes on this
    // machine (a sanitizer build takes many times longer), and a little
    // after it.
    const auto begun = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(startAdd(), &status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - begun)
                           .count();
    // This proves that the timed run was a whole add; a run that failed early would make the range
    // of the kills too short.
    ASSERT_EQ(ListLibrary(library).at(0).members, 168u);
    WriteFile(catalog, oldBytes);
    Add(catalog, false);
    WriteFile(catalog, newBytes);
    // The seed is fixed, so the delays are the same at each run of the test, though where they hit
    // the add still depends on the machine.
    std::mt19937 random(20240105);
    // If a whole add takes 40000 microseconds, the kills fall between 0 and 50000, so about a
    // fifth of them come after the usual end.
    std::uniform_int_distribution<long> moment(0, whole * 5 / 4);
    int sawOld = 0, sawNew = 0;
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE(run);
        const pid_t child = startAdd();
        // A failed fork gives -1, and kill with -1 would signal every process this user may
        // signal.
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // This is the first opening after the kill, so it must cope with whatever the dead writer
        // left beside the database.
        const std::vector<LibraryEntry> entries = ListLibrary(library);
        ASSERT_EQ(entries.size(), 1u);
        const uint64_t members = entries[0].members;
        ASSERT_TRUE(members == 8 || members == 168) << members;
        // The member count decides which entry this is; the other tables must then agree with it,
        // as a mix of both would mean a torn transaction.
        const int64_t archives = members == 8 ? 2 : 42;
        EXPECT_EQ(entries[0].archives, static_cast<uint64_t>(archives));
        EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM members"), int64_t(members));
        EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM archives"), archives);
        EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM library_catalogs"), 1);
        // One name in each archive matches, so this count shows whether the name index changed
        // together with the rows.
        EXPECT_EQ(SqlNumber(library,
                            "SELECT count(*) FROM member_names WHERE member_names "
                            "MATCH 'REA'"),
                  archives);
        ++(members == 8 ? sawOld : sawNew);
        // Back to the old entry, so that the next run's outcome is its own.
        if (members != 8) {
            WriteFile(catalog, oldBytes);
            Add(catalog, false);
            WriteFile(catalog, newBytes);
        }
    }
    // Both outcomes were seen: the kills fell before and after the commit.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

}  // namespace
