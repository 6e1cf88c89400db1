/*
 * Sets up each world of kLayoutCases, asks the layout functions for their folders, and compares
 * each folder, joined with a file name, with the place the case expects for that file. A second
 * test points WINDIR at a short and a long path and checks that the directory comes back whole and
 * exists afterwards.
 */
#include "arklist/platform/program_layout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "arklist/platform/testing_support.h"
#include "win16/program_layout_testing.h"

namespace platform {
namespace {

using layout_testing::kLayoutCases;
using layout_testing::LayoutCase;
using layout_testing::LayoutWorld;

// Evens out the optional trailing slash of WindowsDirectory before a name is joined on. The empty
// check comes first because back() needs a character; an empty string becomes "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

class ProgramLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProgramLayoutTest, NamesTheFoldersOfTheLayout) {
    const LayoutCase& c = GetParam();
    // Built before the first query and kept until the end, as each call decides the layout from
    // its surroundings at that moment.
    LayoutWorld world(c);
    const ProgramLayout layout = CurrentLayout();
    EXPECT_EQ(layout.installed, c.installed);
    EXPECT_EQ(SettingsDirectory() + "Arklist.ini", world.At(c.settingsFile));
    EXPECT_EQ(layout.settingsDir + "Arklist.ini", world.At(c.settingsFile));
    EXPECT_EQ(WithSlash(WindowsDirectory()) + "WIN.INI", world.At(c.winIni));
    EXPECT_EQ(layout.helpViewerDir + "write.exe", world.At(c.viewer));
    EXPECT_EQ(layout.documentsDir + "Arklist.wri", world.At(c.helpDocument));
    EXPECT_EQ(layout.documentsDir + "Arklist.ico", world.At(c.icon));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& tested) {
                             return std::string(tested.param.name);
                         });

// However long its path, the Windows directory is given whole.
TEST(WindowsDirectoryTest, NamesTheDirectoryOfAnyLength) {
    platform_testing::TempDir dir;
    // 200 characters alone overrun the 145-byte buffer in WindowsDirectory, so that round takes
    // the longer way through win16::WindowsDirectory.
    for (const size_t length : {size_t(8), size_t(200)}) {
        SCOPED_TRACE(length);
        const std::string windir = dir / std::string(length, 'w');
        platform_testing::ScopedEnv env("WINDIR", windir);
        EXPECT_EQ(WithSlash(WindowsDirectory()), windir + "/");
        EXPECT_TRUE(std::filesystem::is_directory(windir));  // made on first use
    }
}

}  // namespace
}  // namespace platform
