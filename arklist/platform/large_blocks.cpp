/*
 * Fixes malloc's mapping threshold, which also switches off glibc's own adjustment.
 */
#include "arklist/platform/large_blocks.h"

#include <malloc.h>

namespace platform {

void MapLargeBlocksApart() { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlock)); }

}  // namespace platform
