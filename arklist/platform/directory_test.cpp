#include "arklist/platform/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/testing_support.h"
#include "win16/drives.h"

namespace platform {
namespace {

using platform_testing::ErrorOf;
using platform_testing::PrivateMountsUnavailable;
using platform_testing::RunningAsRoot;
using platform_testing::ScopedEnv;
using platform_testing::ScopedMount;
using platform_testing::TempDir;
using platform_testing::WriteFile;
using testkit::Call;
using testkit::FailingCalls;
using testkit::FailRule;

// A listing comes in the file system's order, so it is sorted before comparing. The order is by
// bytes: "X.ZIP" comes before "b.zip".
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A small world: files of any case, a directory named like an archive, a
// hidden file, a FIFO, links to a directory, to a file and to nothing, a
// non-ASCII (Latin-1, not UTF-8) name.
class DirectoryTest : public ::testing::Test {
  protected:
    // The link targets are relative and resolve beside the links, wherever the temporary directory
    // lies.
    void SetUp() override {
        WriteFile(dir / "A.ZIP", "a");
        WriteFile(dir / "b.zip", "b");
        WriteFile(dir / ".hidden", "h");
        WriteFile(dir / "caf\xE9.zip", "c");
        ::mkdir((dir / "X.ZIP").c_str(), 0755);
        ::mkfifo((dir / "pipe").c_str(), 0644);
        ::symlink("X.ZIP", (dir / "dirlink").c_str());
        ::symlink("b.zip", (dir / "filelink").c_str());
        ::symlink("nothing", (dir / "broken").c_str());
    }
    TempDir dir;
};

// The FIFO, the broken link and ".hidden" must be absent, while both working links appear as what
// they point to.
TEST_F(DirectoryTest, ListingWithDirectoriesGivesFilesDirectoriesAndDots) {
    EXPECT_EQ(Sorted(ListDirectory(dir.path(), ATTR_DIRECTORY)),
              (std::vector<std::string>{".", "..", "A.ZIP", "X.ZIP", "b.zip", "caf\xE9.zip",
                                        "dirlink", "filelink"}));
}

// "dirlink" drops out together with "X.ZIP", since a link is judged by its target, and "filelink"
// stays.
TEST_F(DirectoryTest, ListingWithoutDirectoriesGivesOnlyFiles) {
    EXPECT_EQ(Sorted(ListDirectory(dir.path(), ATTR_NORMAL)),
              (std::vector<std::string>{"A.ZIP", "b.zip", "caf\xE9.zip", "filelink"}));
}

// Looks only for ".hidden" among the names, as the other entries are covered by the tests above.
TEST_F(DirectoryTest, HiddenEntriesAreListedOnlyWhenAskedFor) {
    const auto names = ListDirectory(dir.path(), ATTR_HIDDEN);
    EXPECT_NE(std::find(names.begin(), names.end(), ".hidden"), names.end());
}

TEST_F(DirectoryTest, ListingOneNameAtATimeEndsWithTheEmptyText) {
    ::mkdir((dir / "one").c_str(), 0755);
    WriteFile(dir / "one/only.zip", "");
    DirectoryListing listing;
    EXPECT_EQ(listing.Start(dir / "one", ATTR_NORMAL), "only.zip");
    EXPECT_EQ(listing.Next(), "");
    // A second call past the end must give the empty text again, not start over or read beyond the
    // names.
    EXPECT_EQ(listing.Next(), "");
}

// What the listing leaves out for what it is, so that a search can say why
// it passed an entry by; hidden files and directories are left out for
// being hidden, and said to be so, a hidden FIFO is not named at all.
TEST_F(DirectoryTest, TheListingTellsWhatItLeftOutAndWhy) {
    ::symlink("pipe", (dir / "pipelink").c_str());
    ::mkfifo((dir / ".hiddenpipe").c_str(), 0644);
    ::mkdir((dir / ".m2").c_str(), 0755);
    ::symlink(".m2", (dir / ".m2link").c_str());
    for (const int16_t attributes : {ATTR_DIRECTORY, ATTR_NORMAL}) {
        SCOPED_TRACE(attributes);
        std::vector<PassedEntry> passed;
        ListDirectory(dir.path(), attributes, &passed);
        std::vector<std::string> told;
        for (const PassedEntry& e : passed) {
            told.push_back(e.name + ": " +
                           (e.hidden ? (e.directory ? "hidden directory" : "hidden file")
                                     : PassedEntryText(e)));
        }
        EXPECT_EQ(Sorted(told), (std::vector<std::string>{
                                    ".hidden: hidden file", ".m2: hidden directory",
                                    ".m2link: hidden directory", "broken: broken symbolic link",
                                    "pipe: FIFO", "pipelink: symbolic link to a FIFO"}));
        std::vector<PassedEntry> shown;
        ListDirectory(dir.path(), attributes | ATTR_HIDDEN, &shown);
        EXPECT_EQ(shown.size(), 4u);  // the three above and .hiddenpipe
    }
    DirectoryListing listing;
    listing.Start(dir.path(), ATTR_DIRECTORY);
    EXPECT_EQ(listing.Passed().size(), 6u);
    EXPECT_EQ(PassedEntryText({"d", PassedEntry::Kind::Device, false}), "device");
    EXPECT_EQ(PassedEntryText({"s", PassedEntry::Kind::Socket, true}), "symbolic link to a socket");
}

TEST_F(DirectoryTest, ListingRaisesForAMissingOrUnreadableDirectory) {
    EXPECT_EQ(ErrorOf([&] { ListDirectory(dir / "absent", ATTR_DIRECTORY); }), err::PATH_NOT_FOUND);
    // Opening a regular file as a directory fails with ENOTDIR, which must raise the same error as
    // a missing directory.
    EXPECT_EQ(ErrorOf([&] { ListDirectory(dir / "A.ZIP", ATTR_DIRECTORY); }), err::PATH_NOT_FOUND);
    // The refusal is injected because root could open the directory whatever its mode. The two
    // checks above run before this and meet the real system.
    FailingCalls calls({Call::OpenDir, EACCES});
    ScopedSystemCalls seam(calls);
    EXPECT_EQ(ErrorOf([&] { ListDirectory(dir.path(), ATTR_DIRECTORY); }), err::PERMISSION_DENIED);
}

TEST_F(DirectoryTest, AttributesTellFilesFromDirectoriesToEnterAndToSkip) {
    // "dirlink" gives 16 + 64 = 80, the target's directory bit and the bit that keeps a search
    // out. "." must be neither hidden nor a directory to pass.
    const std::pair<const char*, int16_t> cases[] = {
        {"A.ZIP", ATTR_NORMAL},    {".hidden", ATTR_HIDDEN},
        {"X.ZIP", ATTR_DIRECTORY}, {".", ATTR_DIRECTORY},
        {"filelink", ATTR_NORMAL}, {"dirlink", ATTR_DIRECTORY | ATTR_NOENTER},
    };
    for (const auto& [name, attr] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetAttr(dir / name), attr);
    }
    EXPECT_EQ(ErrorOf([&] { GetAttr(dir / "absent"); }), err::FILE_NOT_FOUND);
    // The link itself is there, but following it finds nothing, so it raises like a missing file.
    EXPECT_EQ(ErrorOf([&] { GetAttr(dir / "broken"); }), err::FILE_NOT_FOUND);
}

TEST_F(DirectoryTest, AMountPointIsPassedBy) {
    // The test needs "/proc" to be on another device than "/"; where it is not, there may be no
    // mount point to look at.
    struct stat root {
    }, proc{};
    if (::stat("/", &root) != 0 || ::stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev)
        GTEST_SKIP() << "/proc is no mount point here";
    EXPECT_EQ(GetAttr("/proc"), ATTR_DIRECTORY | ATTR_NOENTER);
}

// A bind mount shares the device of the directory it shows, so only the mount
// tells it from an ordinary directory: each one is passed by, while the
// directories it shows stay ordinary where they are (and inside it).
TEST_F(DirectoryTest, ABindMountIsPassedByLikeAnyMountPoint) {
    if (!PrivateMountsUnavailable().empty()) GTEST_SKIP() << PrivateMountsUnavailable();
    struct Case {
        const char* source;  // below dir; "" for dir itself
        const char* target;
    } cases[] = {
        {"", "self"},       // the tree bound into itself
        {"X.ZIP", "copy"},  // a sibling shown a second time
        {"same", "same"},   // a directory bound onto itself
    };
    // Every target is made before the first mount, because a mount needs an existing directory.
    // "same" is also its own source.
    for (const Case& c : cases) ::mkdir((dir / c.target).c_str(), 0755);
    std::vector<std::unique_ptr<ScopedMount>> mounts;
    for (const Case& c : cases) {
        // An empty source stands for the temporary directory itself.
        const std::string source = *c.source ? dir / c.source : dir.path();
        // The mounts are held in the vector so that they outlive this loop and are still in place
        // for the checks below.
        mounts.push_back(std::make_unique<ScopedMount>(source, dir / c.target));
        // Stops at a mount that failed: its target would be an ordinary directory, and the checks
        // below would fail for the wrong reason.
        ASSERT_EQ(mounts.back()->error(), "");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(GetAttr(dir / c.target), ATTR_DIRECTORY | ATTR_NOENTER);
    }
    // Being shown elsewhere does not turn the source into a mount point. Within "self" the
    // directory and its parent lie on the same new mount, so it may be entered as well.
    EXPECT_EQ(GetAttr(dir / "X.ZIP"), ATTR_DIRECTORY);
    EXPECT_EQ(GetAttr(dir / "self/X.ZIP"), ATTR_DIRECTORY);
}

TEST_F(DirectoryTest, PermissionsShowAsReadOnlyAndAsADirectoryToSkip) {
    if (RunningAsRoot()) GTEST_SKIP() << "root may read and write everything";
    ::chmod((dir / "A.ZIP").c_str(), 0444);
    // Mode 0444 leaves out the owner's write permission, which is enough for ATTR_READONLY.
    EXPECT_EQ(GetAttr(dir / "A.ZIP"), ATTR_READONLY);
    ::mkdir((dir / "closed").c_str(), 0000);
    // Mode 0000 refuses both listing and entering, and either one alone would set ATTR_NOENTER.
    EXPECT_EQ(GetAttr(dir / "closed"), ATTR_DIRECTORY | ATTR_NOENTER);
    ::mkdir((dir / "readonly").c_str(), 0555);
    EXPECT_EQ(GetAttr(dir / "readonly"), ATTR_DIRECTORY);  // searched like any other
}

// The same permissions refused through the system-call seam, so that they
// hold for root as well: a right that is missing (EACCES) or withheld by
// policy, as for an immutable file (EPERM).
TEST_F(DirectoryTest, PermissionsRefusedShowAsReadOnlyAndAsADirectoryToSkip) {
    // A directory is asked for R_OK | X_OK in one call, so refusing either mode is enough to have
    // it passed by. W_OK is asked only of files: refusing it changes "A.ZIP" to ATTR_READONLY and
    // leaves "X.ZIP" at plain ATTR_DIRECTORY.
    struct Case {
        const char* what;
        const char* name;
        int refused;  // the access modes refused
        int error;
        int16_t attributes;
    } cases[] = {
        {"a file that may not be written", "A.ZIP", W_OK, EACCES, ATTR_READONLY},
        {"an immutable file", "A.ZIP", W_OK, EPERM, ATTR_READONLY},
        {"a directory that may not be listed", "X.ZIP", R_OK, EACCES,
         ATTR_DIRECTORY | ATTR_NOENTER},
        {"a directory that may not be entered", "X.ZIP", X_OK, EACCES,
         ATTR_DIRECTORY | ATTR_NOENTER},
        {"a directory closed by policy", "X.ZIP", R_OK | X_OK, EPERM,
         ATTR_DIRECTORY | ATTR_NOENTER},
        // searched like any other
        {"a directory that may not be written", "X.ZIP", W_OK, EACCES, ATTR_DIRECTORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set of rules for each case, taken out again at the end of the loop body, so that
        // no refusal carries over to the next one.
        FailingCalls calls({Call::Access, c.error, "", FailRule::kAlways, c.refused});
        ScopedSystemCalls seam(calls);
        EXPECT_EQ(GetAttr(dir / c.name), c.attributes);
    }
}

TEST_F(DirectoryTest, AccessRefusedShowsAsReadOnlyFileAndAsADirectoryToSkip) {
    // No access mode is named here, and the one rule refuses both the write check of the file and
    // the list-and-enter check of the directory.
    FailingCalls calls({Call::Access, EACCES});
    ScopedSystemCalls seam(calls);
    EXPECT_EQ(GetAttr(dir / "A.ZIP"), ATTR_READONLY);
    EXPECT_EQ(GetAttr(dir / "X.ZIP"), ATTR_DIRECTORY | ATTR_NOENTER);
}

// The search's attributes are GetAttr's less the read-only bit, and a file's
// write permission is never asked for them.
TEST_F(DirectoryTest, DirectoryAttributesAreGetAttrsWithoutAskingForWriting) {
    const char* names[] = {"A.ZIP", "b.zip",   ".hidden", "caf\xE9.zip",
                           "X.ZIP", "dirlink", "filelink"};
    // 0 stands for a pass without any refusal. In the EACCES pass GetAttr gives 1 for "A.ZIP", and
    // 1 & ~1 = 0 is what GetDirectoryAttr must return.
    for (const int refused : {0, EACCES}) {
        testkit::FailingCalls calls;
        if (refused)
            calls.Fail({testkit::Call::Access, refused, "", testkit::FailRule::kAlways, W_OK});
        ScopedSystemCalls seam(calls);
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + (refused ? ", writing refused" : ""));
            EXPECT_EQ(GetDirectoryAttr(dir / name), GetAttr(dir / name) & ~ATTR_READONLY);
        }
    }
    // With access refused in general the file still comes out as ATTR_NORMAL, since its write
    // permission plays no part, while the directory is still checked and passed by.
    testkit::FailingCalls calls({testkit::Call::Access, EACCES});
    ScopedSystemCalls seam(calls);
    EXPECT_EQ(GetDirectoryAttr(dir / "A.ZIP"), ATTR_NORMAL);
    EXPECT_EQ(GetDirectoryAttr(dir / "X.ZIP"), ATTR_DIRECTORY | ATTR_NOENTER);
    EXPECT_EQ(ErrorOf([&] { GetDirectoryAttr(dir / "absent"); }), err::FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { GetDirectoryAttr(dir / "broken"); }), err::FILE_NOT_FOUND);
}

