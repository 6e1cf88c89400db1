#include "arklist/platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "arklist/platform/partial_copy.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/signal_cleanup.h"
#include "arklist/platform/system_calls.h"

namespace platform {
namespace {

// Every open BinaryFile, so the ending of the program can close them all.
// Files are opened on the program's thread and on the search's reading
// threads alike, so the set is only touched under its lock.
struct OpenFileSet {
    std::mutex lock;
    std::set<BinaryFile*> files;
};

OpenFileSet& OpenFiles() {
    static OpenFileSet open;
    return open;
}

void Register(BinaryFile* f) {
    std::lock_guard<std::mutex> hold(OpenFiles().lock);
    OpenFiles().files.insert(f);
}

void Unregister(BinaryFile* f) {
    std::lock_guard<std::mutex> hold(OpenFiles().lock);
    OpenFiles().files.erase(f);
}

off_t Offset(uint64_t position, const std::string& path) {
    if (position == 0) throw RuntimeError(err::INVALID_CALL, path);
    if (position - 1 > static_cast<uint64_t>(LLONG_MAX)) throw RuntimeError(err::OVERFLOW_, path);
    return static_cast<off_t>(position - 1);
}

// Writes all of `data` to `fd` at `offset`, going on after short writes.
void WriteAll(int fd, const char* data, size_t n, off_t offset, const std::string& path) {
    while (n > 0) {
        const ssize_t w = Sys().PWrite(fd, data, n, offset);
        if (w < 0) RaiseErrno(errno, path);
        if (w == 0) throw RuntimeError(err::DISK_FULL, path);
        data += w;
        n -= static_cast<size_t>(w);
        offset += w;
    }
}

// Reads up to n bytes; fewer only at the end of the file.
size_t ReadUpTo(int fd, char* dest, size_t n, off_t offset, const std::string& path) {
    size_t total = 0;
    while (total < n) {
        const ssize_t r = Sys().PRead(fd, dest + total, n - total, offset + off_t(total));
        if (r < 0) RaiseErrno(errno, path);
        if (r == 0) break;
        total += static_cast<size_t>(r);
    }
    return total;
}

// Opens only regular files: a FIFO would block the program and a device
// is no file of the user's. O_NONBLOCK keeps the open itself from waiting
// on a FIFO; it is cleared once the file is known to be regular.
int OpenChecked(const std::string& path, int flags, mode_t mode) {
    CheckFileName(path);
    const int fd = Sys().Open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) RaiseErrno(errno, path);
    struct stat st {};
    int error = 0;
    if (Sys().FStat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = ENXIO;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        Sys().Close(fd);
        // A FIFO or a device: "Path/File access error", not "Disk not ready".
        RaiseErrno(error == ENXIO ? EISDIR : error, path);
    }
    return fd;
}

}  // namespace

BinaryFile::~BinaryFile() {
    if (fd_ >= 0) {
        Sys().Close(fd_);
        Unregister(this);
    }
}

void BinaryFile::Open(const std::string& path, OpenMode mode) {
    if (fd_ >= 0) throw RuntimeError(err::FILE_ALREADY_OPEN, path);
    const int flags = mode == OpenMode::Read ? O_RDONLY : O_RDWR | O_CREAT;
    fd_ = OpenChecked(path, flags, 0666);
    mode_ = mode;
    path_ = path;
    Register(this);
}

size_t BinaryFile::Read(uint64_t position, void* dest, size_t n) {
    if (fd_ < 0) throw RuntimeError(err::BAD_FILE_NAME_OR_NUMBER, path_);
    return ReadUpTo(fd_, static_cast<char*>(dest), n, Offset(position, path_), path_);
}

void BinaryFile::ReadExact(uint64_t position, void* dest, size_t n) {
    if (Read(position, dest, n) != n) throw RuntimeError(err::PAST_END, path_);
}

void BinaryFile::Write(uint64_t position, const void* data, size_t n) {
    if (fd_ < 0) throw RuntimeError(err::BAD_FILE_NAME_OR_NUMBER, path_);
    if (mode_ != OpenMode::ReadWrite) throw RuntimeError(err::BAD_FILE_MODE, path_);
    WriteAll(fd_, static_cast<const char*>(data), n, Offset(position, path_), path_);
}

uint64_t BinaryFile::Length() {
    if (fd_ < 0) throw RuntimeError(err::BAD_FILE_NAME_OR_NUMBER, path_);
    struct stat st {};
    if (Sys().FStat(fd_, &st) != 0) RaiseErrno(errno, path_);
    return static_cast<uint64_t>(st.st_size);
}

void BinaryFile::Flush() {
    if (fd_ < 0) throw RuntimeError(err::BAD_FILE_NAME_OR_NUMBER, path_);
    if (Sys().FSync(fd_) != 0) RaiseErrno(errno, path_);
}

void BinaryFile::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    Unregister(this);
    if (Sys().Close(fd) != 0 && errno != EINTR) RaiseErrno(errno, path_);
}

void CloseAllFiles() {
    // Close() erases from the set, so walk a copy; errors at this point
    // have nobody left to report to.
    std::vector<BinaryFile*> files;
    {
        std::lock_guard<std::mutex> hold(OpenFiles().lock);
        files.assign(OpenFiles().files.begin(), OpenFiles().files.end());
    }
    for (BinaryFile* f : files) {
        try {
            f->Close();
        } catch (const RuntimeError&) {
        }
    }
}

size_t OpenFileCount() {
    std::lock_guard<std::mutex> hold(OpenFiles().lock);
    return OpenFiles().files.size();
}

