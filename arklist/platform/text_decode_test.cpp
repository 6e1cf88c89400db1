/*
 * Checks the decoders and display helpers against literal byte strings, mostly in tables that pair
 * an input with the exact UTF-8 expected. The cases sit on the edges of each rule: sequences cut
 * short, overlong forms, surrogates, and the code points just outside each range of controls. The
 * low-level UTF-8 helpers are tested directly as well, since name and path decoding depend on
 * their verdict.
 */
#include "arklist/platform/text_decode.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A row that leaves `end` out tests a whole name, so a broken last byte must still be shown as
// something; only rows that set MayBeCut expect it to vanish.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string shown;
    TextEnd end = TextEnd::Whole;
};

// The same lead byte C3 takes both routes here. With MayBeCut it is dropped, and the remaining
// digits are valid UTF-8. In a whole name it makes the check fail, so all the bytes are read in
// the default page, where C3 is the box-drawing character U+251C.
TEST(DecodeName, ChoosesUtf8OrCodePage437) {
    const DecodeCase cases[] = {
        {"ascii", "README.TXT", "README.TXT"},
        {"valid utf-8", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"cp437 e acute", "caf\x82.txt", "caf\xC3\xA9.txt"},
        {"cp437 box drawing", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
        {"cp437 nbsp", "\xFF", "\xC2\xA0"},
        {"cut inside a sequence", "12345678901\xC3", "12345678901", TextEnd::MayBeCut},
        {"cut inside a 3-byte sequence", "1234567890\xE2\x82", "1234567890", TextEnd::MayBeCut},
        {"a whole name ending in a lead byte is not utf-8", "ab\xC3", "ab\xE2\x94\x9C"},
        {"overlong is not utf-8", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},
        {"surrogate is not utf-8", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},
        {"empty", "", ""},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every failing row, and the trace tells
    // which row it was.
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeName(c.bytes, CodePage(), c.end), c.shown);
    }
}

// The chosen code page reads only names that are not valid UTF-8; a valid
// UTF-8 name reads the same at every page.
TEST(DecodeName, ReadsOtherNamesInTheChosenCodePage) {
    // D2 BB shows the cost of preferring UTF-8: it decodes to U+04BB ((0x12 << 6) | 0x3B), so page
    // 936 is not consulted. The 932 rows with a broken character take the other route: 93 FA is
    // not UTF-8 even without its tail, so `end` reaches the code page decoder, which drops the
    // half character or shows U+FFFD.
    struct Case {
        const char* what;
        std::string bytes;
        int page;
        std::string shown;
        TextEnd end = TextEnd::Whole;
    } cases[] = {
        {"866 Cyrillic", "\x8F\xE0\xA8\xA2\xA5\xE2", 866, "Привет"},
        {"the same bytes at 437", "\x8F\xE0\xA8\xA2\xA5\xE2", 437, "Åα¿óÑΓ"},
        {"932 Japanese", "\x93\xFA\x96\x7B\x8C\xEA", 932, "日本語"},
        {"valid UTF-8 wins over 932", "\xE6\x97\xA5\xE6\x9C\xAC", 932, "日本"},
        {"valid UTF-8 wins over 1251", "\xD0\x9F\xD1\x80", 1251, "Пр"},
        {"a GBK name that is valid UTF-8 reads as UTF-8", "\xD2\xBB", 936, "\u04BB"},
        {"a last byte that starts UTF-8 where the name may be cut", "ab\xD0", 1251, "ab",
         TextEnd::MayBeCut},
        {"the same byte ending a whole name", "ab\xD0", 1251, "abР"},
        {"a broken 932 character where the name may be cut", "\x93\xFA\x96", 932, "日",
         TextEnd::MayBeCut},
        {"a broken 932 character ending a whole name", "\x93\xFA\x96", 932, "日\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result of FromNumber is dereferenced at once, so a new row must use a page number
        // that it accepts.
        EXPECT_EQ(DecodeName(c.bytes, *CodePage::FromNumber(c.page), c.end), c.shown);
    }
}

// Replacement goes byte by byte, not once per bad sequence: F4 90 80 80 would encode 0x110000,
// just past the last code point 0x10FFFF, and gives four U+FFFD.
TEST(DecodePath, ShowsInvalidBytesAsReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/anna/caf\xC3\xA9", "/home/anna/caf\xC3\xA9"},
        {"/srv/caf\xE9.zip", "/srv/caf\xEF\xBF\xBD.zip"},
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(DecodePath(bytes), shown);
    }
}

