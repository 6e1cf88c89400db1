// The records of ZIP archives and of catalog files, as the reader and the
// catalog writer see them. Signatures are the four bytes "PK", x, y read as
// one little-endian 32-bit value; header lengths count the fixed body after
// the signature. Decoders read the fields in the order of the format's
// table through a ByteCursor and leave its ok() false when the body is short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/engine/zip/byte_cursor.h"

constexpr uint32_t SIG_LOCAL = 0x04034B50;     // "PK" 3 4: local file header
constexpr uint32_t SIG_CENTRAL = 0x02014B50;   // "PK" 1 2: central directory file header
constexpr uint32_t SIG_END = 0x06054B50;       // "PK" 5 6: end of central directory record
constexpr uint32_t SIG_ARCHIVE = 0x68674B50;   // "PKgh": catalog record naming one archive
constexpr uint32_t SIG_STARTDIR = 0x66654B50;  // "PKef": catalog record naming the start directory
constexpr uint32_t SIG_END64 = 0x06064B50;     // "PK" 6 6: ZIP64 end of central directory record
constexpr uint32_t SIG_END64_LOCATOR = 0x07064B50;  // "PK" 6 7: ZIP64 end record locator

constexpr size_t SIG_LENGTH = 4;              // every record starts with its 4-byte signature
constexpr size_t LOCAL_HEADER_LENGTH = 26;    // 26 bytes, then name, extra field, member data
constexpr size_t CENTRAL_HEADER_LENGTH = 42;  // 42 bytes, then name, extra field, comment
constexpr size_t END_RECORD_LENGTH = 18;      // 18 bytes, then the archive comment
constexpr size_t PATH_HEADER_LENGTH = 4;      // dirLength, nameLength, then the two texts
constexpr size_t END64_RECORD_LENGTH = 52;    // 52 bytes, then the extensible data sector
constexpr size_t END64_LOCATOR_LENGTH = 16;   // 16 bytes, stands just before the end record

// General purpose bit flags the reader looks at.
constexpr uint16_t GPBF_ENCRYPTED = 0x0001;        // the member's data is encrypted
constexpr uint16_t GPBF_DATA_DESCRIPTOR = 0x0008;  // sizes follow the member data
constexpr uint16_t GPBF_UTF8 = 0x0800;             // name and comment are UTF-8

struct LocalHeader {
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t method;
    uint16_t modTime;
    uint16_t modDate;
    uint32_t crc32;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint16_t nameLength;
    uint16_t extraLength;
};

inline LocalHeader ReadLocalHeader(ByteCursor& c) {
    LocalHeader h{};
    h.versionNeeded = c.u16();
    h.flags = c.u16();
    h.method = c.u16();
    h.modTime = c.u16();
    h.modDate = c.u16();
    h.crc32 = c.u32();
    h.compressedSize = c.u32();
    h.uncompressedSize = c.u32();
    h.nameLength = c.u16();
    h.extraLength = c.u16();
    return h;
}

struct CentralHeader {
    uint16_t versionMadeBy;
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t method;
    uint16_t modTime;
    uint16_t modDate;
    uint32_t crc32;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint16_t nameLength;
    uint16_t extraLength;
    uint16_t commentLength;
    uint16_t diskNumberStart;
    uint16_t internalAttributes;
    uint32_t externalAttributes;
    uint32_t localHeaderOffset;

    // Bytes of the name, extra field and comment after the fixed header.
    uint32_t variableLength() const { return uint32_t{nameLength} + extraLength + commentLength; }
};

inline CentralHeader ReadCentralHeader(ByteCursor& c) {
    CentralHeader h{};
    h.versionMadeBy = c.u16();
    h.versionNeeded = c.u16();
    h.flags = c.u16();
    h.method = c.u16();
    h.modTime = c.u16();
    h.modDate = c.u16();
    h.crc32 = c.u32();
    h.compressedSize = c.u32();
    h.uncompressedSize = c.u32();
    h.nameLength = c.u16();
    h.extraLength = c.u16();
    h.commentLength = c.u16();
    h.diskNumberStart = c.u16();
    h.internalAttributes = c.u16();
    h.externalAttributes = c.u32();
    h.localHeaderOffset = c.u32();
    return h;
}

// The extra field of a record is a run of fields, each a 16-bit tag, a
// 16-bit length and that many bytes of data. The tags the reader looks at:
constexpr uint16_t EXTRA_ZIP64 = 0x0001;            // ZIP64 extended information: 64-bit sizes
constexpr uint16_t EXTRA_UNICODE_COMMENT = 0x6375;  // Info-ZIP Unicode Comment ("uc")
constexpr uint16_t EXTRA_UNICODE_PATH = 0x7075;     // Info-ZIP Unicode Path ("up")
constexpr uint16_t EXTRA_AES = 0x9901;              // WinZip AES encryption
constexpr uint16_t EXTRA_CONTAINER = 0x6B61;  // this program's: a member of another format ("ak")
constexpr size_t EXTRA_FIELD_HEADER_LENGTH = 4;  // tag, length, then the data

