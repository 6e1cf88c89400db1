// Reading back the member's size from the copied central record that an
// element's centralPos names in the catalog data file.
#pragma once

#include <cstdint>

namespace platform {
class BinaryFile;
struct ErrorPath;
}  // namespace platform

// The uncompressed size of the member whose central record (signature,
// 42-byte header, name, extra field, comment) stands at 1-based
// `centralPos` >= 1 of the open catalog data file `file`: the header's 32
// bits, or the ZIP64 extra field's 64 bits where the header marks the size
// (SizesOf). The name and extra field are read only for a marked size. Each
// read is one statement under `errors`: retried, or platform::GaveUp
// thrown. Missing bytes read as zero or empty.
uint64_t MemberSizeAt(const platform::ErrorPath& errors, platform::BinaryFile& file,
                      int32_t centralPos);
