/*
 * Turns the members of a catalog file into export rows and feeds them to a sink. ExportCatalogFile
 * walks the file once, and for each member CatalogMemberRow builds a row that goes straight to the
 * sink, so no list of rows is gathered here.
 */
#include "arklist/catalog_export/catalog_rows.h"

#include "arklist/engine/shown/member_text.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/text_decode.h"

MemberRow CatalogMemberRow(const CatalogMember& member, std::string_view catalogPath,
                           platform::CodePage page) {
    const CentralHeader& h = member.header;
    MemberRow row;
    row.name = DecodedMemberName(h, member.storedName, member.extraFields, page);
    row.nameBytes.assign(member.storedName);
    std::string archiveBytes;
    archiveBytes.reserve(member.archiveDir.size() + member.archiveName.size());
    archiveBytes.append(member.archiveDir).append(member.archiveName);
    row.archivePath = platform::DecodePath(archiveBytes);
    // The raw bytes are kept only when decoding changed the path; otherwise archivePathBytes stays
    // empty and archivePath already holds them.
    if (row.archivePath != archiveBytes) row.archivePathBytes = std::move(archiveBytes);
    row.size = member.extraFields.sizes.uncompressed;
    row.compressedSize = member.extraFields.sizes.compressed;
    row.crc32 = h.crc32;
    row.method = h.method;
    row.methodName = MethodName(h.method, member.extraFields.aes);
    row.dosDate = h.modDate;
    row.dosTime = h.modTime;
    row.flags = h.flags;
    row.comment = DecodedMemberComment(h, member.comment, member.extraFields, page);
    row.catalogPath.assign(catalogPath);
    return row;
}

CatalogMembersResult ExportCatalogFile(const std::string& catalogPath, MemberSink& sink,
                                       platform::CodePage page,
                                       const std::function<void(uint64_t)>& progress) {
    // Opened before the catalog begins: a file that cannot be opened leaves
    // the sink between catalogs, ready for the next one.
    FileSource file(catalogPath);
    sink.BeginCatalog(catalogPath);
    uint64_t count = 0;
    const CatalogMembersResult result =
        ForEachCatalogMember(file, [&](const CatalogMember& member) {
            sink.Add(CatalogMemberRow(member, catalogPath, page));
            ++count;
            // With 5000 members this reports once, at 4096; the full count comes with the result.
            // The callback may throw to stop the export: the exception then passes EndCatalog by,
            // and the catalog is not completed in the sink.
            if (progress && (count % 4096) == 0) progress(count);
            return true;
        });
    sink.EndCatalog();
    return result;
}
