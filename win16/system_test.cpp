/*
 * Runs the system calls against real things: files in temporary directories, the live
 * /proc/meminfo and the screen Qt reports. Scoped environment variables point the calls at
 * directories a test has made, or left out, and the results are checked on disk as well as in the
 * returned values. The device context tests share one count of contexts still given out, so a
 * context that one test fails to release also fails the test that expects zero.
 */
#include "win16/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QGuiApplication>
#include <QScreen>
#include <fstream>
#include <regex>
#include <set>

#include "arklist/platform/testing_support.h"
#include "win16/system_testing.h"

namespace {

using platform_testing::Exists;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;
using platform_testing::WriteFile;

TEST(OpenFile, TestsExistenceOfPlainFilesOnly) {
    TempDir dir;
    WriteFile(dir / "a.zip", "x");
    ::mkdir((dir / "sub").c_str(), 0755);
    ::mkfifo((dir / "fifo").c_str(), 0644);
    struct Case {
        std::string path;
        bool exists;
    };
    // The last path treats a plain file as a directory, so it has to fail although its first part
    // exists.
    const Case cases[] = {{dir / "a.zip", true}, {dir / "absent", false},
                          {dir / "sub", false},  {dir / "fifo", false},  // must not block
                          {"", false},           {dir / "a.zip/x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OFSTRUCT record{};
        const HFILE h = OpenFile(c.path.c_str(), &record, OF_EXIST);
        EXPECT_EQ(h != HFILE_ERROR, c.exists);
        // The record's size is filled in whether or not the file was found; nErrCode is what tells
        // the two apart.
        EXPECT_EQ(record.cBytes, sizeof(OFSTRUCT));
        EXPECT_EQ(record.nErrCode == 0, c.exists);
    }
    OFSTRUCT record{};
    OpenFile((dir / "a.zip").c_str(), &record, OF_EXIST);
    EXPECT_EQ(std::string(record.szPathName), dir / "a.zip");
    // The record may be left out. Success is then a plain 0, which is why callers compare with
    // HFILE_ERROR and not with 0.
    EXPECT_EQ(OpenFile((dir / "a.zip").c_str(), nullptr, OF_EXIST), 0);
    // The file exists, yet OF_READ is refused: OF_EXIST is the mode that succeeds here.
    EXPECT_EQ(OpenFile((dir / "a.zip").c_str(), nullptr, OF_READ), HFILE_ERROR);
}

TEST(GetTempFileName, CreatesANewEmptyFileExclusively) {
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.path());
    // The files stay on disk between the rounds, so a name given twice would leave fewer than
    // three in the set.
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        char buffer[144];
        const UINT n = GetTempFileName(0, "ARK", 0, buffer);
        ASSERT_NE(n, 0u);
        const std::string path = buffer;
        EXPECT_TRUE(std::regex_match(path, std::regex(dir.path() + "/~ARK[0-9A-F]{4}\\.TMP")))
            << path;
        // The returned number is the one in the name: 0x1A2B has to give ~ARK1A2B.TMP.
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", n);
        // The name ends in four digits and the four characters of ".TMP", so the digits start
        // eight from the end.
        EXPECT_EQ(path.substr(path.size() - 8, 4), hex);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 3u);
}

TEST(GetTempFileName, AnswersZeroWhenThePathWouldNotFitOrCannotBeMade) {
    TempDir dir;
    // This directory name alone is longer than the 144-byte buffer, before the slash and the 12
    // characters of the file name are added.
    const std::string deep = dir / std::string(150, 'd');
    ::mkdir(deep.c_str(), 0755);
    char buffer[144];
    {
        ScopedEnv tmp("TMPDIR", deep);
        EXPECT_EQ(GetTempFileName(0, "ARK", 0, buffer), 0u);
        EXPECT_STREQ(buffer, "");
        // A refused call must not leave a file behind that the caller has no name for.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep),
                                std::filesystem::directory_iterator()),
                  0);
    }
    ScopedEnv tmp("TMPDIR", dir / "absent");
    EXPECT_EQ(GetTempFileName(0, "ARK", 0, buffer), 0u);
    EXPECT_EQ(GetTempFileName(0, "../x", 0, buffer), 0u);
}

