/*
 * Checks the code page functions against two references: UTF-8 text written out in tables of
 * cases, and the C library's iconv called directly by ThroughIconv. Most tests loop over such a
 * table or over OfferedCodePages(), with SCOPED_TRACE saying which case or page failed.
 * Expectations that only record a failure let the loop go on to the rest. The last test runs the
 * decoder from several threads at once, where tables are shared and iconv descriptors are not.
 */
#include "arklist/platform/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace platform {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// A number that is not offered fails the test, but code page 437 is returned so that the caller's
// loop can go on.
CodePage Page(int number) {
    const std::optional<CodePage> page = CodePage::FromNumber(number);
    EXPECT_TRUE(page.has_value()) << number;
    return page.value_or(CodePage());
}

// `bytes` through iconv from `name`, or nullopt where iconv refuses them.
std::optional<std::string> ThroughIconv(const std::string& bytes, std::string_view name) {
    // A fresh descriptor for each call means that no conversion state is left from earlier bytes.
    // The name is copied because a string_view need not end in a null byte.
    const iconv_t cd = iconv_open("UTF-8", std::string(name).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in = bytes;
    // The longest input is the 128 ASCII bytes, which fit easily. Output that did not fit would
    // make iconv fail and look like refused bytes.
    char out[512];
    char* inp = in.data();
    char* outp = out;
    size_t inLeft = in.size();
    size_t outLeft = sizeof out;
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // The same value reports an invalid byte and a character broken off at the end, so both become
    // nullopt.
    if (r == static_cast<size_t>(-1)) return std::nullopt;
    return std::string(out, sizeof out - outLeft);
}

TEST(CodePage, EveryOfferedPageOpensInTheCLibrarysIconv) {
    const std::vector<int> wanted = {437, 850, 852,  866,  932,  936,
                                     949, 950, 1250, 1251, 1252, 28591};
    std::vector<int> offered;
    for (const CodePage page : OfferedCodePages()) {
        SCOPED_TRACE(page.Name());
        offered.push_back(page.Number());
        const iconv_t cd = iconv_open("UTF-8", std::string(page.Name()).c_str());
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        EXPECT_FALSE(page.Description().empty());
    }
    // Comparing whole vectors checks the order as well as the set: 437 first and 28591 last.
    EXPECT_EQ(offered, wanted);
    EXPECT_EQ(OfferedCodePages().front(), CodePage());
}

TEST(CodePage, IsFoundByItsNumberOrItsName) {
    // 0 can stand for "no code page" because no offered page has that number; the text "0" is
    // itself one of the refused cases.
    struct Case {
        const char* text;
        int number;  // 0: no code page
    } cases[] = {
        {"437", 437},
        {"866", 866},
        {" 932\t", 932},
        {"28591", 28591},
        {"CP1251", 1251},
        {"cp850", 850},
        {"ISO-8859-1", 28591},
        {"iso-8859-1", 28591},
        {"Cp936", 936},
        {"1253", 0},
        {"0", 0},
        {"", 0},
        {"  ", 0},
        {"-437", 0},
        {"437x", 0},
        {"4370000000000", 0},
        {"CP 437", 0},
        {"GBK", 0},
        {"UTF-8", 0},
        {"cp1251 ", 1251},
    };
    // The refused texts fail at different steps: "437x" leaves a character after the number,
    // "4370000000000" overflows an int, and "-437" does not start with a digit, so it is compared
    // with the names and matches none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CodePage> page = CodePage::FromText(c.text);
        if (c.number == 0) {
            EXPECT_FALSE(page.has_value());
        } else {
            ASSERT_TRUE(page.has_value());
            EXPECT_EQ(page->Number(), c.number);
            EXPECT_EQ(CodePage::FromNumber(c.number), page);
        }
    }
    EXPECT_EQ(CodePage().Number(), 437);
    EXPECT_EQ(CodePage().Name(), "CP437");
    EXPECT_FALSE(CodePage::FromNumber(65001).has_value());
}

