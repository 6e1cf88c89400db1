// How the C library's allocator keeps large blocks.
#pragma once

#include <cstddef>

namespace platform {

// From here on, for the whole process, every block of kLargeBlock bytes
// and more is a mapping of its own, given back to the system when it is
// freed. glibc's malloc otherwise raises the size from which it maps
// blocks each time a mapped block is freed, up to 32 MB: large blocks that
// threads hand to each other (the scans of a search read ahead) then stay
// in the threads' arenas once freed, and the process grows far past what
// it holds.
constexpr size_t kLargeBlock = size_t{4} << 20;
void MapLargeBlocksApart();

}  // namespace platform
