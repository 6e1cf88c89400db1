/*
 * Walks the records of a catalog and adds each member to a table, with its texts decoded for
 * display or exactly, as the caller chose. The walk can end at the catalog's end, at a record it
 * cannot follow, at a stop request or when a file error is given up; the flags of the result tell
 * these apart. In each case the table is built from the members read so far. Reading by path first
 * opens the file under the same error path.
 */
#include "arklist/engine/find/read_member_table.h"

#include <memory>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/member_text.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/text_decode.h"

MemberTableRead ReadMemberTable(ByteSource& catalog, const MemberTableReading& how,
                                const platform::ErrorPath& errors) {
    MemberTableBuilder builder(how.keepStoredNames);
    MemberTableRead read;
    // The archive of the members that follow, added to the table at its
    // first member: a catalog names each archive once, before its members.
    int32_t archivePos = -1;
    uint32_t archive = 0;
    // No percentage equals -1, so the first member reports its progress even at 0.
    int percent = -1;
    try {
        const uint64_t length = how.progress ? catalog.Length() : 0;
        const CatalogMembersResult result = ForEachCatalogMember(
            catalog,
            [&](const CatalogMember& m) {
                // Returning false ends the walk before this member is added.
                if (how.stop.stop_requested()) return false;
                if (how.progress) {
                    // Position 300 of 1200 gives 25. The position is widened to 64 bits before the
                    // multiplication, and a length of 0 gives 100 instead of a division by zero.
                    const int now =
                        length == 0
                            ? 100
                            : static_cast<int>(static_cast<uint64_t>(m.centralPos) * 100 / length);
                    // The new value is stored and reported in one step, so members within the same
                    // percent cause no further call.
                    if (now != percent) how.progress(percent = now);
                }
                if (m.archivePos != archivePos) {
                    archivePos = m.archivePos;
                    std::string path(m.archiveDir);
                    path += m.archiveName;
                    archive = builder.AddArchive(
                        how.exactTexts ? platform::DecodePath(path) : DisplayPath(path), path);
                }
                MemberFields f;
                f.size = m.extraFields.sizes.uncompressed;
                f.compressedSize = m.extraFields.sizes.compressed;
                f.crc32 = m.header.crc32;
                f.method = m.header.method;
                f.flags = m.header.flags;
                f.dosDate = m.header.modDate;
                f.dosTime = m.header.modTime;
                f.catalogPos = static_cast<uint64_t>(m.centralPos);
                f.aes = m.extraFields.aes;
                // A record without a container field counts as having its CRC-32 recorded.
                f.crcRecorded = !(m.extraFields.container &&
                                  (m.extraFields.container->flags & CONTAINER_CRC_UNKNOWN));
                const auto name = how.exactTexts ? DecodedMemberName : ShownMemberName;
                const auto comment = how.exactTexts ? DecodedMemberComment : ShownMemberComment;
                // An empty comment skips decoding and stays empty, so AddMember makes no entry for
                // it. The decoded comment is a temporary that lives until this call returns.
                builder.AddMember(archive, name(m.header, m.storedName, m.extraFields, how.page), f,
                                  m.comment.empty()
                                      ? std::string()
                                      : comment(m.header, m.comment, m.extraFields, how.page),
                                  m.storedName);
                return true;
            },
            &errors);
        // The end record, or the data's end after whole records, ends a
        // catalog as its load ends it; a record the walk cannot follow
        // ends it early.
        read.cancelled = result.stopped;
        // A cancelled read is incomplete even though no bad record ended it.
        read.complete = result.end != ScanStep::Kind::Bad && !read.cancelled;
        read.defect = result.defect;
        read.defectPosition = result.defectPosition;
    } catch (const platform::GaveUp&) {
        // The exception leaves no result to take the flags from, so they are set here.
        read.complete = false;
        read.gaveUp = true;
    }
    read.table = builder.Build(how.threads);
    return read;
}

MemberTableRead ReadMemberTableOf(const std::string& path, const MemberTableReading& how,
                                  const platform::ErrorPath& errors) {
    std::unique_ptr<FileSource> file;
    try {
        // The pointer is declared outside the lambda, so the source made in it lives on for the
        // read below.
        platform::RunUnderErrorPath(errors, [&] { file = std::make_unique<FileSource>(path); });
    } catch (const platform::GaveUp&) {
        // The file never opened, so the table stays empty.
        MemberTableRead none;
        none.complete = false;
        none.gaveUp = true;
        return none;
    }
    // Outside the try block: ReadMemberTable catches GaveUp itself and keeps the members already
    // read.
    return ReadMemberTable(*file, how, errors);
}
