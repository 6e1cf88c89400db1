#include "arklist/platform/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "arklist/platform/fnv_hash.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/system_calls.h"
#include "win16/program_layout.h"
#include "win16/system.h"

extern char** environ;

namespace platform {
namespace {

std::string RealProgramPath() {
    char path[PATH_MAX];
    if (Sys().RealPath("/proc/self/exe", path)) return path;
    return ProgramDirectory();
}

}  // namespace

std::string ProgramDirectory() { return win16::ProgramDirectory(); }

std::string UserLockDirectory(const std::string& parent) {
    std::string dir = parent;
    if (dir.empty() || dir.back() != '/') dir += '/';
    dir += "arklist-" + std::to_string(::geteuid());
    if (Sys().Mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Made by someone else, the directory could hold their file under our
    // lock's name; open to others, it could get one.
    struct stat st {};
    if (Sys().LStat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

namespace {

// "arklist-<16 hex digits of the FNV-1a hash of programPath>" + suffix.
std::string InstanceFileName(const std::string& programPath, const char* suffix) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(programPath)));
    return std::string("arklist-") + hash + suffix;
}

// True for a directory (not a link to one) that this user owns and no one
// else may enter.
bool PrivateDirectory(const std::string& dir) {
    struct stat st {};
    return Sys().LStat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

std::vector<std::string> InstanceLockPaths(const std::string& programPath) {
    const std::string name = InstanceFileName(programPath, ".lock");
    std::vector<std::string> dirs;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) dirs.push_back(runtime);
    if (std::string mine = UserLockDirectory("/tmp"); !mine.empty()) dirs.push_back(mine);
    dirs.push_back(win16::CurrentLayout().settingsDir);
    std::vector<std::string> paths;
    for (std::string& dir : dirs) {
        if (dir.back() != '/') dir += '/';
        paths.push_back(dir + name);
    }
    return paths;
}

std::string InstanceLockPath(const std::string& programPath) {
    return InstanceLockPaths(programPath).front();
}

std::string InstanceChannelPath(const std::string& programPath) {
    // Whoever may enter the directory may put a socket of their own under
    // the name, or reach ours: only a private one will do. The lock's third
    // place, the settings folder, is not one of them.
    std::string dir;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && PrivateDirectory(runtime)) {
        dir = runtime;
    } else {
        dir = UserLockDirectory("/tmp");
    }
    if (dir.empty()) return {};
    if (dir.back() != '/') dir += '/';
    return dir + InstanceFileName(programPath, ".socket");
}

std::string InstanceChannelPath() { return InstanceChannelPath(RealProgramPath()); }

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Take(const std::string& lockPath) {
    if (fd_ >= 0) return Result::Taken;
    const int fd = Sys().Open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::Unavailable;
    int locked;
    do locked = Sys().Flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        Sys().Close(fd);
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Taken;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    Sys().Close(fd_);  // releases the flock
    fd_ = -1;
}

namespace {

std::string& HeldLockPath() {
    static std::string path;
    return path;
}

}  // namespace

bool PreviousInstance() {
    static InstanceLock lock;
    if (lock.Held()) return false;
    for (const std::string& path : InstanceLockPaths(RealProgramPath())) {
        switch (lock.Take(path)) {
            case InstanceLock::Result::Taken:
                return false;
            case InstanceLock::Result::HeldElsewhere:
                HeldLockPath() = path;
                return true;
            case InstanceLock::Result::Unavailable:
                break;
        }
    }
    return false;
}

std::string RunningInstanceLockPath() { return HeldLockPath(); }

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
