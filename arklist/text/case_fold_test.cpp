/*
 * Checks case folding on whole strings, on single code points and on the list of those that fold.
 * The string cases drive both ways through AppendFolded: runs of ASCII lowered in blocks, and the
 * other characters decoded, folded and encoded one by one. The sweep over all code points then
 * checks rules that hold for the whole table, whatever its entries are.
 */
#include "arklist/text/case_fold.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "arklist/text/utf8.h"

namespace {

struct FoldCase {
    const char* what;
    std::string text, folded;
};

TEST(CaseFoldTest, FoldsTextAsACaseInsensitiveSearchExpects) {
    // The 30-byte ASCII case goes through as three blocks of eight and six single bytes, "YZ@[`{",
    // whose signs are the direct neighbours of the letter ranges. The invalid bytes are written as
    // separate literals because a hex escape takes every hex digit that follows: "\xFFB" would be
    // one escape.
    const FoldCase cases[] = {
        {"ASCII", "README.TXT and Setup.Exe", "readme.txt and setup.exe"},
        {"ASCII over eight bytes at once", "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{",
         "abcdefghijklmnopqrstuvwxyz@[`{"},
        {"digits and signs stay", "0123456789 !#$%&'()+,-./:;=", "0123456789 !#$%&'()+,-./:;="},
        {"Latin-1", "ÀÉÎÕÜÇÑÅÆØ", "àéîõüçñåæø"},
        {"sharp s stays, capital sharp s folds to it", "Straße STRAẞE", "straße straße"},
        {"Latin Extended", "ŁÓDŹ ŒUVRE ĞIŞ", "łódź œuvre ğiş"},
        {"capital I with dot folds to i", "İSTANBUL", "istanbul"},
        {"dotless i stays", "ı", "ı"},
        {"Greek, final sigma with sigma", "ΦΩΤΟΓΡΑΦΊΕΣ φωτογραφίες", "φωτογραφίεσ φωτογραφίεσ"},
        {"Greek symbols", "ϐ ϑ ϕ ϖ ϰ ϱ ϵ", "β θ φ π κ ρ ε"},
        {"Cyrillic", "ОТЧЁТ Отчёт ЖУРНАЛ Ѓ Ї Ў", "отчёт отчёт журнал ѓ ї ў"},
        {"Armenian", "ՀԱՅԵՐԵՆ", "հայերեն"},
        {"Georgian Mtavruli", "ᲐᲑᲒ", "აბგ"},
        {"Cherokee small letters fold to capitals", "ꭰꭱ", "ᎠᎡ"},
        {"Kelvin and Angstrom signs", "\u212A \u212B", "k å"},
        {"fullwidth letters", "ＡＢＣ", "ａｂｃ"},
        {"a two-byte letter folds to three bytes", "ȺȾ", "ⱥⱦ"},
        {"Deseret, beyond the BMP", "𐐀𐐁", "𐐨𐐩"},
        {"Japanese stays", "写真フォルダ", "写真フォルダ"},
        {"invalid bytes are copied",
         "A\xFF"
         "B\xC3"
         "C\xE2\x82",
         "a\xFF"
         "b\xC3"
         "c\xE2\x82"},
        {"a surrogate encoded is invalid", "X\xED\xA0\x80Y", "x\xED\xA0\x80y"},
        {"empty", "", ""},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Folded(c.text), c.folded);
    }
}

TEST(CaseFoldTest, AppendsAfterWhatIsThere) {
    // Upper case on purpose: lowering from the start of the buffer, not from its old end, would
    // give "keep:".
    std::string out = "KEEP:";
    AppendFolded("ÄBC", out);
    EXPECT_EQ(out, "KEEP:äbc");
}

TEST(CaseFoldTest, FoldingIsStableAndEveryFoldedLetterFoldsToItself) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char32_t f = FoldCodePoint(c);
        // Folding twice must equal folding once, so text already folded can be folded again
        // without change.
        ASSERT_EQ(FoldCodePoint(f), f) << std::hex << uint32_t(c);
        ASSERT_LE(f, char32_t{0x10FFFF});
        ASSERT_FALSE(f >= 0xD800 && f <= 0xDFFF);
    }
    // The highest value a byte can add to INVALID_BYTE_BASE must come back unfolded.
    EXPECT_EQ(FoldCodePoint(INVALID_BYTE_BASE + 0xFF), INVALID_BYTE_BASE + 0xFF);
}

TEST(CaseFoldTest, ListsTheCodePointsThatFoldInOrder) {
    const auto& all = CodePointsThatFold();
    // The binary searches below depend on this order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_GT(all.size(), 1400u);
    for (char32_t c : {U'A', U'Z', U'Σ', U'ς', U'Ж', U'İ', U'\U00010400'}) {
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), c)) << uint32_t(c);
    }
    for (char32_t c : {U'a', U'z', U'σ', U'ж', U'ß', U'1', U'写'}) {
        EXPECT_FALSE(std::binary_search(all.begin(), all.end(), c)) << uint32_t(c);
    }
}

}  // namespace
