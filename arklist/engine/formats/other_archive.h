// The archives of other formats than ZIP (7z, RAR, tar, ISO 9660, CAB,
// LHA, cpio, xar), listed through libarchive. Each member becomes a central
// directory record as a ZIP member's is, with the container field
// (zip_format.h, docs/catalog-format.md), so that everything that reads a
// catalog reads them unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "arklist/engine/formats/archive_types.h"
#include "arklist/engine/zip/zip_reader.h"

struct Program;

// What libarchive gives of one member.
struct OtherMember {
    std::string name;  // UTF-8; a folder's ends in "/"
    uint64_t size = 0;
    int64_t mtime = 0;  // seconds since 1970; 0 when the format has no time
    bool hasTime = false;
    bool encrypted = false;
    uint32_t mode = 0;  // the Unix mode, 0 when the format has none
};

// The central record that stands for `m` of an archive in `format`: the
// name as UTF-8 (general purpose bit 11), the sizes (ZIP64 beyond 32 bits),
// the local DOS time, CRC-32 0 and marked as not known, the method that
// the format's compression maps to (OtherMethod) and the container field.
std::string OtherCentralRecord(const OtherMember& m, OtherFormat format);

// The ZIP method a member of `format` is recorded with: stored for the
// formats that keep their members' bytes as they are (tar, cpio, ISO 9660),
// the filter's method for a compressed tar, and METHOD_NOT_KNOWN where
// libarchive does not say how a member is compressed.
uint16_t OtherMethod(OtherFormat format);
constexpr uint16_t METHOD_NOT_KNOWN = 0xFFFF;

// Reads the archive `dir` + `name` as `format`, as ReadSearchedArchive
// reads a ZIP archive: the archive record, then one element and one copied
// record (into `copyTo`, the search's catalog) per member, the store's count shown, a yield and the
// stop test at every member. Only headers are read where the format allows it (the data is skipped
// by seeking); a compressed tar is decompressed whole, with the progress bar showing how much of
// the file is read and a stop honoured at every read. A file this user may not read gives
// WalkEnd::Unreadable; an archive libarchive cannot read on gives WalkEnd::BadRecord with
// ScanDefect::NotReadable and libarchive's reason in `detail` (the members
// before it stay), and no message box: it goes into the scan report.
ZipReadResult ReadOtherArchive(Program& p, const std::string& dir, const std::string& name,
                               OtherFormat format, CatalogWriter& copyTo);

// The same over any source, for the tests and the fuzz target. A read
// error of the source is not asked about: it ends the list as libarchive's
// own errors do, with its text as the reason.
ZipReadResult ReadOtherArchiveFrom(Program& p, ByteSource& source, const std::string& dir,
                                   const std::string& name, OtherFormat format,
                                   CatalogWriter& copyTo);

// The format that the first bytes of a file (`head`, at least 32774 of them
// where there are) show, among those libarchive reads here; nullopt for a
// ZIP archive or anything else.
std::optional<OtherFormat> SniffOtherFormat(std::string_view head);
constexpr size_t SNIFF_LENGTH = 32774;
