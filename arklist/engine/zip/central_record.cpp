/*
 * Finds a member's size in at most two reads, since the lengths of the name and extra field are
 * known only once the fixed header is decoded.
 */
#include "arklist/engine/zip/central_record.h"

#include <string>

#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"

uint64_t MemberSizeAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                      int32_t centralPos) {
    char head[SIG_LENGTH + CENTRAL_HEADER_LENGTH] = {};
    const uint64_t at = static_cast<uint64_t>(centralPos);
    const size_t got =
        platform::RunUnderErrorPath(errors, [&] { return file.Read(at, head, sizeof head); });
    // Covers the bytes actually read, not the whole buffer, so a record cut short by the end of
    // the file is noticed by the cursor.
    ByteCursor cursor(head, got);
    cursor.skip(SIG_LENGTH);
    const CentralHeader header = ReadCentralHeader(cursor);
    if (header.uncompressedSize != ZIP64_SIZE_MARK) return header.uncompressedSize;
    std::string variable(size_t{header.nameLength} + header.extraLength, '\0');
    const size_t length = platform::RunUnderErrorPath(
        errors, [&] { return file.Read(at + sizeof head, variable.data(), variable.size()); });
    ByteCursor fields(variable.data(), length);
    // The name is read only to get past it: the extra field follows directly behind.
    fields.skip(header.nameLength);
    return SizesOf(header, fields.bytes(header.extraLength)).uncompressed;
}
