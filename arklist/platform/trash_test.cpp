#include "arklist/platform/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/system_calls.h"
#include "arklist/platform/testing_support.h"

namespace {

namespace fs = std::filesystem;
using platform_testing::ReadFile;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;
using platform_testing::WriteFile;

// A home folder and a data folder of the test's own, on the file system of
// the files it trashes, and a current directory of its own in which nothing
// may appear.
class TrashTest : public testing::Test {
  protected:
    TrashTest() : home_("HOME", dir_ / "home"), data_("XDG_DATA_HOME", dir_ / "home/data") {
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "cwd");
        fs::current_path(dir_ / "cwd");
    }

    std::string Put(const std::string& name) {
        const std::string path = dir_ / name;
        WriteFile(path, "PK\x05\x06");
        return path;
    }

    TempDir dir_;
    ScopedEnv home_, data_;
};

TEST_F(TrashTest, MovesTheFileIntoTheHomeTrashWithItsInfo) {
    for (const bool dataFolderThere : {true, false}) {
        SCOPED_TRACE(dataFolderThere ? "the data folder is there" : "no data folder yet");
        fs::remove_all(dir_ / "home/data");
        if (dataFolderThere) fs::create_directories(dir_ / "home/data");
        const std::string file = Put("TOOLS.ZIP");
        std::string where;
        ASSERT_TRUE(platform::MoveToTrash(file, &where));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(where, dir_ / "home/data/Trash/files/TOOLS.ZIP");
        EXPECT_EQ(ReadFile(where), "PK\x05\x06");
        const std::string info = ReadFile(dir_ / "home/data/Trash/info/TOOLS.ZIP.trashinfo");
        EXPECT_NE(info.find("[Trash Info]\nPath=" + file + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("DeletionDate="), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::stat((dir_ / "home/data").c_str(), &st), 0);
        if (!dataFolderThere) {
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
        EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
    }
}

TEST_F(TrashTest, TwoFilesOfOneNameAreBothKept) {
    std::string first, second;
    ASSERT_TRUE(platform::MoveToTrash(Put("A.ZIP"), &first));
    ASSERT_TRUE(platform::MoveToTrash(Put("A.ZIP"), &second));
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

// Where no Trash can take the file it stays where it was, and nothing is
// made in the current directory (Qt 6.4 would move it to ./files/).
TEST_F(TrashTest, WithoutATrashTheFileStays) {
    const struct {
        const char* what;
        std::string data;  // XDG_DATA_HOME
        bool makeFile;     // a plain file where the data folder should be
    } cases[] = {
        {"the data folder is a file", dir_ / "home/plain", true},
        {"the data folder lies below a file", dir_ / "home/plain/data", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.makeFile) WriteFile(dir_ / "home/plain", "");
        ScopedEnv data("XDG_DATA_HOME", c.data);
        const std::string file = Put("KEPT.ZIP");
        EXPECT_FALSE(platform::MoveToTrash(file));
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
    }
}

// What a reader of the Trash makes of an info file, as the freedesktop.org
// Trash rules describe it: a key file whose group [Trash Info]
// holds Path= (percent-encoded, so any byte may be escaped) and
// DeletionDate= (YYYY-MM-DDThh:mm:ss). Empty when it is not such a file.
std::string RestorePathOf(const std::string& info) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(info);
    std::string line;
    if (!std::getline(lines, line) || line != "[Trash Info]") return {};
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos ||
            !keys.emplace(line.substr(0, eq), line.substr(eq + 1)).second)
            return {};
    }
    if (keys.size() != 2 ||
        !std::regex_match(keys["DeletionDate"], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
        return {};
    std::string path;
    const std::string& encoded = keys["Path"];
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size() &&
            std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(encoded[i + 2]))) {
            path += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += encoded[i];
        }
    }
    return path;
}

// Every name comes back from the Trash as itself: the info file is read by
// the rules of the Trash, and the file restored to the path it names.
TEST_F(TrashTest, ATrashedFileIsRestoredToItsOwnName) {
    const std::string names[] = {
        "plain.zip",
        "odd %20 [x] #1.zip",
        "line\nbreak.zip",
        "caf\xE9 in Latin-1.zip",
        "100% \xE2\x82\xAC=?&+.zip",
    };
    // The name that a Latin-1 name would become through UTF-8 is not touched.
    const std::string lookalike = Put("caf\xEF\xBF\xBD in Latin-1.zip");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = Put(name);
        std::string where;
        ASSERT_TRUE(platform::MoveToTrash(file, &where));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(where, dir_ / ("home/data/Trash/files/" + name));
        const std::string info = ReadFile(dir_ / ("home/data/Trash/info/" + name + ".trashinfo"));
        const std::string restore = RestorePathOf(info);
        ASSERT_EQ(restore, file) << info;
        ASSERT_EQ(::rename(where.c_str(), restore.c_str()), 0);
        EXPECT_EQ(ReadFile(file), "PK\x05\x06");
    }
    EXPECT_TRUE(fs::exists(lookalike));
}