struct NameCase {
    const char* what;
    int page;
    std::string bytes;
    std::string shown;
};

TEST(DecodeCodePage, ReadsANameInEachCodePage) {
    // Some literals are split after an escape because \x takes in every hex digit that follows:
    // "\xE1e" would be one escape, not 0xE1 and the letter e.
    const NameCase cases[] = {
        {"437 box drawing", 437, "\xC9\xCD\xBB box", "╔═╗ box"},
        {"437 e acute, nbsp", 437, "caf\x82\xFF", "café\u00A0"},
        {"850 as 437, and O slash where 437 has yen", 850,
         "Gr\x94\xE1"
         "e \x9Dl",
         "Größe Øl"},
        {"852 Czech", 852, "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC", "Příliš žluťoučký"},
        {"866 Cyrillic", 866, "\x8F\xE0\xA8\xA2\xA5\xE2.txt", "Привет.txt"},
        {"932 kanji", 932, "\x93\xFA\x96\x7B\x8C\xEA.txt", "日本語.txt"},
        {"932 half-width katakana", 932, "\xB6\xC0\xB6\xC5", "ｶﾀｶﾅ"},
        {"932 backslash as a second byte", 932, "\x95\x5C.txt", "表.txt"},
        {"932 backslash alone", 932, "a\\b", "a\\b"},
        {"936 GBK", 936, "\xC6\xDF\xB8\xF6\xB7\xBF\xBC\xE4.txt", "七个房间.txt"},
        {"949 Hangul", 949, "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
        {"949 beyond EUC-KR", 949, "\x81\x41", "갂"},
        {"950 Big5", 950, "\xA7\x41\xA6\x6E.txt", "你好.txt"},
        {"1250 Polish", 1250, "\xAF\xF3\xB3\xE6", "Żółć"},
        {"1251 Cyrillic", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"1252 euro", 1252,
         "Caf\xE9 \x80"
         "5",
         "Café €5"},
        {"1252 undefined byte", 1252, "a\x81z", "a" + kReplacement + "z"},
        {"ISO-8859-1", 28591,
         "\xD1"
         "and\xFA",
         "Ñandú"},
        {"ISO-8859-1 C1 byte stays a control", 28591, "\x80", "\u0080"},
        {"932 byte that starts nothing", 932, "a\x80z", "a" + kReplacement + "z"},
        {"932 lead byte with a bad second byte", 932, "\x93\x0A", kReplacement + "\n"},
        {"932 lone lead byte after a character", 932, "\x93\xFA\x96", "日" + kReplacement},
        {"932 lone lead byte at the end", 932, "abc\x81", "abc" + kReplacement},
        {"936 lone lead byte at the end", 936, "ab\xC6", "ab" + kReplacement},
        {"949 lone lead byte at the end", 949, "abc\x81", "abc" + kReplacement},
        {"950 lone lead byte at the end", 950, "abc\xA4", "abc" + kReplacement},
        {"950 undefined then ASCII", 950, "\xFF\xFFok", kReplacement + kReplacement + "ok"},
        {"ASCII", 932, "README.TXT", "README.TXT"},
        {"empty", 936, "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // TextEnd::Whole applies by default, so a lone lead byte at the end shows as U+FFFD. A
        // refused pair costs one byte only: in "\x93\x0A" 0x93 is replaced and 0x0A is then read
        // again, as a newline.
        EXPECT_EQ(DecodeCodePage(c.bytes, Page(c.page)), c.shown);
    }
}

// Where a field's width may have cut the text, a character broken off at
// its end is dropped instead.
TEST(DecodeCodePage, DropsACharacterBrokenOffWhereTheTextMayBeCut) {
    // In the second case 0x93 0xFA is read as a character and only 0x96 is dropped. In the last,
    // 0x80 starts no character in page 932, so it is invalid rather than broken off and is still
    // replaced.
    const NameCase cases[] = {
        {"932", 932, "abc\x81", "abc"},
        {"932 after a character", 932, "\x93\xFA\x96", "日"},
        {"936", 936, "ab\xC6", "ab"},
        {"949", 949, "abc\x81", "abc"},
        {"950", 950, "abc\xA4", "abc"},
        {"an undefined byte stays invalid", 932, "a\x80", "a" + kReplacement},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeCodePage(c.bytes, Page(c.page), TextEnd::MayBeCut), c.shown);
    }
}

// The decoder copies ASCII without asking iconv: every offered page must
// read 0x00-0x7F as ASCII for that to be right.
TEST(DecodeCodePage, ReadsAsciiAsAsciiInEveryPage) {
    std::string ascii;
    // Built byte by byte because the first byte is 0x00, at which a string made from a literal
    // would end.
    for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
    for (const CodePage page : OfferedCodePages()) {
        SCOPED_TRACE(page.Name());
        EXPECT_EQ(ThroughIconv(ascii, page.Name()), ascii);
        EXPECT_EQ(DecodeCodePage(ascii, page), ascii);
        // The leading 0x80 sends the ASCII after it through the table or iconv instead of the
        // shortcut for text that is all ASCII. What 0x80 decodes to alone is then cut from the
        // front, which relies on 0x80 and the following 0x00 not forming one character.
        EXPECT_EQ(DecodeCodePage("\x80" + ascii, page).substr(DecodeCodePage("\x80", page).size()),
                  ascii);
    }
}

// A single-byte page decodes by a table: each of its 128 upper bytes must
// read as iconv reads it (code page 437's built-in table included), or as
// U+FFFD where iconv knows no character.
TEST(DecodeCodePage, ReadsEveryUpperByteOfASingleBytePageAsIconvDoes) {
    for (const CodePage page : OfferedCodePages()) {
        if (!page.SingleByte()) continue;
        SCOPED_TRACE(page.Name());
        size_t defined = 0;
        for (int c = 0x80; c <= 0xFF; ++c) {
            SCOPED_TRACE(c);
            const std::string byte(1, static_cast<char>(c));
            const std::optional<std::string> expected = ThroughIconv(byte, page.Name());
            EXPECT_EQ(DecodeCodePage(byte, page), expected.value_or(kReplacement));
            if (expected) ++defined;
        }
        // Without this bound, a page for which iconv knew nothing would match a table full of
        // U+FFFD. 128 upper bytes less five gives 123.
        EXPECT_GE(defined, 123u);  // CP1252 leaves five bytes undefined
    }
}

TEST(DecodeCodePage, DecodesFromManyThreadsAtOnce) {
    const NameCase names[] = {
        {"", 866, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
        {"", 932, "\x93\xFA\x96\x7B\x8C\xEA\x80", "日本語" + kReplacement},
        {"", 936, "\xC6\xDF\xB8\xF6", "七个"},
        {"", 949, "\xC7\xD1\xB1\xB9", "한국"},
        {"", 950, "\xA7\x41\xA6\x6E\xA7", "你好" + kReplacement},
        {"", 1252, "\x80", "€"},
    };
    // Each thread counts in its own element and the vector is not resized while they run, so no
    // lock is needed.
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                // The start is shifted by thread, so different pages are decoded at the same time:
                // thread 0 begins with 866 and thread 1 with 932. With eight threads and six
                // names, threads 0 and 6 also share a page in each round.
                const NameCase& n = names[(t + static_cast<size_t>(round)) % std::size(names)];
                if (DecodeCodePage(n.bytes, *CodePage::FromNumber(n.page)) != n.shown) ++wrong[t];
            }
        });
    }
    // The counts may be read only after every thread has been joined.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), 0), static_cast<long>(wrong.size()));
}

}  // namespace
}  // namespace platform
