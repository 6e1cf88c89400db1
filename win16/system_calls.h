// The seam over the system calls behind files and directories: everything
// that reaches the file system goes through Sys(), so that a test can install
// a SystemCalls that fails one call with ENOSPC or EACCES and see what the
// caller makes of it. Each member behaves as the POSIX call of its name: -1
// (or nullptr) with errno set on failure.
//
// The seam lies in this library, below everything that uses it: libwin16.so
// is the one library that the program's platform layer and the profile
// files here both reach, so one installed SystemCalls fails the calls of
// either (arklist/platform/system_calls.h gives the program the same seam
// under its own namespace).
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace win16 {

class SystemCalls {
  public:
    virtual ~SystemCalls() = default;
    // Opens close-on-exec, whatever `flags` say.
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t PRead(int fd, void* buffer, size_t n, off_t offset);
    virtual ssize_t PWrite(int fd, const void* buffer, size_t n, off_t offset);
    virtual ssize_t Write(int fd, const void* buffer, size_t n);
    // Linux's copy_file_range: up to n bytes from `in` at *inOffset to `out`
    // at *outOffset, both offsets moved on; 0 at the end of `in`.
    virtual ssize_t CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n);
    // Makes `out` share all of `in`'s data where the file system offers it
    // (the FICLONE ioctl); fails with EOPNOTSUPP, EXDEV, EINVAL or ENOTTY
    // where it does not.
    virtual int CloneFile(int out, int in);
    virtual int FSync(int fd);
    virtual int Close(int fd);
    virtual int FStat(int fd, struct stat* st);
    virtual int FChmod(int fd, mode_t mode);
    virtual int Chmod(const char* path, mode_t mode);
    virtual int Flock(int fd, int operation);
    virtual int Stat(const char* path, struct stat* st);
    virtual int LStat(const char* path, struct stat* st);
    // Linux's statx, for what stat does not tell (the mount ID).
    virtual int Statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* st);
    virtual int Access(const char* path, int mode);
    virtual int Mkdir(const char* path, mode_t mode);
    // readlink: up to n bytes of the link's target, not terminated.
    virtual ssize_t ReadLink(const char* path, char* buffer, size_t n);
    // realpath: into `resolved` (PATH_MAX bytes), or with `resolved`
    // nullptr into a buffer of malloc's that the caller frees.
    virtual char* RealPath(const char* path, char* resolved);
    // mkstemp: creates the file `pattern` names, its "XXXXXX" replaced.
    virtual int MkStemp(char* pattern);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual DIR* OpenDir(const char* path);
    // nullptr with errno unchanged at the end of the listing.
    virtual dirent* ReadDir(DIR* dir);
    virtual int CloseDir(DIR* dir);
    virtual int ChDir(const char* path);
    // The current directory; empty with errno set on failure.
    virtual std::string GetCwd();
    // Calls relative to an open folder: with O_NOFOLLOW they keep a path
    // that an archive names below the folder it is extracted into.
    virtual int OpenAt(int dirfd, const char* path, int flags, mode_t mode);
    virtual int MkdirAt(int dirfd, const char* path, mode_t mode);
    virtual int FStatAt(int dirfd, const char* path, struct stat* st, int flags);
    virtual int UnlinkAt(int dirfd, const char* path, int flags);
    virtual int RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
    virtual int SymlinkAt(const char* target, int dirfd, const char* path);
    virtual int FutimeNs(int fd, const timespec times[2]);
};

// The calls in use: the real ones unless a test installed others.
SystemCalls& Sys();

// Writes all of `content` to `fd` through Sys(), again where a write was
// interrupted or short. False, errno set, when a write failed.
bool WriteAll(int fd, const std::string& content);

// Installs `calls` for as long as it lives, then restores what was before.
class ScopedSystemCalls {
  public:
    explicit ScopedSystemCalls(SystemCalls& calls);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

  private:
    SystemCalls* previous_;
};

}  // namespace win16
