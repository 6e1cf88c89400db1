// The program run as its user runs it: its command line without a display,
// a catalog named at start, and a second start handing its catalog to the
// first. Each test runs a copy of the build's program folder, so that its
// settings file and its instance are its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "arklist/platform/testing_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform_testing::ReadFile;
using platform_testing::TempDir;

struct Finished {
    int status;
    std::string out, err;
};

class ProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::copy(ARKLIST_BIN_DIR, app_,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::remove(app_ + "/Arklist.ini");
        fs::create_directories(run_);
        ::chmod(run_.c_str(), 0700);
    }
    void TearDown() override {
        if (first_ > 0) {
            ::kill(first_, SIGKILL);
            ::waitpid(first_, nullptr, 0);
        }
    }

    // The environment of every run: no display (the offscreen one when
    // `offscreen`), a runtime directory of the test's own.
    std::string Environment(bool offscreen = true) const {
        return std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u WINDIR") +
               (offscreen ? " QT_QPA_PLATFORM=offscreen" : " -u QT_QPA_PLATFORM") +
               " XDG_RUNTIME_DIR=" + run_ + " HOME=" + world_.path() +
               " XDG_DATA_HOME=" + world_.path() + "/data";
    }

    // app/arklist `args`, run in the test's folder (by `launcher`, a command
    // that runs the command after it), until it ends.
    Finished Run(const std::string& args, bool offscreen = true, const std::string& launcher = "") {
        const std::string out = world_ / "stdout", err = world_ / "stderr";
        const std::string command = "cd " + world_.path() + " && " + Environment(offscreen) + " " +
                                    launcher + app_ + "/arklist " + args + " >" + out + " 2>" +
                                    err + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    }

    // Starts app/arklist `args` in the background, as the first instance (by
    // `launcher`, as for Run).
    void StartFirst(const std::vector<std::string>& args, const std::string& launcher = "") {
        std::vector<std::string> argv = {"/bin/sh", "-c",
                                         "cd " + world_.path() + " && exec " + Environment() + " " +
                                             launcher + app_ + "/arklist"};
        for (const std::string& a : args) argv[2] += " " + a;
        argv[2] += " >" + (world_ / "first.log") + " 2>&1";
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&first_, "/bin/sh", nullptr, nullptr, raw.data(), environ), 0);
    }

    // True once `done` holds, looking every 50 ms for at most 15 s.
    static bool Eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 300; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

    bool Listening() const { return !SocketPath().empty(); }

    std::string SocketPath() const {
        for (const auto& e : fs::directory_iterator(run_)) {
            if (e.path().extension() == ".socket") return e.path();
        }
        return {};
    }

    std::string StartDirSetting() const {
        const std::string ini = ReadFile(app_ + "/Arklist.ini");
        const size_t at = ini.find("STARTDIR=");
        return at == std::string::npos ? "" : ini.substr(at + 9, ini.find('\n', at) - at - 9);
    }

    // A catalog file whose start directory is `dir`, saved by arklist-cli.
    std::string Catalog(const std::string& name, const std::string& dir) {
        fs::create_directories(dir);
        const std::string command = std::string(ARKLIST_BIN_DIR) + "/arklist-cli search --start " +
                                    dir + " -o " + (world_ / name) + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return world_ / name;
    }

    TempDir world_;
    const std::string app_ = world_ / "app";
    const std::string run_ = world_ / "run";
    pid_t first_ = -1;
};

TEST_F(ProgramTest, HelpVersionAndUsageNeedNoDisplay) {
    const struct {
        const char* args;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // the start of standard error
    } cases[] = {
        {"--help", 0, "arklist keeps a catalog", ""},
        {"-h", 0, "arklist keeps a catalog", ""},
        {"--version", 0, "arklist 1.40\n", ""},
        {"a.ARK b.ARK", 2, "", "arklist: The following argument was not expected: b.ARK\n"},
        {"''", 2, "", "arklist: FILE: must not be empty\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Finished f = Run(c.args, false);
        EXPECT_EQ(f.status, c.status) << f.err;
        EXPECT_EQ(f.out.rfind(c.out, 0), 0u) << f.out;
        EXPECT_EQ(f.err.rfind(c.err, 0), 0u) << f.err;
    }
    const Finished help = Run("--help", false);
    for (const char* part :
         {"usage: arklist [FILE]\n", "       arklist --version\n",
          "Exit status:", "  0    the window was closed", "  2    the command line"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    EXPECT_FALSE(fs::exists(app_ + "/Arklist.ini"));
}

// Qt's own options are taken out before the program looks at the line.
TEST_F(ProgramTest, QtsOptionsPassAndTheRestIsTheProgramsLine) {
    const Finished bad = Run("-platform offscreen --bogus", false);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("arklist: ", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find("usage: arklist [FILE]"), std::string::npos);
    const Finished version = Run("-platform offscreen --version", false);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "arklist 1.40\n");
}

TEST_F(ProgramTest, ACatalogNamedAtStartIsOpened) {
    const std::string catalog = Catalog("START.ARK", world_ / "scanned");
    StartFirst({"START.ARK"});  // relative to the current directory
    EXPECT_TRUE(Eventually([&] { return StartDirSetting() == world_ / "scanned"; }))
        << ReadFile(world_ / "first.log");
}

TEST_F(ProgramTest, ASecondStartHandsItsCatalogToTheFirstAndEnds) {
    StartFirst({});
    ASSERT_TRUE(Eventually([&] { return Listening(); })) << ReadFile(world_ / "first.log");
    ASSERT_TRUE(Eventually([&] { return !StartDirSetting().empty(); }));
    const std::string catalog = Catalog("HANDED.ARK", world_ / "handed");
    const auto started = std::chrono::steady_clock::now();
    const Finished second = Run("HANDED.ARK");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(Eventually([&] { return StartDirSetting() == world_ / "handed"; }))
        << ReadFile(world_ / "first.log");
    // The first runs on, and ends as a signal ends it.
    ASSERT_EQ(::kill(first_, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first_, &status, 0), first_);
    first_ = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// The common limit of file descriptors, lowered here to 64, and a burst of
// idle connections far beyond it: the running instance's channel lives on,
// and a second start during the burst still hands its catalog over.
TEST_F(ProgramTest, ABurstOfConnectionsDoesNotEndTheInstanceChannel) {
    if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no prlimit";
    StartFirst({}, "prlimit --nofile=64:64 ");
    ASSERT_TRUE(Eventually([&] { return Listening(); })) << ReadFile(world_ / "first.log");
    ASSERT_TRUE(Eventually([&] { return !StartDirSetting().empty(); }));
    const std::string socket = SocketPath();
    std::vector<int> burst;
    for (int i = 0; i < 300; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            burst.push_back(fd);
        } else {
            ::close(fd);
        }
    }
    EXPECT_GT(burst.size(), 64u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string catalog = Catalog("BURST.ARK", world_ / "burst");
    // A start that shows a message box would wait for ever without a display.
    const Finished second = Run("BURST.ARK", true, "timeout 10 ");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(Eventually([&] { return StartDirSetting() == world_ / "burst"; }))
        << ReadFile(world_ / "first.log");
    EXPECT_TRUE(Listening());
    for (const int fd : burst) ::close(fd);
}

}  // namespace
