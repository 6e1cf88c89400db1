// The seam over the system calls behind files and directories. Everything in
// this layer reaches the file system through Sys(), so a test can install a
// SystemCalls that fails one call with ENOSPC or EACCES and see the numbered
// error the program's handler would get. Each member behaves as the POSIX
// call of its name: -1 (or nullptr) with errno set on failure.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

class SystemCalls {
  public:
    virtual ~SystemCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t PRead(int fd, void* buffer, size_t n, off_t offset);
    virtual ssize_t PWrite(int fd, const void* buffer, size_t n, off_t offset);
    virtual int FSync(int fd);
    virtual int Close(int fd);
    virtual int FStat(int fd, struct stat* st);
    virtual int Stat(const char* path, struct stat* st);
    virtual int LStat(const char* path, struct stat* st);
    // Linux's statx, for what stat does not tell (the mount ID).
    virtual int Statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* st);
    virtual int Access(const char* path, int mode);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual DIR* OpenDir(const char* path);
    // nullptr with errno unchanged at the end of the listing.
    virtual dirent* ReadDir(DIR* dir);
    virtual int CloseDir(DIR* dir);
    virtual int ChDir(const char* path);
    // The current directory; empty with errno set on failure.
    virtual std::string GetCwd();
};

// The calls in use: the real ones unless a test installed others.
SystemCalls& Sys();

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

}  // namespace platform
