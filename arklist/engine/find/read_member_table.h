// The member table of a catalog file (member_table.h): every member with
// every field, read through the catalog read's own scan (catalog_members.h),
// so that its members are exactly the elements a load of the file makes, in
// the file's order, with the same catalog positions. Names, archive paths and comments are shown as
// the list and the pane show them, in the code page given, or decoded alone (exactTexts).
#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "arklist/engine/find/member_table.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/code_page.h"

class ByteSource;
namespace platform {
struct ErrorPath;
}  // namespace platform

struct MemberTableReading {
    platform::CodePage page;
    // Keep each member's stored name beside the shown one (for a writer of
    // the stored bytes).
    bool keepStoredNames = false;
    // Names, comments and archive paths decoded but without the control
    // pictures (DecodedMemberName), as an export writes them.
    bool exactTexts = false;
    // Threads that share the folding of the names.
    unsigned threads = 1;
    // A stop asked for here ends the read at the next member (cancelled).
    std::stop_token stop;
    // Told how much of the file is read, in percent, at each new percentage.
    std::function<void(int percent)> progress;
};

struct MemberTableRead {
    MemberTable table;
    // False when the walk ended before the end record or the end of the
    // file: a record it could not follow, or a read given up on. The table
    // then holds the members before that point, as the load does.
    bool complete = true;
    // A read given up on: its error was shown already, under the error path.
    bool gaveUp = false;
    // Otherwise, of a record the walk could not follow: what is wrong with
    // it and its 1-based position.
    ScanDefect defect = ScanDefect::None;
    uint64_t defectPosition = 0;
    // The read was stopped (MemberTableReading::stop); complete is then false.
    bool cancelled = false;
};

// Reads `catalog` from its first byte. Each read runs under `errors`: retried,
// or given up (the table so far is returned, complete false), or the
// program ended there.
MemberTableRead ReadMemberTable(ByteSource& catalog, const MemberTableReading& how,
                                const platform::ErrorPath& errors);

// The same on the file at `path`, opened for binary reading under `errors`.
MemberTableRead ReadMemberTableOf(const std::string& path, const MemberTableReading& how,
                                  const platform::ErrorPath& errors);
