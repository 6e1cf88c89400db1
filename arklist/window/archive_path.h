// The archive an element belongs to, read from the catalog data file, and
// its deletion.
#pragma once

#include <cstdint>
#include <string>

struct ArchiveRecord;
struct Program;

namespace window {

// Reads the archive record at 1-based `archivePos` of `dataFile` (signature,
// path header, directory, file name) into `record`, as ArchiveRecordAt does.
// File errors go through FileErrorAction; false when the user gave up.
bool ReadArchiveRecord(Program& p, const std::string& dataFile, int32_t archivePos,
                       ArchiveRecord& record);

// Deletes the archive `path`; file errors go through FileErrorAction.
// False when the user gave up.
bool DeleteArchive(Program& p, const std::string& path);

}  // namespace window
