/*
 * Tests the names of partial copies, and the sweep that deletes stale ones, against real
 * processes: a forked child that has been reaped plays the writer that is gone, and a child held
 * in pause the one still at work. Both take their host part from ThisCopyWriter, because a name
 * with another host is never judged stale. PartialCopyName turns these writers into names, which
 * are then parsed, judged and finally swept from a temporary directory.
 */
#include "arklist/platform/partial_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::RunningAsRoot;
using platform_testing::TempDir;
using platform_testing::WriteFile;

// A process that has ended (and been reaped): its number names nobody now.
CopyWriter GoneWriter() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // Has to come before waitpid: a child that has ended keeps its /proc entry until it is reaped,
    // and afterwards its start time can no longer be read.
    const std::optional<uint64_t> start = ProcessStartTime(child);
    ::waitpid(child, nullptr, 0);
    CopyWriter w = ThisCopyWriter();
    w.pid = child;
    w.start = start.value_or(0);
    return w;
}

// A child that runs until the object goes.
class RunningChild {
  public:
    // The child stays inside this constructor and leaves by _exit, so it never returns into the
    // test that forked it.
    RunningChild() : pid_(::fork()) {
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // SIGKILL cannot be caught or blocked, so the wait is sure to end. Without the wait the dead
    // child would keep its /proc entry and still look like a running writer.
    ~RunningChild() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    CopyWriter Writer() const {
        CopyWriter w = ThisCopyWriter();
        w.pid = pid_;
        w.start = ProcessStartTime(pid_).value_or(0);
        return w;
    }

  private:
    pid_t pid_;
};

TEST(PartialCopyName, IsShortHiddenAndNamesItsWriter) {
    const CopyWriter self = ThisCopyWriter();
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_EQ(self.host.size(), 16u);
    EXPECT_NE(self.host, std::string(16, '0')) << "this system's /proc tells no boot";
    const std::string name = PartialCopyName(self, 7);
    EXPECT_EQ(name.rfind(".arklist-copy-", 0), 0u);
    // The prefix (14), the host (16) and three dashes make 33 characters, which leaves up to 46
    // for the process number, start time and serial.
    EXPECT_LT(name.size(), 80u);
    const std::optional<CopyWriter> back = PartialCopyWriter(name);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->host, self.host);
    EXPECT_EQ(back->pid, self.pid);
    EXPECT_EQ(back->start, self.start);
}

TEST(PartialCopyWriter, ReadsOnlyThePatternItself) {
    const std::string host = ThisCopyWriter().host;
    const std::string good = ".arklist-copy-" + host + "-1234-5678-1";
    EXPECT_TRUE(PartialCopyWriter(good).has_value());
    // Each entry departs from the good name in its own way. The short host fails because the 16
    // characters taken for it then include the dash, and the long run of nines because ParseNumber
    // takes at most 20 digits and then meets another 9 where it needs the dash.
    const std::string names[] = {
        std::string("arklist-copy-") + host + "-1234-5678-1",  // not hidden
        ".arklist-copy-" + host + "-1234-5678",                // no serial
        ".arklist-copy-" + host + "-01234-5678-1",             // a leading zero
        ".arklist-copy-" + host + "-1234-5678-1.ark",          // more after it
        ".arklist-copy-" + host + "--5678-1",                  // no process
        ".arklist-copy-" + host.substr(1) + "-1234-5678-1",    // a short host
        ".arklist-copy-ABCDEF0123456789-1234-5678-1",          // upper-case hex
        ".arklist-copy-" + host + "-99999999999999999999999-5678-1",
        "old.ark.arklist-copy-1234-1",  // the names of earlier versions
        good + " ",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PartialCopyWriter(name).has_value());
    }
}

TEST(IsStalePartialCopy, OnlyWhenTheWriterIsProvablyGone) {
    const RunningChild running;
    const CopyWriter self = ThisCopyWriter();
    CopyWriter reused = running.Writer();
    reused.start += 1;  // the number now belongs to a process started later
    // This writer has really ended, yet its foreign host part settles the answer before any
    // process is looked up.
    CopyWriter elsewhere = GoneWriter();
    elsewhere.host = "0123456789abcdef";  // another boot, namespace or machine
    CopyWriter myEarlierSelf = self;
    // Any start time but the real one will do; the 1 avoids counting down from an unsigned 0.
    myEarlierSelf.start = self.start > 0 ? self.start - 1 : 1;
    struct Case {
        const char* what;
        CopyWriter writer;
        bool stale;
    } cases[] = {
        {"a process that has ended", GoneWriter(), true},
        {"a process that still runs", running.Writer(), false},
        {"a process number used again", reused, true},
        {"this process", self, false},
        {"an earlier process with this number", myEarlierSelf, true},
        {"a writer this system cannot look up", elsewhere, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsStalePartialCopy(PartialCopyName(c.writer, 1)), c.stale);
    }
    EXPECT_FALSE(IsStalePartialCopy("old.ark"));
}

TEST(RemoveStalePartialCopies, DeletesOnlyThisUsersStaleRegularFiles) {
    TempDir dir;
    const CopyWriter gone = GoneWriter();
    const RunningChild running;
    const std::string stale = PartialCopyName(gone, 1);
    WriteFile(dir / stale, "half");
    WriteFile(dir / PartialCopyName(running.Writer(), 1), "being written");
    // The prefix is not at the start of this name, so it names no writer and the file stays. It is
    // also the target of the symbolic link below, which must stay as well, since the sweep looks
    // at the link itself.
    WriteFile(dir / "old.ark.arklist-copy-1-1", "the user's");
    ::mkdir((dir / PartialCopyName(gone, 2)).c_str(), 0700);
    ::symlink((dir / "old.ark.arklist-copy-1-1").c_str(), (dir / PartialCopyName(gone, 3)).c_str());
    // Giving a file to another user takes root's rights, so the owner check is exercised only
    // then.
    if (RunningAsRoot()) {
        WriteFile(dir / PartialCopyName(gone, 4), "another user's");
        ASSERT_EQ(::chown((dir / PartialCopyName(gone, 4)).c_str(), 65534, 65534), 0);
    }
    // Listed before the sweep, so that comparing the whole directory shows a deletion too many as
    // well as one too few.
    std::set<std::string> expected;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        expected.insert(e.path().filename().string());
    expected.erase(stale);
    RemoveStalePartialCopies(dir.path());
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, expected);
    RemoveStalePartialCopies(dir / "missing");  // passed over
}

}  // namespace
}  // namespace platform
