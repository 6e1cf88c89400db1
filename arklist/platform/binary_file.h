// Binary files as the program uses them: open for reading or for reading and
// writing, read and write at 1-based byte positions, length, close. Every
// failure raises a RuntimeError (runtime_error.h). Paths are bytes, passed to
// the system as they are.
//
// A read of n bytes is one system call in the normal case (more only when
// the system returns less before the end), so a caller's own buffered reader
// decides the size of the reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arklist/platform/signal_cleanup.h"

namespace platform {

enum class OpenMode {
    Read,       // the file must exist
    ReadWrite,  // created (empty) when missing, never truncated
};

class BinaryFile {
  public:
    BinaryFile() = default;
    // Closes the file if open; errors of that close are not reported.
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Raises 55 when this object already has a file open; 53/76 missing
    // file or directory, 70 no permission, 64 an empty name or one with a
    // NUL byte, 75 anything but a regular file (a directory, a FIFO, a
    // device; the open never waits on a FIFO).
    void Open(const std::string& path, OpenMode mode);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Copies up to n bytes starting at 1-based `position` into `dest` and
    // returns how many: fewer only at the end of the file, 0 when
    // `position` is at or beyond the end (no error). Position 0 raises 5,
    // a closed file 52.
    size_t Read(uint64_t position, void* dest, size_t n);
    // As Read, but raises 62 unless all n bytes are there.
    void ReadExact(uint64_t position, void* dest, size_t n);
    // Writes all n bytes at 1-based `position`, extending the file as
    // needed. Raises 54 on a file opened for reading, 61 when the disk is
    // full, 57 on an I/O error.
    void Write(uint64_t position, const void* data, size_t n);
    uint64_t Length();
    // Commits written data to the disk (fsync).
    void Flush();
    // Closes the file; closing a closed file does nothing. An error the
    // system reports at close (delayed write failure) is raised after the
    // file is closed.
    void Close();

  private:
    int fd_ = -1;
    OpenMode mode_ = OpenMode::Read;
    std::string path_;
};

// Closes every BinaryFile still open (the ending of the program calls it).
void CloseAllFiles();
// How many BinaryFile objects have a file open.
size_t OpenFileCount();

// A file written beside `target` and renamed over it once it is whole, so
// that the old target survives whatever happens before: the partial copy
// has a short hidden name of its own (partial_copy.h), is named for removal
// should a termination signal end the process meanwhile (signal_cleanup.h),
// and partial copies that killed processes left in that directory are
// removed first. A replaced target keeps its permissions; a symbolic link is
// written through, not replaced. Dropped without Commit, the partial copy is
// deleted and the target stays as it was.
class FileReplacement {
  public:
    // Creates the empty partial copy; raises the RuntimeError of the target
    // (64 for a bad name, 76 a missing directory, 70 no permission, 75 a
    // target that is there but no regular file: a FIFO, a device, a folder).
    explicit FileReplacement(const std::string& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The file to write, open for writing, and its path. Both stay valid
    // until Commit or the end of the object.
    int Descriptor() const { return fd_; }
    const std::string& PartialPath() const { return partial_; }
    // The file that is replaced: the target, or where its links lead.
    const std::string& Target() const { return target_; }

    // Commits the data to the disk and renames the partial copy over the
    // target. Raises the target's RuntimeError when that fails; the partial
    // copy is then deleted.
    void Commit();

  private:
    void Abandon() noexcept;

    std::string target_;
    std::string partial_;
    int fd_ = -1;
    RemovedOnSignal named_;
};

// Copies `source` to `target`, replacing the target through a
// FileReplacement, so the old target survives a failed copy. Copying a
// file onto itself leaves it untouched. The file system copies the bytes
// where it can (a clone, else copy_file_range); otherwise they go through a
// buffer.
void CopyFile(const std::string& source, const std::string& target);
// Writes `content` as the whole of `target` through a FileReplacement, so
// that a failed write leaves the old target as it was. Raises as
// FileReplacement does, and 61 when the disk is full.
void WriteWholeFile(const std::string& target, std::string_view content);
// Deletes the file; raises 53 when it is missing, 75 for a directory.
void DeleteFile(const std::string& path);

// True when `a` and `b` are one path once their symbolic links, "." and ".."
// are resolved; false when either cannot be resolved (a missing file). A
// hard link is a path of its own.
bool SamePath(const std::string& a, const std::string& b);

}  // namespace platform