// Two drives with known contents, whatever the machine has: "c" with "sub" below it as C, "d" with
// "deep" below it as D.
class CurrentDriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::mkdir((dir / "c").c_str(), 0755);
        ::mkdir((dir / "c/sub").c_str(), 0755);
        ::mkdir((dir / "d").c_str(), 0755);
        ::mkdir((dir / "d/deep").c_str(), 0755);
        // "/" binds tighter than "+", so each path is joined first and the value reads
        // "C=<dir>/c;D=<dir>/d".
        env_ = std::make_unique<ScopedEnv>("ARKLIST_DRIVES", "C=" + dir / "c" + ";D=" + dir / "d");
        // Must follow the new setting, so that the drive table is built from it.
        win16::ReloadDrives();
        // The remembered directories belong to the whole process; entries from another test would
        // make a first visit to a drive look like a return.
        ForgetDriveDirectories();
    }
    void TearDown() override {
        ForgetDriveDirectories();
        // The override goes before the reload, or the table would be built from the test's drives
        // once more.
        env_.reset();
        win16::ReloadDrives();
    }
    TempDir dir;
    std::unique_ptr<ScopedEnv> env_;
};

TEST_F(CurrentDriveTest, ChangingDirectoryChangesTheCurrentDrive) {
    ChangeDirectory(dir / "d/deep");
    EXPECT_EQ(CurrentDirectory(), dir / "d/deep");
    EXPECT_EQ(CurrentDrive(), 'D');
    ChangeDirectory(dir / "c");
    EXPECT_EQ(CurrentDrive(), 'C');
    // A failed change must leave the current directory where it was, as the next line checks.
    EXPECT_EQ(ErrorOf([&] { ChangeDirectory(dir / "absent"); }), err::PATH_NOT_FOUND);
    EXPECT_EQ(CurrentDirectory(), dir / "c");
}

