// The fileLength of an element record: the member's uncompressed size, any
// 64-bit value, as a key that the library's four-byte comparison orders by
// size. That comparison takes the wrapping difference of two 32-bit values,
// which orders them only while all of them lie within 2^31 - 1 of each
// other; so every key is one of 0..INT32_MAX, and the size is kept
//   - exactly below 2,000,000,000 bytes;
//   - above that, in thousands of bytes, up to 101,999,999,999 bytes;
//   - above that, in millions of bytes, up to 47,585,646,999,999 bytes;
//   - beyond, as INT32_MAX, the top of the order.
// Larger sizes never get a smaller key; sizes that share a key go by the
// next sort keys (name, archive). The catalog file keeps the exact size in
// the member's central record; where the key does not hold it, the list,
// the printout and the pane read it there.
#pragma once

#include <cstdint>
#include <optional>

// Where each range of keys starts.
constexpr int32_t LENGTH_THOUSANDS = 2'000'000'000;
constexpr int32_t LENGTH_MILLIONS = LENGTH_THOUSANDS + 100'000'000;
constexpr int32_t LENGTH_SATURATED = INT32_MAX;

int32_t LengthKey(uint64_t size);

// The size in bytes, where the key holds it whole; nullopt from
// LENGTH_THOUSANDS on (and for a negative key, which LengthKey never makes).
std::optional<uint64_t> ExactLength(int32_t key);

// The size divided by 1000 (the list's "k"), where the key holds that:
// below LENGTH_MILLIONS.
std::optional<uint64_t> LengthInThousands(int32_t key);

// The smallest size that has this key (0 for a negative key).
uint64_t LeastLength(int32_t key);
