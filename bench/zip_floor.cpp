// The least work a catalog of a tree of ZIP archives can cost: one process
// walks the tree, opens every *.zip (any case), reads its end record and its
// central directory (one read of the file's tail and, when the directory
// lies before it, one read of the directory) and counts the members. Nothing
// is decompressed, decoded or sorted. It is the floor the whole-command
// timings of bench/ are set against.
//
//   zip_floor [--list] TREE...
//
// Prints "ARCHIVES archives, MEMBERS members" on standard output; with
// --list it prints instead every member's stored name on a line of its own,
// as `zipinfo -1` does, and the totals on standard error. Archives whose end
// record or directory is not sound (and ZIP64 archives, which the catalog
// does not read either) are counted as skipped on standard error.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralRecordSize = 46;
// The end record and the longest archive comment after it.
constexpr size_t kTailSize = kEndRecordSize + 0xFFFF;

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(Get16(p)) | static_cast<uint32_t>(Get16(p + 2)) << 16;
}

// Standard output through one large buffer.
class Output {
  public:
    ~Output() { Flush(); }
    void Line(const unsigned char* text, size_t size) {
        if (buffer_.size() + size + 1 > kFlushAt) Flush();
        buffer_.append(reinterpret_cast<const char*>(text), size);
        buffer_.push_back('\n');
    }
    void Flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // a closed reader: the rest is dropped
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

  private:
    static constexpr size_t kFlushAt = 1 << 20;
    std::string buffer_;
};

struct Totals {
    uint64_t archives = 0;
    uint64_t members = 0;
    uint64_t skipped = 0;
};

class Floor {
  public:
    explicit Floor(bool list) : list_(list), tail_(kTailSize) {}

    void Walk(int parent, const char* name) {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            ::close(fd);
            return;
        }
        while (const dirent* e = ::readdir(dir)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                Walk(fd, n);
            } else if (type == DT_REG && IsZipName(n)) {
                Archive(fd, n);
            }
        }
        ::closedir(dir);
    }

    const Totals& totals() const { return totals_; }
    Output& out() { return out_; }

  private:
    static bool IsZipName(const char* name) {
        const size_t len = std::strlen(name);
        return len >= 4 && name[len - 4] == '.' && (name[len - 3] | 0x20) == 'z' &&
               (name[len - 2] | 0x20) == 'i' && (name[len - 1] | 0x20) == 'p';
    }

    void Archive(int dirFd, const char* name) {
        const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        ++totals_.archives;
        if (!Directory(fd)) ++totals_.skipped;
        ::close(fd);
    }

    // Reads and walks the central directory of the open archive `fd`.
    bool Directory(int fd) {
        struct stat st;
        if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kEndRecordSize)) return false;
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        const size_t tailSize = size < kTailSize ? static_cast<size_t>(size) : kTailSize;
        const uint64_t tailStart = size - tailSize;
        if (!ReadAt(fd, tail_.data(), tailSize, tailStart)) return false;

        // The end record nearest the end whose comment reaches the end exactly.
        const unsigned char* end = nullptr;
        for (size_t at = tailSize - kEndRecordSize + 1; at-- > 0;) {
            const unsigned char* r = tail_.data() + at;
            if (r[0] == 'P' && r[1] == 'K' && r[2] == 5 && r[3] == 6 &&
                at + kEndRecordSize + Get16(r + 20) == tailSize) {
                end = r;
                break;
            }
        }
        if (end == nullptr) return false;
        const uint16_t entries = Get16(end + 10);
        const uint32_t dirSize = Get32(end + 12);
        const uint32_t dirOffset = Get32(end + 16);
        if (entries == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) return false;
        const uint64_t endAt = tailStart + static_cast<uint64_t>(end - tail_.data());
        if (static_cast<uint64_t>(dirOffset) + dirSize > endAt) return false;

        // Small archives lie wholly in the tail already read.
        const unsigned char* dir;
        if (dirOffset >= tailStart) {
            dir = tail_.data() + (dirOffset - tailStart);
        } else {
            if (directory_.size() < dirSize) directory_.resize(dirSize);
            if (!ReadAt(fd, directory_.data(), dirSize, dirOffset)) return false;
            dir = directory_.data();
        }

        size_t at = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            if (at + kCentralRecordSize > dirSize) return false;
            const unsigned char* r = dir + at;
            if (Get32(r) != 0x02014B50) return false;
            const size_t nameSize = Get16(r + 28);
            const size_t recordSize = kCentralRecordSize + nameSize + Get16(r + 30) + Get16(r + 32);
            if (at + recordSize > dirSize) return false;
            if (list_) out_.Line(r + kCentralRecordSize, nameSize);
            ++totals_.members;
            at += recordSize;
        }
        return true;
    }

    static bool ReadAt(int fd, unsigned char* to, size_t size, uint64_t offset) {
        size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pread(fd, to + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool list_;
    std::vector<unsigned char> tail_;
    std::vector<unsigned char> directory_;
    Totals totals_;
    Output out_;
};

}  // namespace

int main(int argc, char** argv) {
    bool list = false;
    std::vector<const char*> trees;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: zip_floor [--list] TREE...\n");
            return 2;
        } else {
            trees.push_back(argv[i]);
        }
    }
    if (trees.empty()) {
        std::fprintf(stderr, "usage: zip_floor [--list] TREE...\n");
        return 2;
    }
    Floor floor(list);
    for (const char* tree : trees) floor.Walk(AT_FDCWD, tree);
    floor.out().Flush();
    const Totals& t = floor.totals();
    std::fprintf(list ? stderr : stdout, "%llu archives, %llu members\n",
                 static_cast<unsigned long long>(t.archives),
                 static_cast<unsigned long long>(t.members));
    if (t.skipped != 0) {
        std::fprintf(stderr,
                     "zip_floor: %llu archives skipped (no sound end record or directory)\n",
                     static_cast<unsigned long long>(t.skipped));
    }
    return 0;
}
