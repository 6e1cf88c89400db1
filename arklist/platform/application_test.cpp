/*
 * Checks the directory, lock, channel, start and date functions against the real file system,
 * environment and processes. Lock and channel paths depend on XDG_RUNTIME_DIR, so the tests that
 * look at them set or unset it for their own scope first. Expected file names are taken from one
 * path function and compared with another, so no hash is spelled out here. Where a lock must be
 * seen from outside, a forked child plays the other process and reports back through a pipe or its
 * exit status. PreviousInstance keeps the lock of its first call for the rest of the run, so its
 * tests share that state when run in one process.
 */
#include "arklist/platform/application.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/system_calls.h"
#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::ErrorOf;
using platform_testing::Exists;
using platform_testing::ReadFile;
using platform_testing::RunningAsRoot;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;
using platform_testing::WriteFile;

TEST(ProgramDirectory, IsTheDirectoryOfTheRunningProgram) {
    const std::string dir = ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    char exe[4096];
    // readlink adds no terminating NUL, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(exe, size_t(n)).substr(0, dir.size()), dir);
}

TEST(InstanceLockPath, NamesOneFilePerProgramInTheRuntimeDirectory) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    const std::string a = InstanceLockPath("/opt/a/arklist");
    // regex_match must cover the whole path, so a longer hash or an extra folder would fail as
    // well.
    EXPECT_TRUE(std::regex_match(a, std::regex("/run/user/1000/arklist-[0-9a-f]{16}\\.lock"))) << a;
    EXPECT_EQ(a, InstanceLockPath("/opt/a/arklist"));
    EXPECT_NE(a, InstanceLockPath("/opt/b/arklist"));
    ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
    // The 13 characters are "/tmp/" (5) and "arklist-" (8); what follows them depends on the user.
    EXPECT_EQ(InstanceLockPath("/opt/a/arklist").substr(0, 13), "/tmp/arklist-");
}

