// A PostgreSQL server of a test's own: initdb into a temporary folder, the
// server listening only on a Unix socket in that folder, stopped and
// removed at the end, by a watchdog process where the test itself dies
// first. As root the server runs as the user "nobody" (the server refuses
// to run as root). Where it cannot start, reason() says why
// and the tests skip themselves with it; with ARKLIST_REQUIRE_POSTGRES set
// in the environment they fail instead.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace export_test {

class PgTestServer {
  public:
    PgTestServer() { reason_ = Start(); }

    ~PgTestServer() {
        StopAndRemove();
        if (watchdog_ > 0) {
            close(watchdogPipe_);
            waitpid(watchdog_, nullptr, 0);
        }
    }
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    bool running() const { return reason_.empty(); }
    // Why the server is not running; empty when it is.
    const std::string& reason() const { return reason_; }
    // A URL for the server's database "postgres" as its superuser.
    std::string Url() const {
        return "postgresql:///postgres?host=" + dir_ + "&port=" + kPort + "&user=arklist";
    }

    // Stops the server at once, as a crash or a pulled cable would, and
    // starts it again: what a client connected meanwhile sees as a server
    // gone away.
    bool Stop() const {
        return Run({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}) == 0;
    }
    bool StartAgain() const {
        return Run({bin_ + "/pg_ctl", "-D", data_, "-l", dir_ + "/server.log", "-w", "-t", "60",
                    "start"}) == 0;
    }

    static bool Required() {
        const char* v = getenv("ARKLIST_REQUIRE_POSTGRES");
        return v && *v && std::string(v) != "0";
    }

  private:
    static constexpr const char* kPort = "5432";  // only names the socket in our folder

    // Empty when the server runs, else the reason it does not.
    std::string Start() {
        bin_ = FindBinDir();
        if (bin_.empty())
            return "the PostgreSQL server programs (initdb, pg_ctl) were not found: install "
                   "Debian's postgresql package or set ARKLIST_PG_BINDIR";
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("nobody");
            if (!pw) return "running as root, and there is no user \"nobody\" to run the server as";
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
        } else {
            uid_ = geteuid();
            gid_ = getegid();
        }
        const char* base = getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/arklist-pg-XXXXXX";
        if (!mkdtemp(templ.data())) return "no temporary folder could be made";
        dir_ = templ;
        data_ = dir_ + "/data";
        if (geteuid() == 0 && chown(dir_.c_str(), uid_, gid_) != 0)
            return "the temporary folder could not be given to the user \"nobody\"";
        if (!AsServerUser([] { return access("/dev/null", W_OK) == 0; }))
            return "the server's user may not write /dev/null, which initdb needs";
        if (Run({bin_ + "/initdb", "-D", data_, "-U", "arklist", "-A", "trust", "-E", "UTF8",
                 "--locale=C.UTF-8", "--no-sync"},
                dir_ + "/initdb.log") != 0)
            return "initdb failed: " + Tail(dir_ + "/initdb.log");
        {
            std::ofstream conf(data_ + "/postgresql.conf", std::ios::app);
            conf << "listen_addresses = ''\n"
                 << "unix_socket_directories = '" << dir_ << "'\n"
                 << "port = " << kPort << "\n"
                 << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
        }
        if (Run({bin_ + "/pg_ctl", "-D", data_, "-l", dir_ + "/server.log", "-w", "-t", "60",
                 "start"}) != 0)
            return "the server did not start: " + Tail(dir_ + "/server.log");
        started_ = true;
        StartWatchdog();
        return {};
    }

    void StopAndRemove() const {
        if (started_) Run({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"});
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    // A child that waits for the end of a pipe whose other end only this
    // process holds: when the test ends in any way, the child stops the
    // server and removes the folder (again, if the destructor did).
    void StartWatchdog() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        const pid_t child = fork();
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (child == 0) {
            close(fds[1]);
            char byte;
            while (read(fds[0], &byte, 1) != 0 && errno == EINTR) {
            }
            StopAndRemove();
            _exit(0);
        }
        close(fds[0]);
        watchdog_ = child;
        watchdogPipe_ = fds[1];
    }

    static std::string FindBinDir() {
        if (const char* env = getenv("ARKLIST_PG_BINDIR"); env && *env) return env;
        // Debian keeps the server programs per major version, off PATH.
        std::string best;
        int bestVersion = -1;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const std::string bin = e.path().string() + "/bin";
            if (access((bin + "/initdb").c_str(), X_OK) != 0) continue;
            const int version = atoi(e.path().filename().c_str());
            if (version > bestVersion) {
                bestVersion = version;
                best = bin;
            }
        }
        return best;
    }

    // Runs `f` in a child process that has become the server's user.
    template <typename F>
    bool AsServerUser(F f) const {
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) _exit(BecomeServerUser() && f() ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    bool BecomeServerUser() const {
        if (geteuid() != 0) return true;
        return setgroups(0, nullptr) == 0 && setgid(gid_) == 0 && setuid(uid_) == 0;
    }

    // Runs a program as the server's user in the temporary folder, its
    // output into `log` (or thrown away); returns its exit status.
    int Run(const std::vector<std::string>& argv, const std::string& log = {}) const {
        const pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            const int out =
                open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (!BecomeServerUser() || chdir(dir_.c_str()) != 0) _exit(126);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string Tail(const std::string& path) {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        if (text.size() > 600) text = "..." + text.substr(text.size() - 600);
        return text.empty() ? "(no output)" : text;
    }

    std::string bin_, dir_, data_, reason_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool started_ = false;
    pid_t watchdog_ = -1;
    int watchdogPipe_ = -1;
};

}  // namespace export_test

// Skips the test (or fails it, where the server is required) when `server`
// is not running.
#define REQUIRE_PG_SERVER(server)                                               \
    do {                                                                        \
        if (!(server).running()) {                                              \
            if (export_test::PgTestServer::Required())                          \
                FAIL() << "PostgreSQL test server: " << (server).reason();      \
            GTEST_SKIP() << "no PostgreSQL test server: " << (server).reason(); \
        }                                                                       \
    } while (0)
