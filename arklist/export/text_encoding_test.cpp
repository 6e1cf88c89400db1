/*
 * Checks the text and byte helpers on literal inputs: a table of byte strings for CleanText, a
 * round trip of all byte values through hex, inputs BytesFromHex must refuse, and the fixed width
 * of AppendCrc32.
 */
#include "arklist/export/text_encoding.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char* what;
    // Strings rather than char pointers, so that a case can hold a zero byte when its length is
    // given.
    std::string in, out;
};

// Some literals are split because a \x escape takes in every hex digit after it: "\x81" "ber" in
// one piece would read the b and e as part of the number.
const CleanCase kClean[] = {
    {"ASCII", "readme.txt", "readme.txt"},
    {"empty", "", ""},
    {"two-, three- and four-byte forms", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",
     "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
    {"control characters other than zero stay",
     "a\x01\x1F\x7F"
     "b",
     "a\x01\x1F\x7F"
     "b"},
    {"zero byte", std::string("a\0b", 3),
     "a\xEF\xBF\xBD"
     "b"},
    {"CP437 byte",
     "\x81"
     "ber",
     "\xEF\xBF\xBD"
     "ber"},
    {"stray continuation bytes, each replaced", "\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong three-byte form", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"sequence cut short at the end", "ab\xE6\x97", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"sequence cut short by ASCII",
     "\xE6"
     "a",
     "\xEF\xBF\xBD"
     "a"},
    {"FF byte", "\xFF", "\xEF\xBF\xBD"},
};

TEST(CleanText, KeepsWellFormedUtf8AndReplacesEverythingElse) {
    for (const CleanCase& c : kClean) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CleanText(c.in), c.out);
    }
}

TEST(HexBytes, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    const std::string hex = HexBytes(all);
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 6), "000102");
    // The last three bytes: 512 - 6 = 506.
    EXPECT_EQ(hex.substr(506), "fdfeff");
    EXPECT_EQ(BytesFromHex(hex), all);
    EXPECT_EQ(BytesFromHex("ABcd"), std::string("\xAB\xCD"));
}

TEST(BytesFromHex, RefusesOddLengthsAndNonDigits) {
    EXPECT_FALSE(BytesFromHex("abc").has_value());
    EXPECT_FALSE(BytesFromHex("0g").has_value());
    // Four characters, a backslash first: the even length passes, and the backslash is refused as
    // a digit.
    EXPECT_FALSE(BytesFromHex("\\x00").has_value());
    // Empty input is a valid result of no bytes, not nullopt.
    EXPECT_EQ(BytesFromHex(""), std::string());
}

TEST(AppendCrc32, WritesEightUpperCaseDigits) {
    std::string out;
    // All three calls share one string, which also shows that each appends and that 0 is padded to
    // eight digits.
    AppendCrc32(out, 0x0A0B0C0D);
    AppendCrc32(out, 0);
    AppendCrc32(out, 0xFFFFFFFF);
    EXPECT_EQ(out, "0A0B0C0D00000000FFFFFFFF");
}

}  // namespace
