/*
 * Holds the UTF-8 routines to a single reading of the same bytes. A table gives, for each input,
 * its validity, its two repaired forms and the lengths of its decoded characters, and one test
 * runs validation, repair and decoding over every row. The other tests take code points and an
 * invalid byte through encoding and back, and trim texts that end in the middle of a sequence.
 */
#include "arklist/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One reading of the bytes for every caller: what is valid, what each byte
// that is not becomes, and where DecodeUtf8At goes on.
struct ReadingCase {
    const char* what;
    std::string bytes;
    bool valid;
    std::string shown;        // AppendValidUtf8, zero bytes kept
    std::string written;      // AppendValidUtf8, zero bytes replaced
    // They add up to bytes.size(), since decoding skips nothing.
    std::vector<int> widths;  // DecodeUtf8At's lengths, character by character
};

// A std::string, because the table joins it to literals with +.
const std::string R(UTF8_REPLACEMENT);

std::vector<ReadingCase> ReadingCases() {
    // Rejected bytes are replaced one by one, not by sequence. In E0 80 AF the second byte is
    // below the A0 that E0 demands, so E0 fails alone; 80 and AF then fail as stray continuation
    // bytes, which gives three R and widths 1, 1, 1. The zero-byte row passes the length 3, as a
    // string built from the bare literal would end at the zero.
    return {
        {"ASCII", "abc", true, "abc", "abc", {1, 1, 1}},
        {"a zero byte",
         std::string("a\0b", 3),
         true,
         std::string("a\0b", 3),
         "a" + R + "b",
         {1, 1, 1}},
        {"two, three and four bytes",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         true,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         {2, 3, 4}},
        {"a stray continuation byte", "a\x80", false, "a" + R, "a" + R, {1, 1}},
        {"an overlong form", "\xC0\xAF", false, R + R, R + R, {1, 1}},
        {"an overlong three-byte form", "\xE0\x80\xAF", false, R + R + R, R + R + R, {1, 1, 1}},
        {"a surrogate", "\xED\xA0\x80", false, R + R + R, R + R + R, {1, 1, 1}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, R + R + R + R, R + R + R + R, {1, 1, 1, 1}},
        {"F5 and above", "\xF5", false, R, R, {1}},
        {"a sequence cut short", "a\xE2\x82", false, "a" + R + R, "a" + R + R, {1, 1, 1}},
        {"a lead byte before ASCII", "\xE2(", false, R + "(", R + "(", {1, 1}},
    };
}

TEST(Utf8, EveryReadingAgreesOnWhatIsWellFormed) {
    for (const ReadingCase& c : ReadingCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        std::string shown, written;
        AppendValidUtf8(shown, c.bytes, ZeroBytes::KEEP);
        AppendValidUtf8(written, c.bytes, ZeroBytes::REPLACE);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(written, c.written);
        std::vector<int> widths;
        // The step reads widths.back() after the body has pushed it, so the vector is not empty
        // there.
        for (size_t i = 0; i < c.bytes.size(); i += widths.back())
            widths.push_back(DecodeUtf8At(c.bytes, i).length);
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(Utf8, AnInvalidByteDecodesAsItselfAndEncodesBack) {
    // FF decodes as 0x110000 + 0xFF = 0x1100FF, and encoding takes the base off again.
    const Utf8Char u = DecodeUtf8At("\xFF", 0);
    EXPECT_EQ(static_cast<uint32_t>(u.code), static_cast<uint32_t>(INVALID_BYTE_BASE + 0xFF));
    std::string back;
    AppendUtf8(back, u.code);
    EXPECT_EQ(back, "\xFF");
}

TEST(Utf8, CodePointsGoThereAndBack) {
    // The values stand on both sides of each change of length from two bytes up: 7FF and 800, FFFF
    // and 10000, then the highest code point.
    for (const char32_t code :
         {0x24u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
        SCOPED_TRACE(static_cast<uint32_t>(code));
        std::string bytes;
        AppendUtf8(bytes, code);
        const Utf8Char u = DecodeUtf8At(bytes, 0);
        EXPECT_EQ(static_cast<uint32_t>(u.code), static_cast<uint32_t>(code));
        EXPECT_EQ(u.length, bytes.size());
    }
}

TEST(Utf8, OnlyATailThatTheEndCutsOffIsDropped) {
    EXPECT_EQ(DropBrokenUtf8Tail("ab\xE2\x82"), "ab");
    EXPECT_EQ(DropBrokenUtf8Tail("ab\xC3"), "ab");
    EXPECT_EQ(DropBrokenUtf8Tail("ab\xE2("), "ab\xE2(");  // broken, but not by the end
    EXPECT_EQ(DropBrokenUtf8Tail("ab\xE2\x82\xAC"), "ab\xE2\x82\xAC");
    // The search steps back over 80, meets the ASCII b and stops without a lead byte, so nothing
    // is dropped.
    EXPECT_EQ(DropBrokenUtf8Tail("ab\x80"), "ab\x80");
}

}  // namespace