namespace {

// `path` with its links, "." and ".." resolved; empty where it cannot be.
std::string RealPathOf(const std::string& path) {
    char* real = Sys().RealPath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string resolved = real;
    ::free(real);
    return resolved;
}

// The file a write to `path` lands in: the end of a chain of symbolic links,
// so that replacing it keeps the links. A dangling link is replaced itself.
std::string ResolvedTarget(const std::string& path) {
    struct stat st {};
    if (Sys().LStat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    const std::string resolved = RealPathOf(path);
    return resolved.empty() ? path : resolved;
}

// The directory part of `path`, ending in "/"; empty for a bare name.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates, exclusively, a new file in the target's directory for the copy,
// so that the rename stays within one directory (and one filesystem) and no
// file of the user's is ever truncated. Its name is short and of its own
// (PartialCopyName), so that a target name near the system's limit still
// leaves room for it. Returns its descriptor and sets `temp`.
int CreateCopyBeside(const std::string& target, std::string& temp) {
    static unsigned serial = 0;
    const std::string dir = DirectoryOf(target);
    for (int attempt = 0;; ++attempt) {
        temp = dir + PartialCopyName(ThisCopyWriter(), ++serial);
        const int fd = Sys().Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST || attempt >= 100) RaiseErrno(errno, target);
    }
}

// True for the errors with which a file system says it does not offer a
// clone or an in-kernel copy between these two files.
bool NotOffered(int error) {
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
           error == ENOSYS || error == EBADF;
}

// Copies all of `in` into the empty file `out`: a clone where the file
// system shares data between files, else copy_file_range (the kernel moves
// the bytes, or the file system copies them itself), else through a buffer
// as any file system allows.
void CopyData(int in, int out, const std::string& source, const std::string& target) {
    if (Sys().CloneFile(out, in) == 0) return;
    if (!NotOffered(errno)) RaiseErrno(errno, target);
    off_t inOffset = 0, outOffset = 0;
    for (;;) {
        const ssize_t n = Sys().CopyFileRange(in, &inOffset, out, &outOffset, size_t{1} << 30);
        if (n == 0) return;
        if (n > 0) continue;
        // Before any byte is copied, a copy the system does not offer goes
        // through the buffer; later, or for any other error, it has failed.
        if (outOffset != 0 || !NotOffered(errno)) RaiseErrno(errno, target);
        break;
    }
    std::vector<char> buffer(1 << 20);
    off_t offset = 0;
    for (;;) {
        const size_t n = ReadUpTo(in, buffer.data(), buffer.size(), offset, source);
        if (n == 0) break;
        WriteAll(out, buffer.data(), n, offset, target);
        offset += off_t(n);
    }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target) {
    CheckFileName(target);
    target_ = ResolvedTarget(target);
    struct stat to {};
    const bool replacing = Sys().Stat(target_.c_str(), &to) == 0;
    // A FIFO, a device or a folder is no file of the user's to put another in
    // place of (as OpenChecked: "Path/File access error").
    if (replacing && !S_ISREG(to.st_mode)) RaiseErrno(EISDIR, target_);
    // A copy that a killed writer left in this directory is removed now,
    // when its writer is provably gone.
    RemoveStalePartialCopies(DirectoryOf(target_));
    fd_ = CreateCopyBeside(target_, partial_);
    named_.Name(partial_);
    // A replaced file keeps its permissions; a new one gets the umask's.
    if (replacing) Sys().FChmod(fd_, to.st_mode & 07777);
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() noexcept {
    if (fd_ >= 0) Sys().Close(fd_);
    fd_ = -1;
    if (!partial_.empty()) Sys().Unlink(partial_.c_str());
    partial_.clear();
    named_.Clear();
}

void FileReplacement::Commit() {
    try {
        if (Sys().FSync(fd_) != 0) RaiseErrno(errno, target_);
        const int closed = Sys().Close(fd_);
        fd_ = -1;
        if (closed != 0 && errno != EINTR) RaiseErrno(errno, target_);
        if (Sys().Rename(partial_.c_str(), target_.c_str()) != 0) RaiseErrno(errno, target_);
    } catch (...) {
        Abandon();
        throw;
    }
    partial_.clear();
    named_.Clear();
}

void CopyFile(const std::string& source, const std::string& requested) {
    CheckFileName(requested);
    const std::string target = ResolvedTarget(requested);
    const int in = OpenChecked(source, O_RDONLY, 0);
    struct stat from {
    }, to{};
    Sys().FStat(in, &from);
    if (Sys().Stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev &&
        to.st_ino == from.st_ino) {
        Sys().Close(in);
        return;  // truncating the target would destroy the source
    }
    try {
        FileReplacement out(target);
        CopyData(in, out.Descriptor(), source, target);
        out.Commit();
    } catch (...) {
        Sys().Close(in);
        throw;
    }
    Sys().Close(in);
}

void WriteWholeFile(const std::string& requested, std::string_view content) {
    CheckFileName(requested);
    const std::string target = ResolvedTarget(requested);
    FileReplacement out(target);
    WriteAll(out.Descriptor(), content.data(), content.size(), 0, target);
    out.Commit();
}

bool SamePath(const std::string& a, const std::string& b) {
    const std::string realA = RealPathOf(a);
    return !realA.empty() && realA == RealPathOf(b);
}

void DeleteFile(const std::string& path) {
    CheckFileName(path);
    struct stat st {};
    if (Sys().LStat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw RuntimeError(err::PATH_FILE_ACCESS, path);
    if (Sys().Unlink(path.c_str()) != 0) RaiseErrno(errno, path);
}

}  // namespace platform