// A file of another file system goes to the Trash at that file system's
// top, its Path= relative to the top: the administrator's .Trash/<uid>
// where .Trash is a sticky folder, .Trash-<uid> otherwise.
TEST_F(TrashTest, AFileOfAnotherFileSystemGoesToTheTrashAtItsTop) {
    if (const std::string& why = platform_testing::PrivateMountsUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const std::string uid = std::to_string(::geteuid());
    const struct {
        const char* what;
        mode_t sharedTrash;  // the mode of .Trash, 0: none
        std::string trash;   // the trash folder below the top
    } cases[] = {
        {"no .Trash", 0, ".Trash-" + uid},
        {"a sticky .Trash", 01777, ".Trash/" + uid},
        {"a .Trash without the sticky bit", 0777, ".Trash-" + uid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string top = dir_ / "other";
        fs::create_directories(top);
        platform_testing::ScopedMount mount("tmpfs", top, "tmpfs", "size=64k");
        ASSERT_EQ(mount.error(), "");
        if (c.sharedTrash != 0) {
            fs::create_directory(top + "/.Trash");
            ::chmod((top + "/.Trash").c_str(), c.sharedTrash);
        }
        fs::create_directories(top + "/in a/folder");
        const std::string file = top + "/in a/folder/X 1%.ZIP";
        WriteFile(file, "PK\x05\x06");
        std::string where;
        ASSERT_TRUE(platform::MoveToTrash(file, &where));
        EXPECT_EQ(where, top + "/" + c.trash + "/files/X 1%.ZIP");
        const std::string info = ReadFile(top + "/" + c.trash + "/info/X 1%.ZIP.trashinfo");
        EXPECT_EQ(RestorePathOf(info), "in a/folder/X 1%.ZIP") << info;
        EXPECT_FALSE(fs::exists(dir_ / "home/data/Trash/files/X 1%.ZIP"));
    }
}

// A file reached through a link, or through "..", keeps in its info file
// the path below the top of the file system it lies on: the path given is
// not below that top, and would come back as another file's.
TEST_F(TrashTest, AFileReachedThroughALinkIsRestoredFromTheTrashAtItsTop) {
    if (const std::string& why = platform_testing::PrivateMountsUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const std::string top = dir_ / "other";
    fs::create_directories(top);
    platform_testing::ScopedMount mount("tmpfs", top, "tmpfs", "size=64k");
    ASSERT_EQ(mount.error(), "");
    fs::create_directories(top + "/in a/folder");
    fs::create_directory_symlink(top + "/in a", dir_ / "link");
    const std::string uid = std::to_string(::geteuid());
    for (const std::string& given :
         {std::string(dir_ / "link/folder/A.ZIP"), top + "/in a/folder/../folder/A.ZIP"}) {
        SCOPED_TRACE(given);
        WriteFile(top + "/in a/folder/A.ZIP", "PK\x05\x06");
        std::string where;
        ASSERT_TRUE(platform::MoveToTrash(given, &where));
        const std::string info = ReadFile(top + "/.Trash-" + uid + "/info/A.ZIP.trashinfo");
        EXPECT_EQ(RestorePathOf(info), "in a/folder/A.ZIP") << info;
        fs::remove(top + "/.Trash-" + uid + "/info/A.ZIP.trashinfo");
        fs::remove(where);
    }
}

// Trash folders this user may not write (left by a file manager run as
// root): the move fails at once and the file stays, where Qt 6.4 would try
// name after name without end. As root the test acts as another user.
TEST_F(TrashTest, ATrashThatMayNotBeWrittenTakesNothingAtOnce) {
    const fs::path trash = dir_ / "home/data/Trash";
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    fs::create_directories(dir_ / "zips");
    const std::string file = dir_ / "zips/LOCKED.ZIP";
    WriteFile(file, "PK\x05\x06");
    const bool root = platform_testing::RunningAsRoot();
    const uid_t nobody = 65534;
    if (root) {
        ::chmod(dir_.path().c_str(), 0755);
        ASSERT_EQ(::chown((dir_ / "zips").c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    ::chmod((trash / "files").c_str(), 0555);
    ::chmod((trash / "info").c_str(), 0555);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);  // ends the child that hangs
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        ::_exit(platform::MoveToTrash(file) ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod((trash / "files").c_str(), 0755);
    ::chmod((trash / "info").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status)) << "the move did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(trash / "info"));
}

// However many names are taken, the move tries a bounded number of them.
TEST_F(TrashTest, TheNamesTriedAreBounded) {
    const std::string file = Put("FULL.ZIP");
    testkit::FailingCalls calls({testkit::Call::Open, EEXIST, ".trashinfo"});
    {
        const platform::ScopedSystemCalls installed(calls);
        EXPECT_FALSE(platform::MoveToTrash(file));
    }
    EXPECT_GT(calls.failures, 1);
    EXPECT_LE(calls.failures, 1000);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(TrashTest, AHomeTrashThatCannotBeMadeTakesNothing) {
    const std::string file = Put("KEPT.ZIP");
    testkit::FailingCalls calls({testkit::Call::Mkdir, EACCES, "/Trash"});
    {
        const platform::ScopedSystemCalls installed(calls);
        EXPECT_FALSE(platform::MoveToTrash(file));
    }
    EXPECT_GT(calls.failures, 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir_ / "home/data/Trash"));
}

TEST_F(TrashTest, AMissingFileIsNotTrashed) {
    EXPECT_FALSE(platform::MoveToTrash(dir_ / "none.zip"));
    EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
}

}  // namespace
