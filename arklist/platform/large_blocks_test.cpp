#include "arklist/platform/large_blocks.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

size_t MappedBytes() { return mallinfo2().hblkhd; }

// Keeps the compiler from leaving out a block that nothing reads.
void* volatile gBlock = nullptr;

// A block of `size` bytes, touched; whether malloc mapped it on its own.
bool Mapped(size_t size) {
    const size_t before = MappedBytes();
    gBlock = std::malloc(size);
    std::memset(gBlock, 1, size);
    const bool mapped = MappedBytes() >= before + size;
    std::free(gBlock);
    return mapped;
}

TEST(LargeBlocks, StayMappedAfterALargerOneIsFreed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator takes the place of the C library's";
#endif
    platform::MapLargeBlocksApart();
    // Freeing a mapped block of 16 MiB would raise the threshold above
    // the next one's 8 MiB.
    EXPECT_TRUE(Mapped(16 << 20));
    EXPECT_TRUE(Mapped(8 << 20));
    EXPECT_TRUE(Mapped(platform::kLargeBlock));
    EXPECT_FALSE(Mapped(64 << 10));
}

}  // namespace
