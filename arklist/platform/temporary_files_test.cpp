/*
 * Points TMPDIR at directories made for the test and checks both outcomes of CreateTemporaryFile:
 * distinct, existing, empty files, or the empty text with errno telling why.
 */
#include "arklist/platform/temporary_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <regex>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::Exists;
using platform_testing::ReadFile;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;

// Counts direct entries only; directory_iterator leaves out "." and ".." and does not descend, so
// an empty directory gives 0.
size_t EntriesOf(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(TemporaryFilesTest, CreatesANewEmptyFileInTheTemporaryDirectory) {
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.path());
    const std::string first = CreateTemporaryFile("ARK");
    const std::string second = CreateTemporaryFile("ARK");
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(std::regex_match(path, std::regex(dir.path() + "/~ARK[0-9A-F]{4}\\.TMP")));
        EXPECT_TRUE(Exists(path));
        EXPECT_EQ(ReadFile(path), "");
    }
    EXPECT_NE(first, second);
}

TEST(TemporaryFilesTest, NoFileGivesTheEmptyTextAndWhy) {
    TempDir dir;
    // The name "~ARK", four digits and ".TMP" take 12 bytes, so with its slash and these 130 the
    // path has 143 before the parent directory is counted, which puts it over the limit. A single
    // component of 130 can still be created.
    const std::string deep = dir / std::string(130, 'd');
    std::filesystem::create_directories(deep);
    const struct {
        const char* what;
        std::string tmpdir;
        int error;
    } cases[] = {
        {"a path longer than the service returns", deep, ENAMETOOLONG},
        {"a temporary directory that is not there", dir / "absent", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv tmp("TMPDIR", c.tmpdir);
        // Cleared so that an error left by the case before cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(CreateTemporaryFile("ARK"), "");
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(EntriesOf(deep), 0u);  // the file too long to name is gone again
}

}  // namespace
}  // namespace platform