// The first visit to D finds nothing remembered and lands in its root. Each later change returns
// to the directory last used there: "c/sub" for C, then "d/deep" for D.
TEST_F(CurrentDriveTest, ChangingDriveReturnsToItsLastDirectoryOrItsRoot) {
    ChangeDirectory(dir / "c/sub");
    ChangeDrive("d: " + dir / "d");  // a drive list box entry
    EXPECT_EQ(CurrentDirectory(), dir / "d");
    ChangeDirectory(dir / "d/deep");
    ChangeDrive("C");
    EXPECT_EQ(CurrentDirectory(), dir / "c/sub");
    ChangeDrive("d:");
    EXPECT_EQ(CurrentDirectory(), dir / "d/deep");
    ChangeDrive(dir / "c/sub");  // a path names the drive that holds it
    EXPECT_EQ(CurrentDrive(), 'C');
}

TEST_F(CurrentDriveTest, ChangingToADriveThatDoesNotExistRaises68) {
    // The first two name a letter that has no drive, the empty text names nothing, and
    // "/elsewhere" is a path outside both C and D.
    const std::string cases[] = {"q", "Q: /nowhere", "", "/elsewhere"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf([&] { ChangeDrive(text); }), err::DEVICE_UNAVAILABLE);
    }
}

}  // namespace
}  // namespace platform