// A 32-bit size of 0xFFFFFFFF in a central record means that the ZIP64
// field holds the size; the field lists, as 64-bit values and in this
// order, only the sizes so marked.
constexpr uint32_t ZIP64_SIZE_MARK = 0xFFFFFFFF;

// Both Unicode fields: version (u8, 1), the CRC-32 of the stored name or
// comment the field was made for (u32), then that text in UTF-8.
constexpr uint8_t UNICODE_FIELD_VERSION = 1;
constexpr size_t UNICODE_FIELD_HEADER_LENGTH = 5;

// WinZip's AES encryption: the header's method is 99 and the AES field
// (vendor version, vendor ID "AE", strength, then the method the data was
// compressed with) says how the member was written.
constexpr uint16_t METHOD_AES = 99;
constexpr uint16_t AES_VENDOR_ID = 0x4541;  // "AE", little-endian
constexpr size_t AES_FIELD_LENGTH = 7;

// The container field (docs/catalog-format.md) that the record of a member
// of a 7z, tar, ISO 9660, ... archive carries: version (u8, 1), flags (u8),
// the length of the format's name (u8), then that name ("7z", "tar.gz").
constexpr uint8_t CONTAINER_FIELD_VERSION = 1;
constexpr uint8_t CONTAINER_CRC_UNKNOWN = 0x01;         // the record's CRC-32 is no CRC of the data
constexpr uint8_t CONTAINER_COMPRESSED_UNKNOWN = 0x02;  // nor its compressed size a size

struct ContainerField {
    uint8_t flags;
    std::string_view format;  // a view into the extra field
};

struct AesField {
    uint16_t vendorVersion;  // 1 for AE-1, 2 for AE-2
    uint8_t strength;        // 1, 2, 3: 128, 192, 256-bit keys
    uint16_t method;         // the compression method under the encryption
};

struct MemberSizes {
    uint64_t uncompressed;
    uint64_t compressed;
};

// A Unicode Path or Unicode Comment field of version 1. Whether it belongs
// to the stored text is for the reader of the text to check
// (UnicodeTextFor): a tool that renamed the member may have left it stale.
struct UnicodeField {
    uint32_t storedCrc32;   // of the stored bytes it stands for
    std::string_view utf8;  // a view into the extra field
};

// What the extra field of a central record adds to its header.
struct CentralExtra {
    MemberSizes sizes;  // the header's, or for a size marked 0xFFFFFFFF the
                        // ZIP64 field's; a mark without a value stays
    std::optional<UnicodeField> unicodePath;
    std::optional<UnicodeField> unicodeComment;
    // A field of vendor "AE" long enough for its values.
    std::optional<AesField> aes = std::nullopt;
    std::optional<ContainerField> container = std::nullopt;
};

namespace zip_extra {

inline void ReadZip64Sizes(const CentralHeader& h, ByteCursor& field, MemberSizes& sizes) {
    if (h.uncompressedSize == ZIP64_SIZE_MARK) {
        const uint64_t v = field.u64();
        if (field.ok()) sizes.uncompressed = v;
    }
    if (h.compressedSize == ZIP64_SIZE_MARK) {
        const uint64_t v = field.u64();
        if (field.ok()) sizes.compressed = v;
    }
}

// nullopt for another version or a field too short for its header.
inline std::optional<UnicodeField> ReadUnicodeField(ByteCursor& field) {
    const uint8_t version = field.u8();
    const uint32_t crc = field.u32();
    if (!field.ok() || version != UNICODE_FIELD_VERSION) return std::nullopt;
    return UnicodeField{crc, field.bytes(field.remaining())};
}

// nullopt for another vendor or a field too short for its values.
inline std::optional<AesField> ReadAesField(ByteCursor& field) {
    AesField aes{};
    aes.vendorVersion = field.u16();
    const uint16_t vendor = field.u16();
    aes.strength = field.u8();
    aes.method = field.u16();
    if (!field.ok() || vendor != AES_VENDOR_ID) return std::nullopt;
    return aes;
}

// nullopt for another version or a field too short for its name.
inline std::optional<ContainerField> ReadContainerField(ByteCursor& field) {
    const uint8_t version = field.u8();
    const uint8_t flags = field.u8();
    const uint8_t nameLength = field.u8();
    const std::string_view format = field.bytes(nameLength);
    if (!field.ok() || version != CONTAINER_FIELD_VERSION) return std::nullopt;
    return ContainerField{flags, format};
}

}  // namespace zip_extra

