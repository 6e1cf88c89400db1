/*
 * Stands between the code under test and the real system calls, making chosen calls fail with a
 * chosen errno. Each override first looks for a matching rule; on a match it reports failure,
 * otherwise it passes the call to SystemCalls. Calls that take a descriptor are matched through
 * the path recorded when Open returned it. One mutex guards the rules, the counters and that
 * record.
 */
#include "arklist/platform/failing_calls_testing.h"

#include <cerrno>

namespace testkit {

FailingCalls& FailingCalls::Fail(FailRule rule) {
    std::lock_guard<std::mutex> hold(lock_);
    rules_.push_back(std::move(rule));
    return *this;
}

// The caller must hold lock_, since a match changes the rule and the counters. Rules are tried in
// the order added, and only the first match is used up.
bool FailingCalls::Fails(Call call, const std::string& path, int accessMode) {
    for (FailRule& r : rules_) {
        // A count of 0 is spent. A negative one is never decremented below, so such a rule keeps
        // matching.
        if (r.call != call || r.times == 0) continue;
        if (path.find(r.pathPart) == std::string::npos) continue;
        // One shared bit is enough: a rule for R_OK | X_OK also refuses a call asking for R_OK
        // alone. A rule with accessModes 0 refuses whatever the mode.
        if (call == Call::Access && r.accessModes != 0 && (accessMode & r.accessModes) == 0)
            continue;
        if (r.times > 0) --r.times;
        ++failures;
        errno = r.error;
        return true;
    }
    return false;
}

bool FailingCalls::FailsNow(Call call, const std::string& path, int accessMode) {
    std::lock_guard<std::mutex> hold(lock_);
    return Fails(call, path, accessMode);
}

// A descriptor that these calls did not open has no path: only the rules
// for every path match it.
bool FailingCalls::FailsOn(Call call, int fd) {
    const std::string* path = PathOf(fd);
    return Fails(call, path != nullptr ? *path : std::string());
}

bool FailingCalls::FailsOnDescriptor(Call call, int fd) {
    std::lock_guard<std::mutex> hold(lock_);
    return FailsOn(call, fd);
}

const std::string* FailingCalls::PathOf(int fd) const {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        if (it->fd == fd) return &it->path;
    return nullptr;
}

// Open and Close hold the lock over the system's call too, so that no other
// thread is given a closed descriptor's number before its path is forgotten.
int FailingCalls::Open(const char* path, int flags, mode_t mode) {
    std::lock_guard<std::mutex> hold(lock_);
    if (Fails(Call::Open, path)) return -1;
    const int fd = SystemCalls::Open(path, flags, mode);
    if (fd >= 0) opened_.push_back({fd, path});
    return fd;
}

ssize_t FailingCalls::PRead(int fd, void* buffer, size_t n, off_t offset) {
    {
        // The lock covers only the count and the rule check, so reads on several threads can
        // overlap. Refused reads are counted too.
        std::lock_guard<std::mutex> hold(lock_);
        ++preads;
        if (FailsOn(Call::PRead, fd)) return -1;
    }
    return SystemCalls::PRead(fd, buffer, n, offset);
}

ssize_t FailingCalls::PWrite(int fd, const void* buffer, size_t n, off_t offset) {
    if (FailsOnDescriptor(Call::PWrite, fd)) return -1;
    return SystemCalls::PWrite(fd, buffer, n, offset);
}

ssize_t FailingCalls::CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n) {
    // Shares the PWrite rules, matched by the destination; a rule naming the source path has no
    // effect here.
    if (FailsOnDescriptor(Call::PWrite, out)) return -1;
    return SystemCalls::CopyFileRange(in, inOffset, out, outOffset, n);
}

int FailingCalls::CloneFile(int out, int in) {
    if (FailsOnDescriptor(Call::PWrite, out)) return -1;
    return SystemCalls::CloneFile(out, in);
}

int FailingCalls::FSync(int fd) {
    if (FailsOnDescriptor(Call::FSync, fd)) return -1;
    return SystemCalls::FSync(fd);
}

int FailingCalls::Close(int fd) {
    std::lock_guard<std::mutex> hold(lock_);
    // The descriptor is really closed even when a rule reports failure, so a simulated error leaks
    // nothing.
    const int result = SystemCalls::Close(fd);
    const int closeErrno = errno;
    // Must come before the erasing loop, which forgets the path that the rule is matched against.
    const bool fails = FailsOn(Call::Close, fd);
    for (auto it = opened_.begin(); it != opened_.end();) {
        it = it->fd == fd ? opened_.erase(it) : it + 1;
    }
    if (fails) return -1;
    errno = closeErrno;
    return result;
}

int FailingCalls::FChmod(int fd, mode_t mode) {
    if (FailsOnDescriptor(Call::FChmod, fd)) return -1;
    return SystemCalls::FChmod(fd, mode);
}

int FailingCalls::Stat(const char* path, struct stat* st) {
    if (FailsNow(Call::Stat, path)) return -1;
    return SystemCalls::Stat(path, st);
}

int FailingCalls::Access(const char* path, int mode) {
    if (FailsNow(Call::Access, path, mode)) return -1;
    return SystemCalls::Access(path, mode);
}

int FailingCalls::MkStemp(char* pattern) {
    if (FailsNow(Call::MkStemp, pattern)) return -1;
    return SystemCalls::MkStemp(pattern);
}

int FailingCalls::Rename(const char* from, const char* to) {
    // Matched by the new name, not the old one.
    if (FailsNow(Call::Rename, to)) return -1;
    return SystemCalls::Rename(from, to);
}

DIR* FailingCalls::OpenDir(const char* path) {
    if (FailsNow(Call::OpenDir, path)) return nullptr;
    return SystemCalls::OpenDir(path);
}

int FailingCalls::Mkdir(const char* path, mode_t mode) {
    if (FailsNow(Call::Mkdir, path)) return -1;
    return SystemCalls::Mkdir(path, mode);
}

}  // namespace testkit
