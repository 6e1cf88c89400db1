// Reading back the archive record that an element's archivePos names.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class BinaryFile;
struct ErrorPath;
}  // namespace platform

// The record at an element's archivePos, as its bytes give it.
struct ArchiveRecord {
    uint32_t signature = 0;  // SIG_ARCHIVE for an archive record; 0 when cut short
    std::string dir;         // the directory text, as bytes
    std::string name;        // the file name, as bytes
};

// The record at 1-based `archivePos` of the open catalog data file `file`
// (signature, path header, the two texts). Each read is one statement under
// `errors`: retried, or platform::GaveUp thrown. A record cut short gives
// what is there; a position before the file (0: an element read from a ZIP
// archive opened as a catalog) gives an empty record.
ArchiveRecord ArchiveRecordAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                              int32_t archivePos);

// Directory and file name of the record at `archivePos`, as ArchiveRecordAt
// reads it.
std::string ArchivePathAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                          int32_t archivePos);

// True when `record` is an archive record whose file name is the archive
// name `zipName` of an element, as its 12-byte field holds it: the name's
// first 12 bytes, padded with blanks.
bool NamesArchive(const ArchiveRecord& record, const char (&zipName)[12]);
