/*
 * Checks where the program's files are looked up in both layouts, and that the system services
 * read and write there. The table-driven tests build a LayoutWorld for each case, which sets the
 * environment and the program directory before anything is asked, then compare the answers with
 * the paths the table names. The DecideLayout tests pass a hand-made environment instead, so the
 * process's own variables play no part. The last test checks the mode of the folders made on first
 * use.
 */
#include "win16/program_layout.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "win16/module.h"
#include "win16/profile.h"
#include "win16/program_layout_testing.h"
#include "win16/system.h"

namespace {

using layout_testing::kLayoutCases;
using layout_testing::LayoutCase;
using layout_testing::LayoutWorld;
using platform_testing::Exists;
using platform_testing::ReadFile;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;

// Keeps the last "/", so "/a/WIN.INI" gives "/a/". Without a "/", rfind returns npos, npos + 1
// wraps to 0 and the result is empty.
std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The file a loaded module was read from.
std::string ModuleFile(HINSTANCE module) {
    // Goes by an address inside the module: dladdr maps the exported entry back to the library
    // that contains it. When either lookup fails, the empty result makes the caller's path
    // comparison fail.
    Dl_info info{};
    const FARPROC entry = GetProcAddress(module, "EXTDEVICEMODE");
    if (entry == nullptr || ::dladdr(reinterpret_cast<void*>(entry), &info) == 0) return {};
    return info.dli_fname;
}

class WhereFilesLie : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WhereFilesLie, TheLayoutNamesEachFile) {
    const LayoutCase& c = GetParam();
    LayoutWorld world(c);
    const win16::ProgramLayout layout = win16::CurrentLayout();
    EXPECT_EQ(layout.kind,
              c.installed ? win16::LayoutKind::Installed : win16::LayoutKind::ProgramFolder);
    EXPECT_EQ(layout.programDir, world.ProgramDir());
    EXPECT_EQ(layout.settingsDir + "Arklist.ini", world.At(c.settingsFile));
    EXPECT_EQ(layout.windowsDir + "WIN.INI", world.At(c.winIni));
    EXPECT_EQ(layout.moduleDir, world.At(c.drivers));
    EXPECT_EQ(layout.moduleDir + "write.exe", world.At(c.viewer));
    EXPECT_EQ(layout.dataDir + "Arklist.wri", world.At(c.helpDocument));
    EXPECT_EQ(layout.dataDir + "Arklist.ico", world.At(c.icon));
}

