/*
 * Reads a path record in two steps: a head of fixed size, whose header gives the lengths of both
 * texts, then that many bytes right behind it.
 */
#include "arklist/engine/archive_record.h"

#include "arklist/engine/byte_cursor.h"
#include "arklist/engine/zip_format.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"

std::string ArchivePathAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                          int32_t archivePos) {
    char head[SIG_LENGTH + PATH_HEADER_LENGTH] = {};
    const uint64_t at = static_cast<uint64_t>(archivePos);
    const size_t got =
        platform::RunUnderErrorPath(errors, [&] { return file.Read(at, head, sizeof head); });
    ByteCursor cursor(head, got);
    cursor.skip(SIG_LENGTH);
    const PathHeader header = ReadPathHeader(cursor);
    std::string text(size_t{header.dirLength} + header.nameLength, '\0');
    const size_t length = platform::RunUnderErrorPath(
        errors, [&] { return file.Read(at + sizeof head, text.data(), text.size()); });
    // After a short read this drops the unused zero fill, so the result holds only bytes from the
    // file.
    text.resize(length);
    return text;
}