// F0 announces four bytes and only three are there, so all three go, not just the last one.
TEST(DropBrokenUtf8Tail, DropsOnlyASequenceCutAtTheEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"ab\xC3\xA9", "ab\xC3\xA9"},
        {"ab\xC3", "ab"},
        {"ab\xF0\x9F\x98", "ab"},
        {"ab\x82", "ab\x82"},  // a lone continuation byte is no cut sequence
        {"", ""},
    };
    for (const auto& [bytes, kept] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(DropBrokenUtf8Tail(bytes), kept);
    }
}

// C1 81 would be an overlong spelling of U+0041, which must be refused although its bytes have the
// lead and continuation pattern.
TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xE2\x82\xAC"));
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
    EXPECT_FALSE(IsValidUtf8("\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC1\x81"));
}

// What a name shows of each control: C0 and DEL their pictures, C1 and the
// bidirectional controls U+FFFD; their neighbours stay as they are.
TEST(WithVisibleControls, MakesEveryActingControlVisible) {
    const std::string replacement = "\xEF\xBF\xBD";
    // The explicit length 3 keeps the NUL and the "b" after it, which a plain literal would lose.
    // Literals are split after some escapes because a hex escape takes in every hex digit that
    // follows, such as the "b" after \x80.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.zip", "plain.zip"},
        {std::string("a\0b", 3),
         "a\xE2\x90\x80"
         "b"},
        {"\t\n\r\x1B", "\xE2\x90\x89\xE2\x90\x8A\xE2\x90\x8D\xE2\x90\x9B"},
        {"\x1F\x7F", "\xE2\x90\x9F\xE2\x90\xA1"},
        // C1: U+0080, U+009B (CSI), U+009F; U+00A0 and U+00E9 are no controls.
        {"\xC2\x80", replacement},
        {"red\xC2\x9B"
         "31m.zip",
         "red" + replacement + "31m.zip"},
        {"\xC2\x9F\xC2\xA0\xC3\xA9", replacement + "\xC2\xA0\xC3\xA9"},
        // Embeddings and overrides U+202A-U+202E; U+2029 and U+202F are no
        // bidirectional controls.
        {"\xE2\x80\xAA\xE2\x80\xAE", replacement + replacement},
        {"exe.\xE2\x80\xAEgpj", "exe." + replacement + "gpj"},
        {"\xE2\x80\xA9\xE2\x80\xAF", "\xE2\x80\xA9\xE2\x80\xAF"},
        // Isolates U+2066-U+2069; U+2065 and U+206A are not among them.
        {"\xE2\x81\xA6x\xE2\x81\xA9", replacement + "x" + replacement},
        {"\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x81\xA5\xE2\x81\xAA"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WithVisibleControls(text), shown);
    }
}

TEST(ShownMessage, ShowsEachLineAsAPathAndKeepsTheLineFeeds) {
    // Each line is cleaned separately, so the C3 before a line feed counts as a cut tail and
    // disappears, while E9 in mid-line becomes U+FFFD. The "\n\n" row checks that empty lines
    // survive and that nothing is added after the last line feed.
    const std::pair<std::string, std::string> cases[] = {
        {"Run-time error 53:\nFile not found", "Run-time error 53:\nFile not found"},
        {"Do you really want to delete: /z/\xC2\x9B"
         "2J.zip?",
         "Do you really want to delete: /z/\xEF\xBF\xBD"
         "2J.zip?"},
        {"a\tb\n\x1B[31m\xE2\x80\xAE",
         "a\xE2\x90\x89"
         "b\n\xE2\x90\x9B[31m\xEF\xBF\xBD"},
        // An invalid byte is U+FFFD; a sequence cut at a line's end is dropped.
        {"/srv/caf\xE9.zip\nab\xC3\nc", "/srv/caf\xEF\xBF\xBD.zip\nab\nc"},
        {"\n\n", "\n\n"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ShownMessage(text), shown);
    }
}

}  // namespace
}  // namespace platform
