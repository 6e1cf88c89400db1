// What the platform and win16 tests share: a temporary directory that is
// removed with its test, small file helpers, an environment variable set for
// one test, and bind mounts that only the test's process sees. The system
// calls that fail on request are the kit's (failing_calls_testing.h).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "arklist/platform/runtime_error.h"
#include "arklist/platform/system_calls.h"

namespace platform_testing {

// A fresh directory under the system's temporary directory, removed (with
// permissions restored first) when the object goes. The current directory
// is put back as well, as tests of directories change it.
class TempDir {
  public:
    TempDir() : cwd_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "arklist-test-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::current_path(cwd_, ec);
        // chmod follows a symbolic link, and a test's link may point at
        // anything (a device, a system file): links are passed over.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code linkError;
            if (!it->is_symlink(linkError)) ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the directory.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::filesystem::path cwd_;
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The number of the RuntimeError that `statement` raises; 0 when it raises
// none.
template <class F>
int16_t ErrorOf(F&& statement) {
    try {
        statement();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Gives this process a mount namespace of its own, once, in which no mount
// propagates back to the system's, so that a test may bind-mount without any
// other process seeing it. Empty when that worked; otherwise why it did not
// (no CAP_SYS_ADMIN, a container that forbids it), for the test to skip with.
inline const std::string& PrivateMountsUnavailable() {
    static const std::string reason = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return {};
    }();
    return reason;
}

// A mount onto `target` (an existing directory) for as long as it lives: by
// default a bind mount of `source`; with a `type`, a filesystem of that type
// (`options` as mount(8) takes them: "size=8k"). Call PrivateMountsUnavailable
// first.
class ScopedMount {
  public:
    ScopedMount(const std::string& source, const std::string& target, const char* type = nullptr,
                const char* options = nullptr)
        : target_(target) {
        if (::mount(source.c_str(), target.c_str(), type, type ? 0 : MS_BIND, options) != 0)
            error_ = "mount of " + source + " failed: " + std::strerror(errno);
    }
    ~ScopedMount() {
        if (error_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    // Empty when mounted.
    const std::string& error() const { return error_; }

  private:
    std::string target_;
    std::string error_;
};

// Sets (or, with nullopt, unsets) an environment variable for as long as it
// lives.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace platform_testing
