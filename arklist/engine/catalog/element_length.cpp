/*
 * Maps a 64-bit size to a non-negative 32-bit key whose step widens from one byte to 1,000 and
 * then 1,000,000, and maps keys back; both directions use the same two range starts, so they agree
 * at every edge.
 */
#include "arklist/engine/catalog/element_length.h"

namespace {

// The first size of each range, and the unit it counts in.
constexpr uint64_t kThousandsFrom = LENGTH_THOUSANDS;
constexpr uint64_t kMillionsFrom =
    kThousandsFrom + uint64_t{LENGTH_MILLIONS - LENGTH_THOUSANDS} * 1000;

}  // namespace

int32_t LengthKey(uint64_t size) {
    if (size < kThousandsFrom) return static_cast<int32_t>(size);
    if (size < kMillionsFrom)
        return static_cast<int32_t>(LENGTH_THOUSANDS + (size - kThousandsFrom) / 1000);
    const uint64_t millions = (size - kMillionsFrom) / 1'000'000;
    // 47,483,647 keys remain here. The comparison is made in 64 bits before the cast, because
    // UINT64_MAX gives about 1.8e13 millions, which no int32_t can hold.
    const uint64_t room = uint64_t{LENGTH_SATURATED} - LENGTH_MILLIONS;
    return millions >= room ? LENGTH_SATURATED : static_cast<int32_t>(LENGTH_MILLIONS + millions);
}

std::optional<uint64_t> ExactLength(int32_t key) {
    if (key < 0 || key >= LENGTH_THOUSANDS) return std::nullopt;
    return static_cast<uint64_t>(key);
}

std::optional<uint64_t> LengthInThousands(int32_t key) {
    if (key < 0 || key >= LENGTH_MILLIONS) return std::nullopt;
    return LeastLength(key) / 1000;
}

uint64_t LeastLength(int32_t key) {
    if (key < 0) return 0;
    if (key < LENGTH_THOUSANDS) return static_cast<uint64_t>(key);
    if (key < LENGTH_MILLIONS) return kThousandsFrom + uint64_t(key - LENGTH_THOUSANDS) * 1000;
    return kMillionsFrom + uint64_t(key - LENGTH_MILLIONS) * 1'000'000;
}
