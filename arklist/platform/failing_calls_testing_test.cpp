// The kit's failing system calls fail what their rules name, as often as
// they say, and pass everything else to the system.
#include "arklist/platform/failing_calls_testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "arklist/platform/testing_support.h"

namespace {

using platform::ScopedSystemCalls;
using platform::Sys;
using platform_testing::TempDir;
using testkit::Call;
using testkit::FailingCalls;
using testkit::FailRule;

// Gives each test a directory with two files, both at least 4 bytes long, so that a 4-byte read
// comes up short only when a rule fails it.
class FailingCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform_testing::WriteFile(dir / "a.zip", "archive");
        platform_testing::WriteFile(dir / "b.txt", "text");
    }
    // Opens through Sys(), so that installed rules apply and the path is recorded; a plain ::open
    // would pass them by.
    int OpenRead(const std::string& name) { return Sys().Open((dir / name).c_str(), O_RDONLY, 0); }

    TempDir dir;
};

TEST_F(FailingCallsTest, ARuleFailsItsCallOnItsPathsWithItsErrno) {
    FailingCalls calls({Call::Open, EACCES, "a.zip"});
    // Declared after `calls`, so it is destroyed first and the seam never points to calls that are
    // gone.
    ScopedSystemCalls installed(calls);
    errno = 0;
    EXPECT_EQ(OpenRead("a.zip"), -1);
    EXPECT_EQ(errno, EACCES);
    const int fd = OpenRead("b.txt");
    EXPECT_GE(fd, 0);
    Sys().Close(fd);
    EXPECT_EQ(calls.failures, 1);
}

TEST_F(FailingCallsTest, ARuleFailsAsOftenAsItSaysThenTheCallWorks) {
    // The two failures belong to the rule, not to each path: a.zip takes one, b.txt the other, and
    // the third call works.
    FailingCalls calls({Call::Stat, EIO, "", 2});
    ScopedSystemCalls installed(calls);
    struct stat st {};
    EXPECT_EQ(Sys().Stat((dir / "a.zip").c_str(), &st), -1);
    EXPECT_EQ(Sys().Stat((dir / "b.txt").c_str(), &st), -1);
    EXPECT_EQ(Sys().Stat((dir / "a.zip").c_str(), &st), 0);
    EXPECT_EQ(calls.failures, 2);
}

