// Every member of a catalog file with every field its copied central record
// holds, read through the same scan as the search and the catalog read
// (zip_scan.h), for the Find table, the exports and the duplicate contents.
// Nothing is inserted into a store and nothing is shown: the caller decides
// what a member becomes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/engine/zip/zip_scan.h"

class ByteSource;
namespace platform {
struct ErrorPath;
}  // namespace platform

// One member as its catalog record gives it. The views point into the
// reader's buffer and last for the call of the visitor only.
struct CatalogMember {
    uint64_t number = 0;  // 0-based, in catalog order: the catalog store's
                          // record number - 1 after a load in file order
    // The element's positions, as the catalog store's element of this member
    // has them (1-based positions in the catalog file): the Find table
    // selects the element in the main list by them.
    int32_t centralPos = 0;
    int32_t archivePos = 0;  // 0 before any archive record

    // The full stored name with its folders and the member's comment, as
    // bytes (zero bytes included), the raw extra field, and the whole
    // copied record (signature to comment).
    std::string_view storedName;
    std::string_view comment;
    std::string_view extra;
    std::string_view record;
    // The header as stored: flags (encryption bit 0, data descriptor bit 3,
    // UTF-8 bit 11), method, DOS date and time, CRC-32, the 32-bit sizes.
    CentralHeader header{};
    // The sizes as the format means them (ZIP64 values where the header
    // marks them) and the Info-ZIP Unicode Path and Comment fields; whether
    // such a field belongs to the stored text is UnicodeTextFor's to say
    // (member_text.h), and ShownMemberName and ShownMemberComment show them.
    CentralExtra extraFields{};

    // The archive record before the member: its directory (ending in "/")
    // and file name; both empty before any archive record (archivePos is
    // then that of the start-directory record, as the element's is).
    std::string_view archiveDir;
    std::string_view archiveName;
};

// How the read of a catalog file ended.
struct CatalogMembersResult {
    uint64_t members = 0;                      // members visited
    ScanStep::Kind end = ScanStep::Kind::End;  // End, Bad, or Skipped for the end of the data
    ScanDefect defect = ScanDefect::None;      // of a Bad record
    uint64_t defectPosition = 0;               // its 1-based position
    bool stopped = false;                      // the visitor asked to stop
    std::string startDir;                      // of the start-directory record, if any
};

// Calls `visit` for every member of the catalog file `catalog`, in file
// order, until the end record, a record the walk cannot follow, the end of
// the data, or `visit` returning false. Reads as the catalog read of the
// program does (no fallback, no message): the members are exactly the
// elements a load of the file makes, in its order. With `errors`, each read
// runs under that error path (platform::GaveUp passes to the caller);
// without, a source's error passes to the caller.
CatalogMembersResult ForEachCatalogMember(ByteSource& catalog,
                                          const std::function<bool(const CatalogMember&)>& visit,
                                          const platform::ErrorPath* errors = nullptr);

// The same on the catalog file at `path`; raises the platform's run-time
// error when it cannot be opened.
CatalogMembersResult ForEachCatalogMemberOf(const std::string& path,
                                            const std::function<bool(const CatalogMember&)>& visit);
