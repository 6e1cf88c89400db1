// Reading back the records that an element's positions name in the catalog
// data file: the archive record at its archivePos and the size kept in the
// member's central record at its centralPos.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class BinaryFile;
struct ErrorPath;
}  // namespace platform

// Directory and file name, as bytes, of the archive record at 1-based
// `archivePos` of the open catalog data file `file` (signature, path header,
// the two texts). Each read is one statement under `errors`: retried, or
// platform::GaveUp thrown. A record cut short gives what is there.
std::string ArchivePathAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                          int32_t archivePos);

// The uncompressed size of the member whose central record (signature,
// 42-byte header, name, extra field, comment) stands at 1-based
// `centralPos` >= 1 of `file`: the header's 32 bits, or the ZIP64 extra
// field's 64 bits where the header marks the size (SizesOf). Reads as
// ArchivePathAt does; the name and extra field are read only for a marked
// size, and missing bytes read as zero or empty.
uint64_t MemberSizeAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                      int32_t centralPos);