TEST_F(FailingCallsTest, CallsOnADescriptorMatchThePathItWasOpenedWith) {
    FailingCalls calls({Call::PRead, EIO, "a.zip"});
    ScopedSystemCalls installed(calls);
    // The rule names PRead only, so both opens succeed and leave their paths for the reads to
    // match.
    const int a = OpenRead("a.zip");
    const int b = OpenRead("b.txt");
    char buffer[4];
    EXPECT_EQ(Sys().PRead(a, buffer, 4, 0), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(Sys().PRead(b, buffer, 4, 0), 4);
    // Counts the failed read as well as the one that worked.
    EXPECT_EQ(calls.preads, 2);
    Sys().Close(a);
    Sys().Close(b);
}

TEST_F(FailingCallsTest, WithoutAPathADescriptorRuleFailsEveryDescriptor) {
    // Opened past the kit, so no path is known for it; the rule below matches because its text is
    // empty.
    const int opened = ::open((dir / "b.txt").c_str(), O_RDONLY | O_CLOEXEC);
    FailingCalls calls({Call::FSync, ENOSPC});
    ScopedSystemCalls installed(calls);
    EXPECT_EQ(Sys().FSync(opened), -1);
    EXPECT_EQ(errno, ENOSPC);
    ::close(opened);
}

TEST_F(FailingCallsTest, AFailedCloseStillClosesTheDescriptor) {
    FailingCalls calls({Call::Close, ENOSPC});
    ScopedSystemCalls installed(calls);
    const int fd = OpenRead("a.zip");
    EXPECT_EQ(Sys().Close(fd), -1);
    EXPECT_EQ(errno, ENOSPC);
    // fcntl refuses a closed descriptor, which shows that the real close took place.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

TEST_F(FailingCallsTest, AnAccessRuleMayFailSomeModesOnly) {
    FailingCalls calls({Call::Access, EACCES, "", FailRule::kAlways, W_OK});
    ScopedSystemCalls installed(calls);
    EXPECT_EQ(Sys().Access((dir / "a.zip").c_str(), R_OK), 0);
    EXPECT_EQ(Sys().Access((dir / "a.zip").c_str(), W_OK), -1);
    // Asking for a right that is granted along with one that is refused fails as a whole.
    EXPECT_EQ(Sys().Access((dir / "a.zip").c_str(), R_OK | W_OK), -1);
}

TEST_F(FailingCallsTest, ARenameMatchesItsTarget) {
    FailingCalls calls({Call::Rename, EXDEV, "target"});
    ScopedSystemCalls installed(calls);
    EXPECT_EQ(Sys().Rename((dir / "a.zip").c_str(), (dir / "target").c_str()), -1);
    // The failed rename never reached the system, so a.zip is still there to be moved.
    EXPECT_EQ(Sys().Rename((dir / "a.zip").c_str(), (dir / "c.zip").c_str()), 0);
}

TEST_F(FailingCallsTest, RulesAddUpAndTheFirstThatMatchesFails) {
    FailingCalls calls;
    // The order matters: were the EMFILE rule first, it would match "none" too and the ENOENT rule
    // would never be reached.
    calls.Fail({Call::OpenDir, ENOENT, "none", 1}).Fail({Call::OpenDir, EMFILE});
    ScopedSystemCalls installed(calls);
    EXPECT_EQ(Sys().OpenDir((dir / "none").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Sys().OpenDir(dir.path().c_str()), nullptr);
    EXPECT_EQ(errno, EMFILE);
    // mkstemp writes the final name over the X's, so the pattern has to be a string it may change.
    // No rule names MkStemp, so the call works.
    std::string pattern = dir / "x-XXXXXX";
    const int fd = Sys().MkStemp(pattern.data());
    EXPECT_GE(fd, 0);
    Sys().Close(fd);
}

// A search's reading threads open, read and close archives at once: every
// call is counted once, a rule fails exactly as often as it says, and a
// descriptor closed by one thread and opened again by another matches the
// path of its new opening.
TEST_F(FailingCallsTest, CallsFromSeveralThreadsAtOnceFailAndCountAsFromOne) {
    constexpr int kThreads = 8, kRounds = 200, kFailures = 300;
    // a.zip is read 8 * 200 = 1600 times, well over 300, so the rule runs out while the threads
    // are at work and the later reads must succeed.
    FailingCalls calls({Call::PRead, EIO, "a.zip", kFailures});
    ScopedSystemCalls installed(calls);
    std::atomic<int> failedA{0}, failedB{0}, unopened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                const int a = OpenRead("a.zip");
                const int b = OpenRead("b.txt");
                // The threads only count, in atomics, and the checks follow once they have ended.
                if (a < 0 || b < 0) ++unopened;
                char buffer[4];
                if (Sys().PRead(a, buffer, 4, 0) != 4) ++failedA;
                if (Sys().PRead(b, buffer, 4, 0) != 4) ++failedB;
                // Closing in each round frees numbers that other threads' opens may get at once.
                // If an old path outlived its descriptor, a read of b.txt could match the a.zip
                // rule and failedB would not stay 0.
                Sys().Close(a);
                Sys().Close(b);
            }
        });
    }
    // The joins must come before `failures` and `preads` are read, as both are plain ints read
    // without the lock.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(unopened.load(), 0);
    EXPECT_EQ(failedA.load(), kFailures);
    EXPECT_EQ(failedB.load(), 0);
    EXPECT_EQ(calls.failures, kFailures);
    // Two reads a round: 2 * 8 * 200 = 3200, the 300 failed ones included.
    EXPECT_EQ(calls.preads, 2 * kThreads * kRounds);
}

}  // namespace
