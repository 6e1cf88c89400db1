#include "win16/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "win16/system_calls.h"

namespace win16 {
namespace {

// Opens `path` only when it is a regular file: a FIFO would block the open
// and the read for ever, and a device such as /dev/zero never ends.
// O_NONBLOCK keeps the open itself from waiting on a FIFO; it is cleared once
// the file is known to be regular. -1 with errno set otherwise.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
    const int fd = Sys().Open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) return -1;
    struct stat st {};
    int error = 0;
    if (Sys().FStat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) return fd;
    Sys().Close(fd);
    errno = error;
    return -1;
}

// Reads the open file from its start, at most kMaxProfileBytes (EFBIG when
// it holds more). On failure `content` is left empty.
bool ReadFrom(int fd, std::string& content) {
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = Sys().PRead(fd, buffer, sizeof buffer, off_t(content.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return true;
        if (n < 0 || content.size() + size_t(n) > kMaxProfileBytes) {
            if (n > 0) errno = EFBIG;
            content.clear();
            return false;
        }
        content.append(buffer, size_t(n));
    }
}

}  // namespace

bool ReadProfileFile(const std::string& path, std::string& content) {
    content.clear();
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ReadFrom(fd, content);
    const int error = errno;
    Sys().Close(fd);
    errno = error;
    return ok;
}

LockedProfile::~LockedProfile() {
    if (fd_ < 0) return;
    if (created_ && !replaced_) RemoveIfStillTheEmptyFile();
    Sys().Close(fd_);  // releases the lock
}

bool LockedProfile::Open(const std::string& path) {
    // Each round opens the file of that name and locks it. A writer that
    // held the lock meanwhile has renamed its new file over the name, and
    // the lock must then be taken on that one: a round is repeated only
    // when another write has been done, so the rounds end.
    for (;;) {
        created_ = false;
        int fd = OpenRegular(path, O_RDWR);
        if (fd < 0 && errno == EACCES) fd = OpenRegular(path, O_RDONLY);
        if (fd < 0 && errno == ENOENT) {
            fd = OpenRegular(path, O_RDWR | O_CREAT, 0666);
            created_ = fd >= 0;
        }
        if (fd < 0) return false;
        // A file system without flock (some network mounts) is written as
        // before, unlocked, rather than not at all.
        while (Sys().Flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held {
        }, named{};
        if (Sys().FStat(fd, &held) != 0) {
            const int error = errno;
            Sys().Close(fd);
            errno = error;
            return false;
        }
        if (Sys().Stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fd_ = fd;
            path_ = path;
            return true;
        }
        Sys().Close(fd);
    }
}

bool LockedProfile::Read(std::string& content) const { return ReadFrom(fd_, content); }

void LockedProfile::RemoveIfStillTheEmptyFile() {
    struct stat held {
    }, named{};
    if (Sys().FStat(fd_, &held) == 0 && held.st_size == 0 &&
        Sys().Stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev)
        Sys().Unlink(path_.c_str());
}

std::string WrittenFile(const std::string& path) {
    char resolved[PATH_MAX];
    return Sys().RealPath(path.c_str(), resolved) ? resolved : path;
}

bool ReplaceProfileFile(const std::string& target, const std::string& content) {
    std::string temp = target + ".XXXXXX";
    const int fd = Sys().MkStemp(temp.data());
    if (fd < 0) return false;
    struct stat st {};
    mode_t mode;
    if (Sys().Stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool ok = Sys().FChmod(fd, mode) == 0 && WriteAll(fd, content) && Sys().FSync(fd) == 0;
    if (Sys().Close(fd) != 0 || !ok || Sys().Rename(temp.c_str(), target.c_str()) != 0) {
        Sys().Unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace win16
