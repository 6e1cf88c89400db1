#include "arklist/platform/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "arklist/platform/runtime_error.h"
#include "win16/system.h"

extern char** environ;

namespace platform {
namespace {

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string RealProgramPath() {
    char path[PATH_MAX];
    if (::realpath("/proc/self/exe", path)) return path;
    return ProgramDirectory();
}

}  // namespace

std::string ProgramDirectory() { return win16::ProgramDirectory(); }

std::string InstanceLockPath(const std::string& programPath) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    if (dir.back() != '/') dir += '/';
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(programPath)));
    return dir + "arklist-" + hash + ".lock";
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& lockPath) {
    if (fd_ >= 0) return true;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // releases the flock
    fd_ = -1;
}

bool PreviousInstance() {
    static InstanceLock lock;
    return !lock.Acquire(InstanceLockPath(RealProgramPath()));
}

void StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) throw RuntimeError(err::INVALID_CALL);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // A session of its own, so that closing the terminal this program was
    // started from does not end the viewer too.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (r != 0) RaiseErrno(r, argv[0]);
    // Nobody waits for the program; this thread reaps it when it ends, so
    // it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::string CurrentDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return text;
}

}  // namespace platform
