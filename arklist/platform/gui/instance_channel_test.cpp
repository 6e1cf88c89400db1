#include "arklist/platform/gui/instance_channel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::RunningAsRoot;
using platform_testing::TempDir;

// Runs `client` on a thread of its own while this thread's event loop
// serves the channel, then lets the channel's queued calls run.
void WhileServing(const std::function<void()>& client) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    // Written by the client thread and read by the loop below, hence atomic.
    std::atomic<bool> done = false;
    std::thread thread([&] {
        client();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // The limit ends only the serving; join() still waits for the client, so a client must have
    // time limits of its own.
    while (!done && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread.join();
    // The handler is queued to run after the answer is sent, so the client can be done before the
    // path is recorded. Without these rounds a check of taken_ could come too early.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A plain client: connects to `path`, sends `bytes`, and gives the answer's
// byte ('\0' when none came within two seconds or the connection failed).
char RawExchange(const std::string& path, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies one byte less than the field holds, so the zeroed structure keeps a closing NUL.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    char answer = '\0';
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(bytes.size())) {
        pollfd in{fd, POLLIN, 0};
        // Two seconds is less than the receiver's five-second limit, so an unfinished message ends
        // here as '\0'. A connection closed without an answer makes poll() return as well, but
        // read() then gives 0 bytes.
        if (::poll(&in, 1, 2000) == 1 && ::read(fd, &answer, 1) != 1) answer = '\0';
    }
    ::close(fd);
    return answer;
}

// A connection to `path` that says nothing; -1 when the socket's queue is
// full.
int IdleConnection(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CloseAll(std::vector<int>& fds) {
    for (const int fd : fds) ::close(fd);
    fds.clear();
}

void Serve(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// `length` is written as given and not taken from `path`, so a test can announce more bytes than
// it sends.
std::string Message(const std::string& magic, uint32_t length, const std::string& path) {
    std::string m = magic;
    for (int i = 0; i < 4; ++i) m += static_cast<char>((length >> (8 * i)) & 0xFF);
    return m + path;
}

class InstanceChannelTest : public testing::Test {
  protected:
    InstanceChannelTest() : channel_([this](const std::string& path) { taken_.push_back(path); }) {}
    void SetUp() override {
        ::chmod(dir_.path().c_str(), 0700);
        ASSERT_TRUE(channel_.Listen(path_));
    }

    // The order matters: channel_ is declared last and so destroyed first, while the taken_ its
    // handler writes to still exists.
    TempDir dir_;
    const std::string path_ = dir_ / "arklist-test.socket";
    std::vector<std::string> taken_;
    InstanceChannel channel_;
};

TEST_F(InstanceChannelTest, AFileHandedOverArrivesAsItsBytes) {
    EXPECT_EQ(channel_.Path(), path_);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);  // only the owner may connect
    const std::string files[] = {
        "/home/u/zips.ARK",
        "/with blank/and\ttab.ARK",
        "/caf\xE9 in Latin-1.ark",
        "/" + std::string(CHANNEL_PATH_MAX - 1, 'x'),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 40));
        taken_.clear();
        Handed handed = Handed::NoAnswer;
        WhileServing([&] { handed = HandFileToRunningInstance(path_, file); });
        EXPECT_EQ(handed, Handed::Taken);
        EXPECT_EQ(taken_, std::vector<std::string>{file});
    }
}

TEST_F(InstanceChannelTest, WhatIsNoAbsolutePathIsRefused) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a relative path", Message("ARKOPEN1", 5, "x.ARK")},
        {"an empty path", Message("ARKOPEN1", 0, "")},
        {"a NUL in the path", Message("ARKOPEN1", 7, std::string("/a\0.ARK", 7))},
        {"a path too long",
         Message("ARKOPEN1", CHANNEL_PATH_MAX + 1, "/" + std::string(4095, 'x'))},
        {"a length beyond any path", Message("ARKOPEN1", 0xFFFFFFFF, "/x")},
        {"another message", Message("ARKOPEN2", 6, "/x.ARK")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char answer = '\0';
        WhileServing([&] { answer = RawExchange(path_, c.bytes); });
        EXPECT_EQ(answer, 'N');
        EXPECT_TRUE(taken_.empty());
    }
    // The sender refuses to send such paths at all.
    for (const std::string& file : {std::string("x.ARK"), std::string(), std::string("/a\0b", 4)}) {
        EXPECT_EQ(HandFileToRunningInstance(path_, file, 200), Handed::Refused);
    }
    // A message that stops short is waited for, then dropped.
    char answer = 'x';
    WhileServing([&] { answer = RawExchange(path_, Message("ARKOPEN1", 10, "/abc")); });
    EXPECT_EQ(answer, '\0');
    EXPECT_TRUE(taken_.empty());
}

TEST_F(InstanceChannelTest, TwoMessagesOnOneConnectionOpenOneFile) {
    char answer = '\0';
    WhileServing([&] {
        // Both messages leave in one send of 2 × 18 bytes, so the second can already be in the
        // receiver's buffer when the first is handled.
        answer =
            RawExchange(path_, Message("ARKOPEN1", 6, "/a.ARK") + Message("ARKOPEN1", 6, "/b.ARK"));
    });
    EXPECT_EQ(answer, 'Y');
    EXPECT_EQ(taken_, std::vector<std::string>{"/a.ARK"});
}

