/*
 * Forwards file and directory operations to the Linux and C library calls through virtual methods,
 * so that a derived class can stand in for any of them. Callers reach the methods through Sys(),
 * which follows one process-wide pointer; ScopedSystemCalls redirects that pointer and later puts
 * it back. Open and the data-transfer methods repeat a call that a signal interrupted, while the
 * others hand back the first result. WriteAll builds on Sys(), so it too obeys whichever object is
 * installed.
 */
#include "win16/system_calls.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace win16 {
namespace {

SystemCalls gReal;
// Shared by all threads without a lock, so it should change only while no other thread is inside
// Sys().
SystemCalls* gCurrent = &gReal;

}  // namespace

int SystemCalls::Open(const char* path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t SystemCalls::PRead(int fd, void* buffer, size_t n, off_t offset) {
    ssize_t r;
    // The offset is passed explicitly and the file position is not used, so a repeat reads the
    // same range. A short count goes back to the caller as it is.
    do r = ::pread(fd, buffer, n, offset);
    while (r < 0 && errno == EINTR);
    return r;
}

ssize_t SystemCalls::PWrite(int fd, const void* buffer, size_t n, off_t offset) {
    ssize_t r;
    do r = ::pwrite(fd, buffer, n, offset);
    while (r < 0 && errno == EINTR);
    return r;
}

ssize_t SystemCalls::Write(int fd, const void* buffer, size_t n) {
    ssize_t r;
    do r = ::write(fd, buffer, n);
    while (r < 0 && errno == EINTR);
    return r;
}

ssize_t SystemCalls::CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n) {
    ssize_t r;
    do r = ::copy_file_range(in, inOffset, out, outOffset, n, 0);
    while (r < 0 && errno == EINTR);
    return r;
}

int SystemCalls::CloneFile(int out, int in) { return ::ioctl(out, FICLONE, in); }

int SystemCalls::FSync(int fd) { return ::fsync(fd); }
// A close interrupted by a signal has still released the descriptor on
// Linux, so it is never repeated.
int SystemCalls::Close(int fd) { return ::close(fd); }
int SystemCalls::FStat(int fd, struct stat* st) { return ::fstat(fd, st); }
int SystemCalls::FChmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemCalls::Chmod(const char* path, mode_t mode) { return ::chmod(path, mode); }
int SystemCalls::Flock(int fd, int operation) { return ::flock(fd, operation); }
int SystemCalls::Stat(const char* path, struct stat* st) { return ::stat(path, st); }
int SystemCalls::LStat(const char* path, struct stat* st) { return ::lstat(path, st); }
int SystemCalls::Statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* st) {
    return ::statx(dirfd, path, flags, mask, st);
}
int SystemCalls::Access(const char* path, int mode) { return ::access(path, mode); }
int SystemCalls::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
ssize_t SystemCalls::ReadLink(const char* path, char* buffer, size_t n) {
    return ::readlink(path, buffer, n);
}
char* SystemCalls::RealPath(const char* path, char* resolved) { return ::realpath(path, resolved); }
int SystemCalls::MkStemp(char* pattern) { return ::mkstemp(pattern); }
int SystemCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int SystemCalls::Unlink(const char* path) { return ::unlink(path); }
// Unlike Open, this adds nothing to `flags` and does not retry: a caller that wants close-on-exec
// passes O_CLOEXEC itself.
int SystemCalls::OpenAt(int dirfd, const char* path, int flags, mode_t mode) {
    return ::openat(dirfd, path, flags, mode);
}
int SystemCalls::MkdirAt(int dirfd, const char* path, mode_t mode) {
    return ::mkdirat(dirfd, path, mode);
}
int SystemCalls::FStatAt(int dirfd, const char* path, struct stat* st, int flags) {
    return ::fstatat(dirfd, path, st, flags);
}
int SystemCalls::UnlinkAt(int dirfd, const char* path, int flags) {
    return ::unlinkat(dirfd, path, flags);
}
int SystemCalls::RenameAt2(int fromDir, const char* from, int toDir, const char* to,
                           unsigned flags) {
    return ::renameat2(fromDir, from, toDir, to, flags);
}
int SystemCalls::SymlinkAt(const char* target, int dirfd, const char* path) {
    return ::symlinkat(target, dirfd, path);
}
int SystemCalls::FutimeNs(int fd, const timespec times[2]) { return ::futimens(fd, times); }
DIR* SystemCalls::OpenDir(const char* path) { return ::opendir(path); }
// Since the end of the listing leaves errno alone, a caller sets errno to 0 first to tell the end
// from an error.
dirent* SystemCalls::ReadDir(DIR* dir) { return ::readdir(dir); }
int SystemCalls::CloseDir(DIR* dir) { return ::closedir(dir); }
int SystemCalls::ChDir(const char* path) { return ::chdir(path); }

std::string SystemCalls::GetCwd() {
    std::string buffer(256, '\0');
    for (;;) {
        // Going through c_str() cuts the result at the terminator; returning `buffer` itself would
        // keep the padding zeros in the string's length.
        if (::getcwd(buffer.data(), buffer.size())) return buffer.c_str();
        if (errno != ERANGE) return {};
        // ERANGE means the path and its terminator did not fit. A path of 300 characters needs 301
        // bytes: 256 fails, 512 succeeds.
        buffer.resize(buffer.size() * 2);
    }
}

SystemCalls& Sys() { return *gCurrent; }

// Empty content succeeds without any write. After false, a leading part of the content may already
// be in the file.
bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = Sys().Write(fd, content.data() + done, content.size() - done);
        // SystemCalls::Write already retries, but an installed override may report EINTR itself.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, because a write that makes no progress would otherwise loop
        // forever.
        if (n <= 0) return false;
        // With 10 bytes and a first write of 4, the next one sends 6 bytes from offset 4.
        done += size_t(n);
    }
    return true;
}

// Keeps only the address, so `calls` must outlive this object. Nested scopes must end in reverse
// order, as locals do, for each to restore the right predecessor.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : previous_(gCurrent) {
    gCurrent = &calls;
}

ScopedSystemCalls::~ScopedSystemCalls() { gCurrent = previous_; }

}  // namespace win16
