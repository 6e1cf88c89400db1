// Reading back the archive record that an element's archivePos names.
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