// Walks `extra`, the extra field of the central record with header `h`,
// one case per tag. Only the first field of a tag is read; later ones are
// ignored, as are fields of other tags. The walk ends at a field whose
// length reaches past the end of `extra` (the fields before it count) and
// at fewer than 4 bytes left over.
inline CentralExtra ReadCentralExtra(const CentralHeader& h, std::string_view extra) {
    CentralExtra out{{h.uncompressedSize, h.compressedSize}, std::nullopt, std::nullopt};
    bool zip64Seen = false;
    bool pathSeen = false;
    bool commentSeen = false;
    bool aesSeen = false;
    bool containerSeen = false;
    ByteCursor c(extra);
    while (c.remaining() >= EXTRA_FIELD_HEADER_LENGTH) {
        const uint16_t tag = c.u16();
        const uint16_t length = c.u16();
        ByteCursor field(c.bytes(length));
        if (!c.ok()) break;
        switch (tag) {
            case EXTRA_ZIP64:
                if (!zip64Seen) zip_extra::ReadZip64Sizes(h, field, out.sizes);
                zip64Seen = true;
                break;
            case EXTRA_UNICODE_PATH:
                if (!pathSeen) out.unicodePath = zip_extra::ReadUnicodeField(field);
                pathSeen = true;
                break;
            case EXTRA_UNICODE_COMMENT:
                if (!commentSeen) out.unicodeComment = zip_extra::ReadUnicodeField(field);
                commentSeen = true;
                break;
            case EXTRA_AES:
                if (!aesSeen) out.aes = zip_extra::ReadAesField(field);
                aesSeen = true;
                break;
            case EXTRA_CONTAINER:
                if (!containerSeen) out.container = zip_extra::ReadContainerField(field);
                containerSeen = true;
                break;
            default:
                break;
        }
    }
    return out;
}

// The member's sizes as the format means them (CentralExtra::sizes).
inline MemberSizes SizesOf(const CentralHeader& h, std::string_view extra) {
    return ReadCentralExtra(h, extra).sizes;
}

struct EndRecord {
    uint16_t diskNumber;
    uint16_t centralDisk;
    uint16_t entriesOnDisk;
    uint16_t totalEntries;
    uint32_t centralSize;
    uint32_t centralOffset;
    uint16_t commentLength;
};

inline EndRecord ReadEndRecord(ByteCursor& c) {
    EndRecord e{};
    e.diskNumber = c.u16();
    e.centralDisk = c.u16();
    e.entriesOnDisk = c.u16();
    e.totalEntries = c.u16();
    e.centralSize = c.u32();
    e.centralOffset = c.u32();
    e.commentLength = c.u16();
    return e;
}

// The fields of the ZIP64 locator and end record the reader needs.
struct End64Locator {
    uint32_t end64Disk;
    uint64_t end64Offset;  // 0-based offset of the ZIP64 end record
    uint32_t diskCount;
};

inline End64Locator ReadEnd64Locator(ByteCursor& c) {
    End64Locator l{};
    l.end64Disk = c.u32();
    l.end64Offset = c.u64();
    l.diskCount = c.u32();
    return l;
}

struct End64Record {
    uint64_t recordSize;
    uint16_t versionMadeBy;
    uint16_t versionNeeded;
    uint32_t diskNumber;
    uint32_t centralDisk;
    uint64_t entriesOnDisk;
    uint64_t totalEntries;
    uint64_t centralSize;
    uint64_t centralOffset;  // 0-based offset of the first central record
};

inline End64Record ReadEnd64Record(ByteCursor& c) {
    End64Record e{};
    e.recordSize = c.u64();
    e.versionMadeBy = c.u16();
    e.versionNeeded = c.u16();
    e.diskNumber = c.u32();
    e.centralDisk = c.u32();
    e.entriesOnDisk = c.u64();
    e.totalEntries = c.u64();
    e.centralSize = c.u64();
    e.centralOffset = c.u64();
    return e;
}

// Body of SIG_ARCHIVE and SIG_STARTDIR records.
struct PathHeader {
    uint16_t dirLength;
    uint16_t nameLength;
};

inline PathHeader ReadPathHeader(ByteCursor& c) {
    PathHeader h{};
    h.dirLength = c.u16();
    h.nameLength = c.u16();
    return h;
}

// Appends a SIG_ARCHIVE or SIG_STARTDIR record. Each text must be shorter
// than 64 KiB (a path on this platform is at most 4 KiB).
inline void AppendPathRecord(std::string& out, uint32_t signature, std::string_view dir,
                             std::string_view name) {
    ByteWriter w(out);
    w.u32(signature);
    w.u16(static_cast<uint16_t>(dir.size()));
    w.u16(static_cast<uint16_t>(name.size()));
    w.bytes(dir);
    w.bytes(name);
}

// Appends the catalog's closing end record: no comment, the other fields 0.
inline void AppendEndRecord(std::string& out) {
    ByteWriter w(out);
    w.u32(SIG_END);
    for (size_t i = 0; i < END_RECORD_LENGTH; ++i) w.u8(0);
}
