#include "arklist/platform/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <regex>
#include <thread>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::ErrorOf;
using platform_testing::Exists;
using platform_testing::ReadFile;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;
using platform_testing::WriteFile;

TEST(ProgramDirectory, IsTheDirectoryOfTheRunningProgram) {
    const std::string dir = ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(exe, size_t(n)).substr(0, dir.size()), dir);
}

TEST(InstanceLockPath, NamesOneFilePerProgramInTheRuntimeDirectory) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    const std::string a = InstanceLockPath("/opt/a/arklist");
    EXPECT_TRUE(std::regex_match(a, std::regex("/run/user/1000/arklist-[0-9a-f]{16}\\.lock"))) << a;
    EXPECT_EQ(a, InstanceLockPath("/opt/a/arklist"));
    EXPECT_NE(a, InstanceLockPath("/opt/b/arklist"));
    ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(InstanceLockPath("/opt/a/arklist").substr(0, 13), "/tmp/arklist-");
}

TEST(InstanceLock, IsHeldByOneHolderAtATime) {
    TempDir dir;
    const std::string path = dir / "arklist-test.lock";
    InstanceLock first, second;
    EXPECT_TRUE(first.Acquire(path));
    EXPECT_FALSE(second.Acquire(path));
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire(path));
}

TEST(InstanceLock, IsSeenFromAnotherProcess) {
    TempDir dir;
    const std::string path = dir / "arklist-test.lock";
    InstanceLock mine;
    ASSERT_TRUE(mine.Acquire(path));
    const pid_t child = ::fork();
    if (child == 0) {
        InstanceLock theirs;
        ::_exit(theirs.Acquire(path) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(PreviousInstance, IsFalseForTheFirstInstance) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
    EXPECT_FALSE(PreviousInstance());
    EXPECT_FALSE(PreviousInstance());  // holding it ourselves is no other instance
}

// Waits for the started program's output; the program runs on its own.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000 && !Exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Exists(path);
}

TEST(StartProgram, PassesItsArgumentsAsTheyStandWithoutAShell) {
    TempDir dir;
    WriteFile(dir / "help doc.wri", "help");
    const std::string target = dir / "copy of $(HOME) `x` ; y.wri";
    StartProgram({"cp", dir / "help doc.wri", target});
    ASSERT_TRUE(WaitForFile(target));
    EXPECT_EQ(ReadFile(target), "help");
}

TEST(StartProgram, RaisesForAProgramThatCannotBeStarted) {
    TempDir dir;
    EXPECT_EQ(ErrorOf([&] { StartProgram({dir / "write.exe", "x"}); }), err::FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { StartProgram({"no-such-program-arklist"}); }), err::FILE_NOT_FOUND);
    WriteFile(dir / "plain.txt", "not a program");
    EXPECT_EQ(ErrorOf([&] { StartProgram({dir / "plain.txt"}); }), err::PERMISSION_DENIED);
    EXPECT_EQ(ErrorOf([&] { StartProgram({}); }), err::INVALID_CALL);
}

TEST(CurrentDate, IsTodayAsMonthDayYear) {
    const std::string date = CurrentDate();
    ASSERT_TRUE(std::regex_match(date, std::regex("[0-9]{2}-[0-9]{2}-[0-9]{4}"))) << date;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char expected[16];
    std::strftime(expected, sizeof expected, "%m-%d-%Y", &local);
    EXPECT_EQ(date, expected);  // would differ only across midnight
}

}  // namespace
}  // namespace platform
