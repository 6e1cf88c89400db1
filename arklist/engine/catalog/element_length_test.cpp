/*
 * Checks the size keys from both sides. One test walks the range edges in increasing order and
 * ties each key to the smallest size that has it; the other compares a table of sizes with the
 * exact key and with what can be read back from it. kEdges must stay sorted, since each key is
 * compared with the one before.
 */
#include "arklist/engine/catalog/element_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The sizes at every edge of the key's ranges, in increasing order.
const std::vector<uint64_t> kEdges = {
    0,
    1,
    999,
    1'999'999'999,
    2'000'000'000,
    2'000'000'999,
    2'000'001'000,
    uint64_t{1} << 31,
    0xFFFFFFFF,
    uint64_t{1} << 32,
    101'999'999'999,
    102'000'000'000,
    102'000'999'999,
    102'001'000'000,
    47'585'646'999'999,
    47'585'647'000'000,
    uint64_t{1} << 63,
    UINT64_MAX,
};

TEST(LengthKey, NeverOrdersALargerSizeBeforeASmallerOne) {
    // Below every valid key, so the first size passes the order check.
    int32_t before = -1;
    for (const uint64_t size : kEdges) {
        SCOPED_TRACE(size);
        const int32_t key = LengthKey(size);
        EXPECT_GE(key, 0);
        EXPECT_GE(key, before);
        EXPECT_LE(LeastLength(key), size);
        // The next size of another key is larger than this one.
        if (key < LENGTH_SATURATED) {
            // Together with the check above, this places size in the half-open span from
            // LeastLength(key) to LeastLength(key + 1). The saturated key is left out because key
            // + 1 would overflow int32_t.
            EXPECT_GT(LeastLength(key + 1), size);
        }
        before = key;
    }
}

TEST(LengthKey, KeepsTheSizeExactlyThenInThousandsThenInMillions) {
    const struct Case {
        uint64_t size;
        int32_t key;
        std::optional<uint64_t> exact, thousands;
    } cases[] = {
        {0, 0, 0, 0},
        {12345, 12345, 12345, 12},
        {1'999'999'999, 1'999'999'999, 1'999'999'999, 1'999'999},
        {2'000'000'000, LENGTH_THOUSANDS, std::nullopt, 2'000'000},
        {3'000'000'999, LENGTH_THOUSANDS + 1'000'000, std::nullopt, 3'000'000},
        {0xFFFFFFFF, LENGTH_THOUSANDS + 2'294'967, std::nullopt, 4'294'967},
        {101'999'999'999, LENGTH_MILLIONS - 1, std::nullopt, 101'999'999},
        {102'000'000'000, LENGTH_MILLIONS, std::nullopt, std::nullopt},
        {103'000'500'000, LENGTH_MILLIONS + 1000, std::nullopt, std::nullopt},
        {47'585'646'999'999, LENGTH_SATURATED - 1, std::nullopt, std::nullopt},
        {47'585'647'000'000, LENGTH_SATURATED, std::nullopt, std::nullopt},
        {UINT64_MAX, LENGTH_SATURATED, std::nullopt, std::nullopt},
    };
    // For 103,000,500,000 the excess over 102,000,000,000 is 1,000,500,000, which divides down to
    // 1,000 millions; the half million is lost.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(LengthKey(c.size), c.key);
        EXPECT_EQ(ExactLength(c.key), c.exact);
        EXPECT_EQ(LengthInThousands(c.key), c.thousands);
    }
    // No reader makes a negative key; it holds nothing.
    EXPECT_EQ(ExactLength(-1), std::nullopt);
    EXPECT_EQ(LengthInThousands(-1), std::nullopt);
    EXPECT_EQ(LeastLength(-1), 0u);
}

}  // namespace
