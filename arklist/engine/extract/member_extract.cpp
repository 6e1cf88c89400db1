/*
 * Walks an archive with libarchive and writes the requested members below one target folder,
 * working from open folder descriptors instead of full paths. ExtractMembers pairs archive entries
 * with requests and hands each pair to ExtractEntry, which checks the path, opens the parent
 * folder and then makes a folder, a link or a file. Files and links are made under a temporary
 * name and get their final one in PutInPlace. Faults come back as ExtractOutcome values, so one
 * refused member does not stop the others; an archive or target folder that cannot be opened ends
 * the run for all requests still open.
 */
#include "arklist/engine/extract/member_extract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include "arklist/platform/system_calls.h"

namespace {

using platform::Sys;

// A descriptor closed on every way out.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        // A negative value means that no descriptor is held, as after a failed open or a move.
        if (fd_ >= 0) Sys().Close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to `other`, whose destructor closes it. In
    // OpenParentFolder this closes each folder once the one below it is open.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// The name stays empty here; ExtractMembers fills it in from the request.
ExtractOutcome Fault(ExtractFault fault, std::string detail = {}) {
    return {.name = {}, .fault = fault, .detail = std::move(detail)};
}

// Reads errno, so it must run before any other call that can change it. As an argument to `failed`
// in WriteFile it is evaluated before the unlink there.
std::string SystemError() { return std::strerror(errno); }

// Opens (making it where missing) each folder of `parts` but the last,
// below `root`, never following a link: a link that an archive made cannot
// carry a later member outside.
ExtractOutcome OpenParentFolder(int root, std::span<const std::string> parts, Fd& parent) {
    // A duplicate, so that closing `at` leaves the caller's `root` open for the next member. For a
    // name of one part the loop does not run and this duplicate is the parent.
    Fd at(dup(root));
    if (at.get() < 0) return Fault(ExtractFault::WriteFailed, SystemError());
    // For a/b/c.txt this makes and opens a, then b inside it; c.txt is left to the caller.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // EEXIST is no failure yet: the open below finds out whether the thing that is there is a
        // real folder.
        if (Sys().MkdirAt(at.get(), parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
            return Fault(ExtractFault::WriteFailed, SystemError());
        }
        Fd next(Sys().OpenAt(at.get(), parts[i].c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
        if (next.get() < 0) {
            // A link or a plain file standing where a folder is needed gives one of these two
            // codes, and both are reported as ThroughLink.
            if (errno == ELOOP || errno == ENOTDIR) return Fault(ExtractFault::ThroughLink);
            return Fault(ExtractFault::WriteFailed, SystemError());
        }
        at = std::move(next);
    }
    parent = std::move(at);
    return {};
}

// Looks at the entry itself, so a link whose target is missing still counts as existing.
bool Exists(int folder, const std::string& name) {
    struct stat st;
    return Sys().FStatAt(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A name for a temporary in `folder` that no file has; the file is made
// with it (O_EXCL), only its owner may read it until it is complete.
Fd MakeTemporary(int folder, std::string& name) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char text[40];
        std::snprintf(text, sizeof text, ".arklist-%016llx.part",
                      static_cast<unsigned long long>(random()));
        Fd fd(
            Sys().OpenAt(folder, text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // Only a name already taken is worth another try. Any other error returns at once with a
        // negative descriptor, and errno still tells the caller why.
        if (fd.get() >= 0 || errno != EEXIST) {
            name = text;
            return fd;
        }
    }
    // The caller turns errno into the outcome's detail, so it has to hold a meaningful code here
    // too.
    errno = EEXIST;
    return Fd();
}

// Puts the finished temporary in place of `leaf`; without `overwrite` an
// entry that appeared meanwhile is kept.
ExtractOutcome PutInPlace(int folder, const std::string& temp, const std::string& leaf,
                          bool overwrite) {
    // With RENAME_NOREPLACE the check and the rename are one step in the kernel, so an entry made
    // after ExtractEntry's own Exists check is not lost.
    const unsigned flags = overwrite ? 0 : RENAME_NOREPLACE;
    if (Sys().RenameAt2(folder, temp.c_str(), folder, leaf.c_str(), flags) == 0) return {};
    // Saved first, because the unlink below may change errno.
    const int error = errno;
    Sys().UnlinkAt(folder, temp.c_str(), 0);
    if (error == EEXIST) return Fault(ExtractFault::Exists);
    return Fault(ExtractFault::WriteFailed, std::strerror(error));
}

// The system has no call that only reads the mask, so it is set to 0 and put back at once.
mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// libarchive returns null when it has recorded no message, and a std::string must not be built
// from null.
std::string ArchiveError(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown error";
}

// Copies the current entry's data into a temporary, checks it, sets mode and time, and renames it
// to `leaf`. Once the temporary exists, each return goes through `failed`, which removes it, or
// through PutInPlace, which renames or removes it. A new early return must keep to this, or a
// .part file stays behind.
ExtractOutcome WriteFile(archive* a, archive_entry* entry, const ExtractRequest& request,
                         int folder, const std::string& leaf, const ExtractOptions& options) {
    std::string temp;
    const Fd out = MakeTemporary(folder, temp);
    if (out.get() < 0) return Fault(ExtractFault::WriteFailed, SystemError());
    const auto failed = [&](ExtractFault fault, std::string detail) {
        Sys().UnlinkAt(folder, temp.c_str(), 0);
        return Fault(fault, std::move(detail));
    };
    uLong crc = crc32(0, nullptr, 0);
    const void* block;
    size_t size;
    la_int64_t offset;
    // The position reached in the output, holes included; it is compared with each block's offset
    // to find gaps.
    la_int64_t written = 0;
    static const char kZeros[4096] = {};
    for (;;) {
        const int r = archive_read_data_block(a, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        // A warning ends the member as well, because its data may then be incomplete or wrong.
        if (r < ARCHIVE_OK || r == ARCHIVE_WARN) {
            const std::string why = ArchiveError(a);
            // libarchive gives the cause only as text, so the fault is chosen by searching it. CRC
            // is looked for first: an encrypted member whose message names the CRC is reported as
            // CrcMismatch, not as BadPassphrase.
            if (why.find("CRC") != std::string::npos) return failed(ExtractFault::CrcMismatch, why);
            // The first letters are left off so that both Passphrase and passphrase match, and
            // both Decrypt and decrypt.
            if (archive_entry_is_encrypted(entry) && (why.find("assphrase") != std::string::npos ||
                                                      why.find("ecrypt") != std::string::npos)) {
                return failed(ExtractFault::BadPassphrase, why);
            }
            return failed(ExtractFault::DataError, why);
        }
        // A sparse hole is zeros in the file and in the CRC-32.
        while (written < offset) {
            // A gap of 10000 bytes is filled by writes of 4096, 4096 and 1808. An empty block
            // whose offset lies past `written` gets its gap filled in the same way, which covers a
            // hole at the end of the file.
            const size_t n =
                static_cast<size_t>(std::min<la_int64_t>(offset - written, sizeof kZeros));
            if (Sys().Write(out.get(), kZeros, n) != static_cast<ssize_t>(n)) {
                return failed(ExtractFault::WriteFailed, SystemError());
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(kZeros), static_cast<uInt>(n));
            written += static_cast<la_int64_t>(n);
        }
        const char* bytes = static_cast<const char*>(block);
        // A write may take fewer bytes than it was given, so the rest is offered again until the
        // block is done.
        for (size_t done = 0; done < size;) {
            const ssize_t n = Sys().Write(out.get(), bytes + done, size - done);
            if (n <= 0) return failed(ExtractFault::WriteFailed, SystemError());
            done += static_cast<size_t>(n);
        }
        // zlib takes an empty block with no address as asking for the
        // initial value.
        if (size > 0) crc = crc32_z(crc, static_cast<const Bytef*>(block), size);
        written += static_cast<la_int64_t>(size);
    }
    // The catalog's CRC-32 also tells a member changed since the search.
    if (request.crc32 && *request.crc32 != static_cast<uint32_t>(crc)) {
        // Without a CRC-32 in the request this comparison is skipped, and only libarchive's own
        // checks apply.
        char why[64];
        std::snprintf(why, sizeof why, "CRC-32 %08X where the catalog has %08X",
                      static_cast<unsigned>(crc), *request.crc32);
        return failed(ExtractFault::CrcMismatch, why);
    }
    // Only the nine permission bits are kept, so set-user-ID and the like are dropped. An entry
    // with none of them set gets 0666, since mode 0 would leave a file nobody could open normally.
    // With a umask of 022, 0666 becomes 0644 and 0755 stays as it is.
    const mode_t mode = archive_entry_perm(entry) & 0777 ? archive_entry_perm(entry) & 0777 : 0666;
    Sys().FChmod(out.get(), mode & ~Umask());
    if (archive_entry_mtime_is_set(entry)) {
        // The access time is left alone. The times are set after the last write, because a write
        // would move the modification time to the present.
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
        Sys().FutimeNs(out.get(), times);
    }
    // Flushed before the rename, so that the final name is not given to data the disk has yet to
    // accept; a late write error still shows up here, while the temporary can be removed.
    if (Sys().FSync(out.get()) != 0) return failed(ExtractFault::WriteFailed, SystemError());
    return PutInPlace(folder, temp, leaf, options.overwrite);
}

ExtractOutcome WriteLink(archive_entry* entry, std::span<const std::string> parts, int folder,
                         const std::string& leaf, const ExtractOptions& options) {
    const char* target = archive_entry_symlink(entry);
    // The target is judged from the link's own place below the folder, and a refused target is
    // returned as the detail. An entry without a target is refused too.
    if (!target || !LinkStaysInside(parts, target)) {
        return Fault(ExtractFault::LinkOutside, target ? target : "");
    }
    // Made under a temporary name and renamed, as a file is, so that an
    // existing entry is replaced only when asked.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = ".arklist-link-" + std::to_string(std::random_device()());
        if (Sys().SymlinkAt(target, folder, temp.c_str()) == 0) {
            // A rename moves the link itself and does not touch what it points at.
            return PutInPlace(folder, temp, leaf, options.overwrite);
        }
        if (errno != EEXIST) return Fault(ExtractFault::WriteFailed, SystemError());
    }
    return Fault(ExtractFault::WriteFailed, "no temporary name");
}

// The path and the type are checked before anything is made on disk. The parent folders come next,
// ahead of the checks on the leaf, so a member refused later can leave its folders behind. The
// place written to comes from the request's shown name, not from the entry's own path.
ExtractOutcome ExtractEntry(archive* a, archive_entry* entry, const ExtractRequest& request,
                            int root, const ExtractOptions& options) {
    const std::optional<std::vector<std::string>> parts = SafeMemberPath(request.shownName);
    if (!parts) return Fault(ExtractFault::UnsafePath);
    const mode_t type = archive_entry_filetype(entry);
    // Tested apart from the type, because a hard link entry can carry the type of a regular file.
    if (archive_entry_hardlink(entry) ||
        (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)) {
        return Fault(ExtractFault::NotAFile);
    }
    Fd folder;
    ExtractOutcome opened = OpenParentFolder(root, *parts, folder);
    if (opened.fault != ExtractFault::None) return opened;
    const std::string& leaf = parts->back();
    // A folder that is already there counts as success even without `overwrite`. A link in its
    // place gives ThroughLink and anything else gives Exists, and neither is replaced even with
    // `overwrite`.
    if (type == AE_IFDIR) {
        if (Sys().MkdirAt(folder.get(), leaf.c_str(), 0777) == 0) return {};
        struct stat st;
        if (errno == EEXIST &&
            Sys().FStatAt(folder.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) return {};
            return Fault(S_ISLNK(st.st_mode) ? ExtractFault::ThroughLink : ExtractFault::Exists);
        }
        return Fault(ExtractFault::WriteFailed, SystemError());
    }
    // Saves reading the data of a member that would be refused anyway; PutInPlace decides again at
    // the rename. As this comes before the passphrase check, an encrypted member whose file exists
    // reports Exists.
    if (!options.overwrite && Exists(folder.get(), leaf)) return Fault(ExtractFault::Exists);
    if (archive_entry_is_encrypted(entry) && options.passphrase.empty()) {
        return Fault(ExtractFault::NeedsPassphrase);
    }
    if (type == AE_IFLNK) return WriteLink(entry, *parts, folder.get(), leaf, options);
    return WriteFile(a, entry, request, folder.get(), leaf, options);
}

// Adds a slash only where one is missing: /out/ with the parts a and b gives /out/a/b.
std::string Joined(const std::string& dir, std::span<const std::string> parts) {
    std::string path = dir;
    for (const std::string& part : parts) {
        if (!path.empty() && path.back() != '/') path.push_back('/');
        path += part;
    }
    return path;
}

// libarchive turns a ZIP name's backslashes into slashes.
bool SameName(const char* entry, const std::string& name) {
    if (!entry) return false;
    const std::string_view got(entry);
    if (got.size() != name.size()) return false;
    // The exchange holds in one direction only: the entry a/b matches the wanted a\b, but the
    // entry a\b does not match the wanted a/b.
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != name[i] && !(got[i] == '/' && name[i] == '\\')) return false;
    }
    return true;
}

}  // namespace

const char* ExtractFaultText(ExtractFault fault) {
    switch (fault) {
        case ExtractFault::None:
            return "extracted";
        case ExtractFault::ArchiveUnreadable:
            return "the archive cannot be read";
        case ExtractFault::NotInArchive:
            return "the archive no longer holds this member";
        case ExtractFault::UnsafePath:
            return "refused: its path is absolute or leaves the folder";
        case ExtractFault::ThroughLink:
            return "refused: its path passes through a link or a file";
        case ExtractFault::LinkOutside:
            return "refused: a link that points outside the folder";
        case ExtractFault::Exists:
            return "not overwritten: the file exists";
        case ExtractFault::NeedsPassphrase:
            return "encrypted: a passphrase is needed";
        case ExtractFault::BadPassphrase:
            return "the passphrase is wrong";
        case ExtractFault::CrcMismatch:
            return "its data does not match its CRC-32; nothing was kept";
        case ExtractFault::DataError:
            return "its data cannot be read";
        case ExtractFault::WriteFailed:
            return "cannot be written";
        case ExtractFault::NotAFile:
            return "refused: not a file, a folder or a link";
    }
    // Reached only for a value outside the enumeration. The switch has no default, so compilers
    // can warn when a new fault lacks its text.
    return "";
}

std::optional<std::vector<std::string>> SafeMemberPath(const std::string& name) {
    // A NUL would cut the name short at c_str(), and the file written would not be the one that
    // was checked.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    if (name[0] == '/' || name[0] == '\\') return std::nullopt;
    // "C:" or "C:\..." names a drive wherever the archive was written.
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    // Running up to and including the size lets a name that ends in a slash yield one last empty
    // part, which is dropped below.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        // Refused wherever it stands, even in a/../b, which would stay inside. Only a whole part
        // counts, so ..c is an ordinary name.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    // Callers rely on at least one part: ExtractEntry takes back() as the leaf. A name such as ./
    // has none.
    if (parts.empty()) return std::nullopt;
    return parts;
}

bool LinkStaysInside(std::span<const std::string> linkParts, const std::string& target) {
    if (target.empty() || target[0] == '/') return false;
    // The link's folder is every part but its own name.
    long depth = static_cast<long>(linkParts.size()) - 1;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        if (end == std::string::npos) end = target.size();
        const std::string_view part(target.data() + start, end - start);
        // Depth may never drop below the folder, not even for a moment. For a link at a/l it
        // starts at 1: ../b/c goes 0, 1, 2 and passes, while ../../y goes 0, -1 and is refused.
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// Members are written in the order the archive holds them, not in the order of `wanted`; the index
// into `outcomes` keeps the results in the caller's order.
std::vector<ExtractOutcome> ExtractMembers(const std::string& archivePath,
                                           std::span<const ExtractRequest> wanted,
                                           const ExtractOptions& options) {
    std::vector<ExtractOutcome> outcomes(wanted.size());
    std::vector<bool> done(wanted.size(), false);
    for (size_t i = 0; i < wanted.size(); ++i) outcomes[i].name = wanted[i].shownName;
    // Gives the fault to the requests still open and leaves finished ones as they are, so members
    // extracted before a fatal error keep their success.
    const auto finishAll = [&](ExtractFault fault, const std::string& detail) {
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (done[i]) continue;
            outcomes[i].fault = fault;
            outcomes[i].detail = detail;
        }
        return outcomes;
    };

    const Fd root(Sys().Open(options.targetDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (root.get() < 0) return finishAll(ExtractFault::WriteFailed, SystemError());
    const Fd archiveFile(Sys().Open(archivePath.c_str(), O_RDONLY | O_CLOEXEC, 0));
    if (archiveFile.get() < 0) return finishAll(ExtractFault::ArchiveUnreadable, SystemError());
    // Declared after `archiveFile`, so it is destroyed first and the descriptor stays open as long
    // as libarchive may use it.
    Reader reader(archive_read_new());
    archive* a = reader.get();
    // The seekable reader walks the central directory, which the catalog
    // copied: one member of a large archive costs its own data only.
    archive_read_support_format_zip_seekable(a);
    archive_read_support_filter_all(a);
    if (!options.passphrase.empty()) archive_read_add_passphrase(a, options.passphrase.c_str());
    if (archive_read_open_fd(a, archiveFile.get(), 1 << 16) != ARCHIVE_OK) {
        return finishAll(ExtractFault::ArchiveUnreadable, ArchiveError(a));
    }
    size_t left = wanted.size();
    archive_entry* entry;
    // Stops as soon as every request is served, without walking the rest of the archive.
    while (left > 0) {
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) break;
        // Only a fatal status ends the walk; an entry that came with a warning is still matched
        // and tried.
        if (r == ARCHIVE_FATAL) return finishAll(ExtractFault::ArchiveUnreadable, ArchiveError(a));
        // Either pointer may be null when the name is missing or cannot be converted; SameName
        // then reports no match.
        const char* raw = archive_entry_pathname(entry);
        const char* utf8 = archive_entry_pathname_utf8(entry);
        // When no open request matches, the entry's data is left unread and the next header call
        // passes over it.
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (done[i]) continue;
            if (!SameName(raw, wanted[i].storedName) && !SameName(utf8, wanted[i].shownName)) {
                continue;
            }
            ExtractOutcome outcome = ExtractEntry(a, entry, wanted[i], root.get(), options);
            outcome.name = wanted[i].shownName;
            if (outcome.fault == ExtractFault::None) {
                // The optional holds a value here: ExtractEntry succeeds only after parsing this
                // same name.
                outcome.detail = Joined(options.targetDir, *SafeMemberPath(wanted[i].shownName));
            }
            outcomes[i] = std::move(outcome);
            done[i] = true;
            --left;
            // An entry's data is read once: a second request of the same
            // name waits for the archive's next entry of that name.
            break;
        }
    }
    // Whatever is still open matched no entry. If all requests were served, this only returns the
    // outcomes.
    return finishAll(ExtractFault::NotInArchive, "");
}
