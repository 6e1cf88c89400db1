// Getting members out of an archive into a folder the user chose, through
// libarchive (which inflates deflate, bzip2, LZMA, xz and Zstandard
// members, and decrypts ZipCrypto and WinZip AES ones).
//
// What an archive says is outside input: a member's path never leaves the
// chosen folder. A name that is absolute, names a drive, holds ".." or a
// NUL is refused; so is a link member whose target is absolute or climbs
// out of the folder, and any member whose path passes through a link
// (also one that an earlier member made). An existing file is replaced only
// when asked to. A file's data goes to a temporary file in its own folder
// and is renamed into place only once it was read whole and its CRC-32
// matched, so that no partial file stays.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One member to take out of an archive, as the catalog records it.
struct ExtractRequest {
    // The name's stored bytes, and the name decoded to UTF-8: the archive
    // is searched for an entry of either.
    std::string storedName;
    std::string shownName;
    // The catalog's CRC-32, where the member has a real one (not AE-2).
    std::optional<uint32_t> crc32;
};

struct ExtractOptions {
    std::string targetDir;
    bool overwrite = false;
    // Empty: an encrypted member is refused with NeedsPassphrase.
    std::string passphrase;
};

enum class ExtractFault {
    None,
    ArchiveUnreadable,  // the archive cannot be opened or its directory read
    NotInArchive,       // the archive no longer holds the member
    UnsafePath,         // absolute, a drive, "..", or empty
    ThroughLink,        // the path passes through a link or a non-folder
    LinkOutside,        // a link member whose target leaves the folder
    Exists,             // the file exists and overwriting was not asked for
    NeedsPassphrase,
    BadPassphrase,
    CrcMismatch,
    DataError,    // the data could not be read or inflated
    WriteFailed,  // the target folder refused the file
    NotAFile,     // a device, a FIFO or a hard link
};

struct ExtractOutcome {
    // The request's shown name.
    std::string name;
    ExtractFault fault = ExtractFault::None;
    // The path written (on success), or what libarchive or the system said.
    std::string detail;
};

// What a fault means, for a message: "its path leaves the folder", ...
const char* ExtractFaultText(ExtractFault fault);

// Takes each of `wanted` out of the archive at `archivePath` into
// options.targetDir (which must exist), keeping its full path below it.
// One outcome per request, in the order of `wanted`.
std::vector<ExtractOutcome> ExtractMembers(const std::string& archivePath,
                                           std::span<const ExtractRequest> wanted,
                                           const ExtractOptions& options);

// The parts of a member's name below the target folder, or nullopt when
// the name is not safe to write there (UnsafePath). A backslash separates
// parts as a slash does; "." and empty parts are dropped.
std::optional<std::vector<std::string>> SafeMemberPath(const std::string& name);

// Whether a link at `linkParts` (its path below the folder) that points at
// `target` stays inside the folder.
bool LinkStaysInside(std::span<const std::string> linkParts, const std::string& target);
