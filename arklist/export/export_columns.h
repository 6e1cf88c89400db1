// The fields of a member in the order the CSV and JSON Lines exports write
// them; the CSV header line and the JSON keys are these names.
#pragma once

#include <array>
#include <string_view>

#include "arklist/export/member_row.h"

inline constexpr std::array<std::string_view, 19> kExportColumns = {
    "name",     // full stored name, decoded
    "archive",  // the archive's path as shown
    "size",     // uncompressed size, decimal, 0 to 2^64-1
    "compressed_size",
    "modified",  // YYYY-MM-DDTHH:MM:SS, local as stored; empty or null when the stamp is invalid
    "crc32",     // eight upper-case hex digits
    "method",    // compression method number
    "method_name",
    "encrypted",        // flag bit 0
    "data_descriptor",  // flag bit 3
    "utf8",             // flag bit 11
    "flags",            // the raw general purpose bit flag, decimal
    "dos_date",         // packed MS-DOS date, decimal
    "dos_time",         // packed MS-DOS time, decimal
    "comment",
    "archive_comment",
    "catalog",      // the catalog file the member came from
    "name_hex",     // the stored name's bytes
    "archive_hex",  // the archive path's stored bytes; empty or null when they are `archive`'s
};

// Hands the fields of `r` to `fields` in the order of kExportColumns, each
// through the call that says what kind of value it is:
//   Text(text)  Number(n)  Stamp(dosDate, dosTime)  Crc(crc)
//   Flag(on)  Hex(bytes)  OptionalHex(bytes, empty when there are none)
template <typename Fields>
void VisitExportFields(const MemberRow& r, Fields& fields) {
    fields.Text(r.name);
    fields.Text(r.archivePath);
    fields.Number(r.size);
    fields.Number(r.compressedSize);
    fields.Stamp(r.dosDate, r.dosTime);
    fields.Crc(r.crc32);
    fields.Number(r.method);
    fields.Text(r.methodName);
    fields.Flag(r.encrypted());
    fields.Flag(r.dataDescriptor());
    fields.Flag(r.utf8());
    fields.Number(r.flags);
    fields.Number(r.dosDate);
    fields.Number(r.dosTime);
    fields.Text(r.comment);
    fields.Text(r.archiveComment);
    fields.Text(r.catalogPath);
    fields.Hex(r.nameBytes);
    fields.OptionalHex(r.archivePathBytes);
}