TEST(GetWindowsDirectory, IsWindirWhenSetAndCopiesOnlyWhenItFits) {
    TempDir dir;
    ScopedEnv windir("WINDIR", dir / "win");
    char buffer[145];
    const UINT n = GetWindowsDirectory(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), dir / "win");
    EXPECT_EQ(n, (dir / "win").size());
    EXPECT_TRUE(Exists(dir / "win"));  // created on first use
    // Too small a buffer keeps its old text, and the result is the size needed with the
    // terminating null: one more than the length returned on success.
    char small[4] = "old";
    EXPECT_EQ(GetWindowsDirectory(small, sizeof small), n + 1);
    EXPECT_STREQ(small, "old");
    // The internal form ends in a slash, so that file names can be appended directly; the 16-bit
    // call gives the path without it.
    EXPECT_EQ(win16::WindowsDirectory(), dir / "win/");
}

TEST(GetWindowsDirectory, IsWindowsInTheProgramDirectoryOtherwise) {
    ScopedEnv none("WINDIR", std::nullopt);
    EXPECT_EQ(win16::WindowsDirectory(), win16::ProgramDirectory() + "windows/");
    EXPECT_TRUE(Exists(win16::ProgramDirectory() + "windows"));
}

TEST(GetWinFlags, ReportsEnhancedModeAndTheCoprocessor) {
    const DWORD flags = GetWinFlags();
    EXPECT_TRUE(flags & WF_ENHANCED);
    EXPECT_TRUE(flags & WF_PMODE);
    EXPECT_FALSE(flags & WF_STANDARD);
#if defined(__x86_64__)
    // Every x86-64 processor has the x87 unit, so the flag can be demanded there; other processors
    // are not checked.
    EXPECT_TRUE(flags & WF_80x87);
#endif
}

TEST(GetFreeSpace, IsMemAvailableInBytes) {
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    uint64_t kib = 0;
    // Reads name, number and unit together and stops with kib holding the wanted line's number. If
    // the line is absent the stream runs out or fails, and the assertion below catches it.
    while (in >> key >> kib >> unit && key != "MemAvailable:") {
    }
    ASSERT_EQ(key, "MemAvailable:");
    const uint64_t free = GetFreeSpace(0);
    // The kernel counts in KiB, so a value in bytes is a multiple of 1024.
    EXPECT_EQ(free % 1024, 0u);
    // Memory moves between the two reads; the unit and order must match.
    EXPECT_GT(free, kib * 1024 / 2);
    EXPECT_LT(free, kib * 1024 * 2);
}

TEST(GetDeviceCaps, AScreenDeviceContextGivesTheScreensDotsPerInchUntilReleased) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    // Compared as a difference, so that the check does not depend on what was given out before.
    const unsigned before = win16_testing::LiveScreenDCs();
    const HDC dc = GetDC(0);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(win16_testing::LiveScreenDCs(), before + 1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), qRound(screen->logicalDotsPerInchY()));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), qRound(screen->logicalDotsPerInchX()));
    EXPECT_EQ(GetDeviceCaps(dc, 0), 0);  // no other capability is asked for
    EXPECT_EQ(ReleaseDC(0, dc), 1);
    EXPECT_EQ(win16_testing::LiveScreenDCs(), before);
    // Released, the handle names nothing any more.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
    // A second release answers 0 and must not lower the count again.
    EXPECT_EQ(ReleaseDC(0, dc), 0);
}

TEST(GetDC, RefusesAHandleThatNamesNoWindow) {
    EXPECT_EQ(GetDC(0x7777), 0);
    // Absolute, unlike the test above: the refused call must not count a context, and none may be
    // left from earlier tests.
    EXPECT_EQ(win16_testing::LiveScreenDCs(), 0u);
}

TEST(ScreenLogPixelsY, IsNinetySixWithoutAScreen) { EXPECT_EQ(win16::ScreenLogPixelsY(), 96); }

}  // namespace
