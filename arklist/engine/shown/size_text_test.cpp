/*
 * Runs ParseSizeText over one table that pairs each text with the bytes it should give, or nullopt
 * where it must be refused. The cases sit on both sides of the 64-bit limit, with and without a
 * unit.
 */
#include "arklist/engine/shown/size_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseSizeText, TakesBytesAndBinaryUnits) {
    const struct {
        const char* text;
        std::optional<uint64_t> bytes;
    } cases[] = {
        {"0", 0},
        {"1234", 1234},
        {" 64k ", 65536},
        {"64 K", 65536},
        {"3M", 3u << 20},
        {"2g", uint64_t{2} << 30},
        {"1T", uint64_t{1} << 40},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"16777216T", std::nullopt},  // 2^64
        {"16777215T", uint64_t{16777215} << 40},
        {"", std::nullopt},
        {"k", std::nullopt},
        {"1.5M", std::nullopt},
        {"-1", std::nullopt},
        {"12kb", std::nullopt},
        {"12 34", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the text to a failure's message, since the cases share one expectation.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSizeText(c.text), c.bytes);
    }
}

}  // namespace
