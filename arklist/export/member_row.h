// One archive member with every field the catalog keeps for it, as plain
// values: the unit that every export format writes and every database
// search gives back.
#pragma once

#include <cstdint>
#include <string>

// General purpose bit flags of a ZIP header that an export names.
inline constexpr uint16_t kFlagEncrypted = 0x0001;       // bit 0
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;  // bit 3
inline constexpr uint16_t kFlagUtf8 = 0x0800;            // bit 11

struct MemberRow {
    // The full stored name with its folders, decoded to UTF-8, and the
    // stored bytes exactly as the header holds them (zero bytes included).
    std::string name;
    std::string nameBytes;

    // The archive's path as shown (UTF-8). `archivePathBytes` holds the
    // path's bytes as the catalog stores them only where they differ from
    // `archivePath`; it is empty otherwise.
    std::string archivePath;
    std::string archivePathBytes;

    uint64_t size = 0;            // uncompressed, the ZIP64 value where there is one
    uint64_t compressedSize = 0;  // likewise
    uint32_t crc32 = 0;
    uint16_t method = 0;     // compression method number
    std::string methodName;  // its text, as MethodName gives it
    uint16_t dosDate = 0;    // last mod file date and time, packed MS-DOS form, as stored
    uint16_t dosTime = 0;
    uint16_t flags = 0;  // the general purpose bit flag, raw

    std::string comment;         // the member's comment, decoded; may be empty
    std::string archiveComment;  // the archive's comment where the catalog has it; may be empty
    std::string catalogPath;     // the catalog file this member was read from

    bool encrypted() const { return (flags & kFlagEncrypted) != 0; }
    bool dataDescriptor() const { return (flags & kFlagDataDescriptor) != 0; }
    bool utf8() const { return (flags & kFlagUtf8) != 0; }

    bool operator==(const MemberRow&) const = default;
};
