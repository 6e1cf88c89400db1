/*
 * Checks which text wins for a member's name or comment: the Unicode field's or the stored bytes
 * in a code page. UnicodeTextFor is tested by itself first, then through the functions that also
 * make the text visible. The sample bytes read as Cyrillic at 866 and as other letters at 437, so
 * the expected text tells which reading was used.
 */
#include "arklist/engine/shown/member_text.h"

#include <gtest/gtest.h>

#include "arklist/engine/zip/zip_builder_testing.h"

namespace {

using platform::CodePage;

using testkit::Crc32;

CodePage Page(int number) { return CodePage::FromNumber(number).value(); }

const std::string kCp866Name = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";  // Привет.txt

TEST(UnicodeTextFor, TakesTheFieldOnlyWhenItWasMadeForTheStoredBytes) {
    // The two ill-formed texts carry the right CRC-32, so only the UTF-8 check can refuse them.
    // The last case is a match, not a gap: the CRC-32 of no bytes is 0, so a field that holds 0
    // belongs to an empty stored name.
    struct Case {
        const char* what;
        std::optional<UnicodeField> field;
        std::string stored;
        const char* text;  // nullptr: the stored text is shown
    } cases[] = {
        {"no field", std::nullopt, kCp866Name, nullptr},
        {"the CRC of the stored name", UnicodeField{Crc32(kCp866Name), "Привет.txt"}, kCp866Name,
         "Привет.txt"},
        {"a stale field: the name changed since", UnicodeField{Crc32(kCp866Name), "Привет.txt"},
         "\x8F\xE0\xA8\xA2\xA5\xE2.doc", nullptr},
        {"one bit off in the CRC", UnicodeField{Crc32(kCp866Name) ^ 1, "Привет.txt"}, kCp866Name,
         nullptr},
        {"an empty name", UnicodeField{Crc32(kCp866Name), ""}, kCp866Name, nullptr},
        {"not UTF-8", UnicodeField{Crc32(kCp866Name), "\xC0\xAF.txt"}, kCp866Name, nullptr},
        {"a broken last character", UnicodeField{Crc32(kCp866Name), "\xD0"}, kCp866Name, nullptr},
        {"an empty stored name", UnicodeField{0, "a"}, "", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string_view> text = UnicodeTextFor(c.field, c.stored);
        // A mismatch must end the test here, before *text is read from an empty optional.
        ASSERT_EQ(text.has_value(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(*text, c.text);
        }
    }
}

// Takes the CRC-32 apart from the text, so a case can pair a text with a wrong checksum.
CentralExtra WithPath(std::string_view utf8, uint32_t crc) {
    return CentralExtra{{0, 0}, UnicodeField{crc, utf8}, std::nullopt};
}

TEST(ShownMemberName, ShowsTheUnicodePathOrTheStoredBytesInTheCodePage) {
    CentralHeader plain{};
    CentralHeader flagged{};
    flagged.flags = GPBF_UTF8;
    const std::string folder = "\x8C\xA8\xE0/" + kCp866Name;  // Мир/Привет.txt
    // The fields with a bad CRC-32 say Wrong.txt, so taking one by mistake would show at either
    // page. In the last case ESC (0x1B) becomes U+241B and U+202E becomes U+FFFD, which proves
    // that the field's text passes through DisplayName too.
    struct Case {
        const char* what;
        CentralHeader h;
        std::string name;
        CentralExtra extra;
        int page;
        std::string shown;
    } cases[] = {
        {"the field at 437", plain, kCp866Name, WithPath("Привет.txt", Crc32(kCp866Name)), 437,
         "Привет.txt"},
        {"the field at 1252", plain, kCp866Name, WithPath("Привет.txt", Crc32(kCp866Name)), 1252,
         "Привет.txt"},
        {"the field with its folders", plain, folder, WithPath("Мир/Привет.txt", Crc32(folder)),
         437, "Мир/Привет.txt"},
        {"no field: the stored bytes at 866", plain, kCp866Name, {}, 866, "Привет.txt"},
        {"no field: the stored bytes at 437", plain, kCp866Name, {}, 437, "Åα¿óÑΓ.txt"},
        {"a bad CRC: the stored bytes at 866", plain, kCp866Name,
         WithPath("Wrong.txt", Crc32(kCp866Name) + 1), 866, "Привет.txt"},
        {"a bad CRC: the stored bytes at 437", plain, kCp866Name,
         WithPath("Wrong.txt", Crc32(kCp866Name) + 1), 437, "Åα¿óÑΓ.txt"},
        {"a flagged name with a field", flagged, "caf\xC3\xA9",
         WithPath("café (1)", Crc32("caf\xC3\xA9")), 437, "café (1)"},
        {"a flagged name not UTF-8: the bytes at 866", flagged, kCp866Name, {}, 866, "Привет.txt"},
        {"a lone lead byte at the end at 932", plain, "abc\x81", {}, 932, "abc\uFFFD"},
        {"controls in the field are shown", plain, "a.txt",
         WithPath("a\x1B[2J\u202E.txt", Crc32("a.txt")), 437, "a\u241B[2J\uFFFD.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownMemberName(c.h, c.name, c.extra, Page(c.page)), c.shown);
    }
}

TEST(ShownMemberComment, ShowsTheUnicodeCommentOrTheStoredBytesInTheCodePage) {
    const std::string stored = "\x8F\xE0\xA8\xA2\xA5\xE2";  // Привет
    const CentralHeader h{};
    // The field's text ends in an exclamation mark that the stored bytes lack, so the two sources
    // differ even at 866.
    const CentralExtra good{{0, 0}, std::nullopt, UnicodeField{Crc32(stored), "Привет!"}};
    const CentralExtra stale{{0, 0}, std::nullopt, UnicodeField{Crc32("other"), "Привет!"}};
    // A Unicode Path field says nothing of the comment.
    const CentralExtra pathOnly = WithPath("Привет!", Crc32(stored));
    EXPECT_EQ(ShownMemberComment(h, stored, good, Page(437)), "Привет!");
    EXPECT_EQ(ShownMemberComment(h, stored, stale, Page(437)), "Åα¿óÑΓ");
    EXPECT_EQ(ShownMemberComment(h, stored, stale, Page(866)), "Привет");
    // The CRC-32 matches this comment, so only its place in the path's slot keeps the field out.
    EXPECT_EQ(ShownMemberComment(h, stored, pathOnly, Page(866)), "Привет");
}

}  // namespace