// The user's lock directory in a shared folder is used only when nobody else
// can have put anything into it.
TEST(UserLockDirectory, IsMadePrivateAndRefusedWhenAnyoneElseCouldUseIt) {
    TempDir parent;
    const std::string mine = parent / ("arklist-" + std::to_string(::geteuid()));
    // Each case puts something, or nothing, at the directory's name before the call. The open ones
    // use chmod after mkdir because the umask cuts mkdir's mode: 0777 under a umask of 022 would
    // give only 0755.
    struct Case {
        const char* what;
        bool rootOnly;
        void (*make)(const std::string& dir);
        bool usable;
    } cases[] = {
        {"missing, so made", false, [](const std::string&) {}, true},
        {"this user's, 0700", false, [](const std::string& d) { ::mkdir(d.c_str(), 0700); }, true},
        {"open to others", false,
         [](const std::string& d) {
             ::mkdir(d.c_str(), 0700);
             ::chmod(d.c_str(), 0777);
         },
         false},
        {"readable by the group", false,
         [](const std::string& d) {
             ::mkdir(d.c_str(), 0700);
             ::chmod(d.c_str(), 0750);
         },
         false},
        {"a link to a directory of this user's", false,
         [](const std::string& d) {
             ::mkdir((d + ".real").c_str(), 0700);
             ::symlink((d + ".real").c_str(), d.c_str());
         },
         false},
        {"a file", false, [](const std::string& d) { WriteFile(d, ""); }, false},
        {"another user's, 0700", true,
         [](const std::string& d) {
             ::mkdir(d.c_str(), 0700);
             (void)::chown(d.c_str(), 65534, 65534);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && !RunningAsRoot()) continue;  // only root can give a directory away
        // remove_all on a link removes the link and not the directory it leads to, so the ".real"
        // directory needs a removal of its own.
        std::filesystem::remove_all(mine);
        std::filesystem::remove_all(mine + ".real");
        c.make(mine);
        EXPECT_EQ(UserLockDirectory(parent.path()), c.usable ? mine : "");
        if (!c.usable) continue;
        // lstat does not follow links, so a link left at this name could not pass for the
        // directory.
        struct stat st {};
        ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// Without $XDG_RUNTIME_DIR no lock lies in a folder where another user could
// have made a file of its name first.
TEST(InstanceLockPaths, WithoutARuntimeDirectoryLieWhereNoOtherUserCanWrite) {
    ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
    const std::vector<std::string> paths = InstanceLockPaths("/opt/a/arklist");
    ASSERT_FALSE(paths.empty());
    // The first and last paths share one file name and differ in folder. For uid 1000 the first is
    // /tmp/arklist-1000/ followed by that name.
    EXPECT_EQ(paths.front(), "/tmp/arklist-" + std::to_string(::geteuid()) + "/" +
                                 std::filesystem::path(paths.back()).filename().string());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        struct stat dir {};
        ASSERT_EQ(::lstat(std::filesystem::path(path).parent_path().c_str(), &dir), 0);
        EXPECT_TRUE(S_ISDIR(dir.st_mode));
        EXPECT_EQ(dir.st_uid, ::geteuid());
        // 022 is the write bit of the group and of others: a folder of mode 0755 passes, while
        // 0775 leaves 020 and fails.
        EXPECT_EQ(dir.st_mode & 022, 0u);
    }
}

// The channel lies beside the lock, under the lock's hash, but only in a
// directory no one else may enter: a runtime directory open to others, or
// a link, sends it to the user's directory in /tmp.
TEST(InstanceChannelPath, LiesInAPrivateDirectoryUnderTheLocksName) {
    TempDir dir;
    const std::string mine = "/tmp/arklist-" + std::to_string(::geteuid()) + "/";
    std::filesystem::create_directories(dir / "private");
    std::filesystem::create_directories(dir / "open");
    ::chmod((dir / "private").c_str(), 0700);
    ::chmod((dir / "open").c_str(), 0755);
    // The link leads to a 0700 directory of this user's, so only a check of the link itself can
    // turn it down.
    std::filesystem::create_directory_symlink(dir / "private", dir / "link");
    const struct {
        const char* what;
        std::optional<std::string> runtime;
        std::string dir;
    } cases[] = {
        {"a private runtime directory", dir / "private", dir / "private/"},
        {"one open to others", dir / "open", mine},
        {"a link to a private one", dir / "link", mine},
        {"a relative one", std::string("private"), mine},
        {"none", std::nullopt, mine},
    };
    const std::string lock =
        std::filesystem::path(InstanceLockPaths("/opt/a/arklist").back()).filename().string();
    // Drops the five characters of ".lock": "arklist-0123456789abcdef.lock" becomes
    // "arklist-0123456789abcdef.socket".
    const std::string name = lock.substr(0, lock.size() - 5) + ".socket";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(InstanceChannelPath("/opt/a/arklist"), c.dir + name);
        EXPECT_NE(InstanceChannelPath("/opt/b/arklist"), c.dir + name);
    }
}

// A file at the lock's name directly in /tmp, held by another process (as
// another user's file there would be), no longer says that the program runs.
TEST(PreviousInstance, IsNotFooledByALockFileInTmp) {
    ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
    char exe[4096];
    // One byte is kept back for the NUL set below, since readlink writes none.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    const std::string squatted =
        "/tmp/" + std::filesystem::path(InstanceLockPath(exe)).filename().string();
    // The child writes its byte only after trying for the lock, and the parent reads it before
    // calling PreviousInstance, so the lock is already held when the question is asked.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        const int fd = ::open(squatted.c_str(), O_RDWR | O_CREAT, 0644);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        (void)::write(ready[1], held ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    (void)::read(ready[0], &held, 1);
    // The answer is stored and checked only after the child is killed and the file removed: a
    // failed ASSERT returns at once and would leave both behind.
    const bool another = PreviousInstance();
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    ::unlink(squatted.c_str());
    ::close(ready[0]);
    ::close(ready[1]);
    // Without this, a child that never got the lock would let the check below pass while proving
    // nothing.
    ASSERT_EQ(held, 'y');
    EXPECT_FALSE(another);
}

TEST(InstanceLock, TellsALockHeldElsewhereFromOneThatCannotBeMade) {
    TempDir dir;
    InstanceLock first, second, nowhere;
    EXPECT_EQ(first.Take(dir / "a.lock"), InstanceLock::Result::Taken);
    // An flock belongs to one opening of the file, so two objects in the same process exclude each
    // other just as two processes do.
    EXPECT_EQ(second.Take(dir / "a.lock"), InstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(nowhere.Take(dir / "missing/a.lock"), InstanceLock::Result::Unavailable);
    ::symlink((dir / "a.lock").c_str(), (dir / "link.lock").c_str());
    // The link leads to the lock `first` still holds. Following it would give HeldElsewhere, so
    // Unavailable shows that the link was refused.
    EXPECT_EQ(nowhere.Take(dir / "link.lock"), InstanceLock::Result::Unavailable);
}

// The folder and the lock are made through the seam, so a refusal that root
// never meets is seen as any user would see it.
TEST(InstanceLock, ARefusedFolderOrLockFileLeavesNoLock) {
    TempDir dir;
    testkit::FailingCalls calls;
    calls.Fail({testkit::Call::Mkdir, EACCES, "arklist-"});
    calls.Fail({testkit::Call::Open, EACCES, "refused.lock"});
    // Declared after `calls`, so it is destroyed before the object it refers to.
    const ScopedSystemCalls installed(calls);
    EXPECT_EQ(UserLockDirectory(dir.path()), "");
    InstanceLock lock;
    EXPECT_EQ(lock.Take(dir / "refused.lock"), InstanceLock::Result::Unavailable);
    EXPECT_FALSE(lock.Held());
    // One refused mkdir and one refused open: both results above came from the planned failures
    // and not from some other cause.
    EXPECT_EQ(calls.failures, 2);
}

TEST(InstanceLock, IsHeldByOneHolderAtATime) {
    TempDir dir;
    const std::string path = dir / "arklist-test.lock";
    InstanceLock first, second;
    EXPECT_TRUE(first.Acquire(path));
    EXPECT_FALSE(second.Acquire(path));
    EXPECT_FALSE(second.Held());
    // `first` still exists here, so it is Release and not the destructor that frees the lock.
    first.Release();
    EXPECT_TRUE(second.Acquire(path));
}

TEST(InstanceLock, IsSeenFromAnotherProcess) {
    TempDir dir;
    const std::string path = dir / "arklist-test.lock";
    InstanceLock mine;
    ASSERT_TRUE(mine.Acquire(path));
    const pid_t child = ::fork();
    // The child inherits the descriptor of `mine`, but `theirs` opens the file anew and must be
    // refused. It reports 0 for a refusal and leaves through _exit, so it neither runs the
    // remaining tests nor destroys its copy of `mine`.
    if (child == 0) {
        InstanceLock theirs;
        ::_exit(theirs.Acquire(path) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A second attempt on a lock this process already holds would be refused like a stranger's, so the
// repeated call must recognise its own lock.
TEST(PreviousInstance, IsFalseForTheFirstInstance) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
    EXPECT_FALSE(PreviousInstance());
    EXPECT_FALSE(PreviousInstance());  // holding it ourselves is no other instance
}

// Waits for the started program's output; the program runs on its own.
bool WaitForFile(const std::string& path) {
    // Up to 1000 pauses of 10 ms, about ten seconds, ending as soon as the file is there.
    for (int i = 0; i < 1000 && !Exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Looks once more, so a file that appears during the last pause still counts.
    return Exists(path);
}

TEST(StartProgram, PassesItsArgumentsAsTheyStandWithoutAShell) {
    TempDir dir;
    WriteFile(dir / "help doc.wri", "help");
    // A shell would run the parts in $( ) and backquotes and split the line at the semicolon; the
    // file appears under this exact name only if no shell reads it.
    const std::string target = dir / "copy of $(HOME) `x` ; y.wri";
    StartProgram({"cp", dir / "help doc.wri", target});
    ASSERT_TRUE(WaitForFile(target));
    // cp makes the file before it writes it.
    for (int i = 0; i < 1000 && ReadFile(target).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(target), "help");
}

TEST(StartProgram, RaisesForAProgramThatCannotBeStarted) {
    TempDir dir;
    EXPECT_EQ(ErrorOf([&] { StartProgram({dir / "write.exe", "x"}); }), err::FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { StartProgram({"no-such-program-arklist"}); }), err::FILE_NOT_FOUND);
    // This file exists, so the error is 70 and not the 53 of the two missing programs above.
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
    // The date takes ten characters and a NUL, which fits in 16.
    char expected[16];
    std::strftime(expected, sizeof expected, "%m-%d-%Y", &local);
    EXPECT_EQ(date, expected);  // would differ only across midnight
}

}  // namespace
}  // namespace platform