// A burst of idle connections: the channel holds a bounded number of them,
// the oldest going first, drops each after its short time, and still takes
// a file while the burst lasts.
TEST_F(InstanceChannelTest, ABurstOfIdleConnectionsIsBoundedAndTimedOut) {
    std::vector<int> burst;
    for (int i = 0; i < 200; ++i) {
        const int fd = IdleConnection(path_);
        if (fd >= 0) burst.push_back(fd);
        if (i % 20 == 0) Serve(10);
    }
    Serve(100);
    EXPECT_LE(channel_.Connections(), CHANNEL_MAX_CONNECTIONS);
    Handed handed = Handed::NoAnswer;
    WhileServing([&] { handed = HandFileToRunningInstance(path_, "/during/the burst.ARK"); });
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(taken_, std::vector<std::string>{"/during/the burst.ARK"});
    Serve(CHANNEL_READ_TIMEOUT_MS + 500);
    EXPECT_EQ(channel_.Connections(), 0u);
    CloseAll(burst);
}

// Where the process has no file descriptor left, accepting fails (EMFILE);
// the channel waits and listens on, where Qt 6.4's QLocalServer closes.
TEST_F(InstanceChannelTest, NoFileDescriptorLeftDoesNotEndTheChannel) {
    std::vector<int> waiting;
    for (int i = 0; i < 5; ++i) waiting.push_back(IdleConnection(path_));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> fillers;
    const int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    fillers.push_back(lowest);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowest) + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = ::dup(0)) >= 0;) fillers.push_back(fd);
    Serve(300);
    const std::string listening = channel_.Path();
    CloseAll(fillers);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(listening, path_);
    CloseAll(waiting);
    Handed handed = Handed::NoAnswer;
    WhileServing([&] { handed = HandFileToRunningInstance(path_, "/after.ARK"); });
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(taken_, std::vector<std::string>{"/after.ARK"});
}

// A socket file removed under the running instance (a cleaner of /tmp) is
// made again, and a second start that tries meanwhile gets through.
TEST_F(InstanceChannelTest, ARemovedSocketIsListenedOnAnew) {
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    Handed handed = Handed::NoAnswer;
    WhileServing([&] { handed = HandFileToRunningInstance(path_, "/again.ARK"); });
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(taken_, std::vector<std::string>{"/again.ARK"});
    EXPECT_EQ(channel_.Path(), path_);
}

TEST(InstanceChannel, WithoutAListenerNothingIsHanded) {
    TempDir dir;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HandFileToRunningInstance(dir / "none.socket", "/x.ARK", 300), Handed::NoAnswer);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(HandFileToRunningInstance("", "/x.ARK", 300), Handed::NoAnswer);
}

// A socket left by an instance that ended does not stop the next one.
TEST(InstanceChannel, ASocketLeftBehindIsReplaced) {
    TempDir dir;
    const std::string path = dir / "left.socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    std::vector<std::string> taken;
    InstanceChannel channel([&](const std::string& p) { taken.push_back(p); });
    ASSERT_TRUE(channel.Listen(path));
    Handed handed = Handed::NoAnswer;
    WhileServing([&] { handed = HandFileToRunningInstance(path, "/x.ARK"); });
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(taken, std::vector<std::string>{"/x.ARK"});
    EXPECT_FALSE(channel.Listen(""));
}

// Another user who reaches the socket (here: its mode opened by root) is
// not listened to.
TEST_F(InstanceChannelTest, AnotherUsersMessageIsNotTaken) {
    if (!RunningAsRoot()) GTEST_SKIP() << "needs root to act as another user";
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(path_.c_str(), 0777);
    int status = -1;
    // Directory and socket are open to everyone by now, so file modes do not stop the child and
    // the refusal has to come from the user id check.
    WhileServing([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            // The group goes first: once the user id is dropped, the process may no longer change
            // its group. Exit code 3 means the switch failed, 1 that the path was taken, 0 that it
            // was not.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(RawExchange(path_, Message("ARKOPEN1", 6, "/x.ARK")) == 'Y' ? 1 : 0);
        }
        ::waitpid(child, &status, 0);
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(taken_.empty());
}

// A listener of another user gets no path from the sender.
TEST(InstanceChannel, NoPathGoesToAnotherUsersListener) {
    if (!RunningAsRoot()) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = dir / "other.socket";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 1) != 0)
            ::_exit(4);
        ::chmod(path.c_str(), 0777);
        ::write(ready[1], "r", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        pollfd in{peer, POLLIN, 0};
        char byte = 0;
        const bool received = ::poll(&in, 1, 2000) == 1 && ::read(peer, &byte, 1) == 1;
        ::send(peer, "Y", 1, MSG_NOSIGNAL);  // the sender may have gone already
        ::_exit(received ? 1 : 0);
    }
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    EXPECT_EQ(HandFileToRunningInstance(path, "/secret/x.ARK", 1000), Handed::NoAnswer);
    int status = -1;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
