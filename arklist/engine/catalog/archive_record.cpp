/*
 * Reads an archive record in two steps, because the fixed-size head holds the lengths of the two
 * texts behind it. Short reads are not errors here: a cut head gives an empty record, cut texts
 * give what was read. NamesArchive then compares such a record with an element's name field.
 */
#include "arklist/engine/catalog/archive_record.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"

ArchiveRecord ArchiveRecordAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                              int32_t archivePos) {
    ArchiveRecord record;
    // Position 0 is no record: the binary file would raise "Invalid procedure
    // call" for it.
    if (archivePos < 1) return record;
    char head[SIG_LENGTH + PATH_HEADER_LENGTH] = {};
    const uint64_t at = static_cast<uint64_t>(archivePos);
    const size_t got =
        platform::RunUnderErrorPath(errors, [&] { return file.Read(at, head, sizeof head); });
    // The cursor sees only the bytes really read, so a head cut short makes it fail instead of
    // yielding the zeros of the buffer.
    ByteCursor cursor(head, got);
    const uint32_t signature = cursor.u32();
    const PathHeader header = ReadPathHeader(cursor);
    if (!cursor.ok()) return record;
    record.signature = signature;
    std::string text(size_t{header.dirLength} + header.nameLength, '\0');
    const size_t length = platform::RunUnderErrorPath(
        errors, [&] { return file.Read(at + sizeof head, text.data(), text.size()); });
    text.resize(length);
    // The directory takes its share first. With dirLength 13 and only 9 bytes read, it gets all 9
    // and the name is empty.
    record.dir = text.substr(0, std::min<size_t>(header.dirLength, length));
    record.name = text.substr(record.dir.size());
    return record;
}

std::string ArchivePathAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                          int32_t archivePos) {
    const ArchiveRecord record = ArchiveRecordAt(errors, file, archivePos);
    return record.dir + record.name;
}

bool NamesArchive(const ArchiveRecord& record, const char (&zipName)[12]) {
    // Start-directory records have the same layout, so a matching name alone proves nothing.
    if (record.signature != SIG_ARCHIVE) return false;
    char field[12];
    FillElementText(field, record.name);
    return std::memcmp(field, zipName, sizeof field) == 0;
}
