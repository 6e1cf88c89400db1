#include "arklist/platform/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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

// A name that is not UTF-8 cannot pass through Qt unchanged; the file it
// would have been mistaken for is not touched either.
TEST_F(TrashTest, ANameQtCannotCarryIsNotTrashed) {
    const std::string latin1 = Put("caf\xE9.zip");
    const std::string lookalike = Put("caf\xEF\xBF\xBD.zip");  // U+FFFD
    EXPECT_FALSE(platform::MoveToTrash(latin1));
    EXPECT_TRUE(fs::exists(latin1));
    EXPECT_TRUE(fs::exists(lookalike));
}

TEST_F(TrashTest, AMissingFileIsNotTrashed) {
    EXPECT_FALSE(platform::MoveToTrash(dir_ / "none.zip"));
    EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
}

}  // namespace
