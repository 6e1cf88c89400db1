/*
 * Copies one member of a member table, with the path of its archive, into a row for export.
 */
#include "arklist/cli/member_rows.h"

#include "arklist/engine/zip/zip_reader.h"

MemberRow MemberRowOf(const MemberTable& table, uint32_t m, const std::string& catalogPath) {
    MemberRow row;
    row.name = std::string(table.Name(m));
    if (table.HasStoredNames()) row.nameBytes = std::string(table.StoredName(m));
    const uint32_t archive = table.ArchiveOf(m);
    row.archivePath = std::string(table.ArchivePath(archive));
    // The stored path goes into the row only where it differs from the path shown, so an empty
    // archivePathBytes means that both are the same.
    const std::string_view stored = table.StoredArchivePath(archive);
    if (stored != row.archivePath) row.archivePathBytes = std::string(stored);
    row.size = table.SizeOf(m);
    row.compressedSize = table.CompressedSizeOf(m);
    row.crc32 = table.CrcOf(m);
    row.method = table.MethodOf(m);
    row.methodName = table.MethodNameOf(m);
    row.dosDate = table.DosDateOf(m);
    row.dosTime = table.DosTimeOf(m);
    row.flags = table.FlagsOf(m);
    row.comment = std::string(table.CommentOf(m));
    row.catalogPath = catalogPath;
    return row;
}