TEST_P(WhereFilesLie, TheSystemServicesReadAndWriteThere) {
    const LayoutCase& c = GetParam();
    LayoutWorld world(c);
    // Taken before the first service call, so that a file one of them makes or changes in the
    // prefix shows up as a difference at the end.
    const auto before = world.PrefixSnapshot();

    char windows[512];
    const UINT n = GetWindowsDirectory(windows, sizeof windows);
    EXPECT_EQ(std::string(windows, n) + "/", DirectoryOf(world.At(c.winIni)));
    // Only an installed user's own WIN.INI is made at first use, naming the
    // PDF printer; $WINDIR and a program folder keep theirs as they are.
    const bool seeded = c.installed && !c.windirSet;
    // LayoutWorld makes no WIN.INI, so one that exists here comes from the GetWindowsDirectory
    // call above.
    EXPECT_EQ(Exists(world.At(c.winIni)), seeded);
    if (seeded) {
        EXPECT_EQ(ReadFile(world.At(c.winIni)), "[windows]\ndevice=PDF Printer,PDF,FILE:\n");
    }
    ASSERT_TRUE(WriteProfileString("layout", "written", "1"));
    EXPECT_NE(ReadFile(world.At(c.winIni)).find("written=1"), std::string::npos);

    const std::string settings = win16::SettingsDirectory() + "Arklist.ini";
    EXPECT_EQ(settings, world.At(c.settingsFile));
    ASSERT_TRUE(WritePrivateProfileString("Arklist", "SORT", "2", settings.c_str()));
    // The whole text can be compared because the settings file did not exist before this write.
    EXPECT_EQ(ReadFile(world.At(c.settingsFile)), "[Arklist]\nSORT=2\n");

    const HINSTANCE driver = LoadLibrary("PDF.DRV");
    // LoadLibrary reports errors as values below 32.
    ASSERT_GE(driver, 32);
    // Has to come before FreeLibrary, since it looks up an entry in the loaded module.
    EXPECT_EQ(ModuleFile(driver), world.At(c.drivers) + "PDF.DRV");
    FreeLibrary(driver);

    // In a program folder the settings file lies in the prefix itself, so there the snapshot does
    // change.
    if (c.installed) {
        // Nothing is written into the installed folders, though this test
        // may write there.
        EXPECT_EQ(world.PrefixSnapshot(), before);
        EXPECT_FALSE(Exists(world.ProgramDir() + "windows"));
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, WhereFilesLie, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

win16::LayoutEnvironment EnvironmentOf(const std::string& programDir) {
    win16::LayoutEnvironment env;
    env.programDir = programDir;
    env.home = "/home/u";
    return env;
}

TEST(DecideLayout, WindowsBesideTheProgramMakesAProgramFolderEvenWithTheDataFolder) {
    TempDir dir;
    const std::string bin = dir / "bin/";
    std::filesystem::create_directories(bin + "windows");
    std::filesystem::create_directories(bin + win16::InstalledDataDir());
    EXPECT_EQ(win16::DecideLayout(EnvironmentOf(bin)).kind, win16::LayoutKind::ProgramFolder);
    // Only windows/ changes between the two calls, so it alone turns the answer. This remove
    // deletes a directory only while it is empty.
    std::filesystem::remove(bin + "windows");
    EXPECT_EQ(win16::DecideLayout(EnvironmentOf(bin)).kind, win16::LayoutKind::Installed);
}

TEST(DecideLayout, AFolderWithNeitherIsAProgramFolderAndNothingIsCreated) {
    TempDir dir;
    const std::string bin = dir / "bin/";
    std::filesystem::create_directories(bin);
    const win16::ProgramLayout layout = win16::DecideLayout(EnvironmentOf(bin));
    EXPECT_EQ(layout.kind, win16::LayoutKind::ProgramFolder);
    EXPECT_EQ(layout.windowsDir, bin + "windows/");
    EXPECT_EQ(layout.defaultStartDir, bin);
    EXPECT_TRUE(std::filesystem::is_empty(bin));
}

TEST(DecideLayout, OnlyAnAbsoluteConfigHomeAndANonEmptyWindirCount) {
    TempDir dir;
    const std::string bin = dir / "bin/";
    std::filesystem::create_directories(bin + win16::InstalledDataDir());
    // Inputs, then the expected folders. An empty or relative xdg falls back to .config below the
    // home directory, and an empty windir to windows/ below the settings folder. "/w" gains its
    // closing slash, while "/conf/" and "/w/" do not get a second one.
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> windir;
        const char* settings;
        const char* windows;
    } cases[] = {
        {std::nullopt, std::nullopt, "/home/u/.config/arklist/",
         "/home/u/.config/arklist/windows/"},
        {"", "", "/home/u/.config/arklist/", "/home/u/.config/arklist/windows/"},
        {"relative/conf", "/w", "/home/u/.config/arklist/", "/w/"},
        {"/conf/", "/w/", "/conf/arklist/", "/w/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings + std::string(" ") + c.windows);
        win16::LayoutEnvironment env = EnvironmentOf(bin);
        env.xdgConfigHome = c.xdg;
        env.windir = c.windir;
        const win16::ProgramLayout layout = win16::DecideLayout(env);
        EXPECT_EQ(layout.settingsDir, c.settings);
        EXPECT_EQ(layout.windowsDir, c.windows);
        EXPECT_EQ(layout.defaultStartDir, "/home/u/");
    }
}

TEST(DecideLayout, InstalledFoldersAreNamedWithoutDotDot) {
    TempDir dir;
    const std::string bin = dir / "bin/";
    std::filesystem::create_directories(bin + win16::InstalledDataDir());
    const win16::ProgramLayout layout = win16::DecideLayout(EnvironmentOf(bin));
    EXPECT_EQ(layout.dataDir.find(".."), std::string::npos) << layout.dataDir;
    EXPECT_EQ(layout.moduleDir.find(".."), std::string::npos) << layout.moduleDir;
    EXPECT_EQ(layout.dataDir.back(), '/');
    EXPECT_EQ(layout.moduleDir.back(), '/');
}

TEST(SettingsDirectory, TheUsersFoldersAreMadePrivate) {
    TempDir dir;
    const std::string bin = dir / "bin/";
    std::filesystem::create_directories(bin + win16::InstalledDataDir());
    win16_testing::ScopedProgramDirectory program(bin);
    // This home directory does not exist yet, so SettingsDirectory has to create it along with the
    // folders below it.
    ScopedEnv home("HOME", dir / "home");
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv windir("WINDIR", std::nullopt);
    EXPECT_EQ(win16::SettingsDirectory(), dir / "home/.config/arklist/");
    // This call also makes the windows folder that the loop below examines.
    EXPECT_EQ(win16::WindowsDirectory(), dir / "home/.config/arklist/windows/");
    for (const char* made :
         {"home", "home/.config", "home/.config/arklist", "home/.config/arklist/windows"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

}  // namespace
