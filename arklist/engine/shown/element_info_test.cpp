/*
 * Checks the list line, the ratio text and the information pane, from decoding bytes in memory up
 * to reading a real catalog file. The first tests build records with Element and compare whole
 * lines, also against a plain reference formatter over many pseudo-random records. The
 * DecodeElementInfo tests feed it central and path records built in memory, with extra fields for
 * AES and ZIP64. The last tests write a small catalog to a temporary file and let ReadElementInfo
 * find its records through a test program whose message boxes are recorded and answered by script.
 */
#include "arklist/engine/shown/element_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/text/dos_stamp.h"

namespace {

using enginetest::Central;
using enginetest::Zip64Extra;

// Both name fields are padded with spaces and cut at 12 bytes, as the catalog holds them. The
// names are C strings, so they cannot carry a zero byte. The positions stay 0, which ReadRecord
// treats as no record; tests that read a catalog set them afterwards.
ElementRecord Element(const char* name, const char* zip, uint16_t date, int32_t length) {
    ElementRecord e{};
    std::memset(e.elementName, ' ', 12);
    std::memset(e.zipName, ' ', 12);
    std::memcpy(e.elementName, name, std::min<size_t>(12, std::strlen(name)));
    std::memcpy(e.zipName, zip, std::min<size_t>(12, std::strlen(zip)));
    e.fileDate = date;
    e.fileLength = length;
    return e;
}

TEST(ListLine, JoinsTheFourFieldsWithTabs) {
    // The size is divided and cut, never rounded: 12345 gives 12k, 999 gives 0k and
    // 101,999,999,999 gives 101999999k. An empty name still leaves its tab, so the columns keep
    // their places.
    struct Case {
        ElementRecord e;
        const char* line;
    } cases[] = {
        {Element("README.TXT", "UTIL.ZIP", 0x1E21, 12345), "README.TXT\tUTIL.ZIP\t01-01-1995\t12k"},
        {Element("A", "B.ZIP", 0x1E21, 999), "A\tB.ZIP\t01-01-1995\t0k"},
        {Element("", "B.ZIP", 0, 0), "\tB.ZIP\t00-00-1980\t0k"},
        // Above 2 GiB and 4 GiB, as the record's key holds the size.
        {Element("BIG.ISO", "B.ZIP", 0x1E21, LengthKey(3000000000u)),
         "BIG.ISO\tB.ZIP\t01-01-1995\t3000000k"},
        {Element("BIG.ISO", "B.ZIP", 0x1E21, LengthKey(101'999'999'999)),
         "BIG.ISO\tB.ZIP\t01-01-1995\t101999999k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ListLine(c.e), c.line);
    }
}

TEST(ListLine, ASizeTheRecordHoldsInMillionsOnlyComesFromTheCatalog) {
    // From 102,000,000,000 on the key no longer holds the thousands. UINT64_MAX is the longest
    // case: divided by 1000 it is 18446744073709551.
    const uint64_t sizes[] = {102'000'000'000, 5'000'000'123'456, UINT64_MAX};
    for (const uint64_t size : sizes) {
        SCOPED_TRACE(size);
        const ElementRecord e = Element("HUGE.IMG", "B.ZIP", 0x1E21, LengthKey(size));
        // Counts the calls, because each one may cost a file read in the program.
        int asked = 0;
        const ElementSize catalog = [&](const ElementRecord& r) {
            ++asked;
            const int32_t given = r.fileLength, key = e.fileLength;
            EXPECT_EQ(given, key);
            return size;
        };
        // The exact size comes back from the callback, so the line shows thousands that the key
        // alone has lost.
        EXPECT_EQ(ListLine(e, platform::CodePage(), catalog),
                  "HUGE.IMG\tB.ZIP\t01-01-1995\t" + std::to_string(size / 1000) + "k");
        EXPECT_EQ(asked, 1);
        // Without the catalog, the least size of the key.
        EXPECT_EQ(ListLine(e), "HUGE.IMG\tB.ZIP\t01-01-1995\t" +
                                   std::to_string(LeastLength(e.fileLength) / 1000) + "k");
    }
    // A size the record holds asks nothing.
    EXPECT_EQ(ListLine(Element("A", "B.ZIP", 0x1E21, 12345), platform::CodePage(),
                       [](const ElementRecord&) -> uint64_t {
                           // Fails the test if the writer asks for a size that the record already
                           // holds; the 0 only satisfies the return type.
                           ADD_FAILURE();
                           return 0;
                       }),
              "A\tB.ZIP\t01-01-1995\t12k");
}

// Some literals are broken after an escape such as \xBC because a following letter like b would be
// read as a further hex digit.
TEST(ListLine, DecodesNamesForDisplay) {
    // "naïve-über.t" cut at 12 bytes ends inside "ü": the broken tail goes.
    EXPECT_EQ(ListLine(Element("na\xC3\xAFve-\xC3\xBC"
                               "ber",
                               "caf\xC3\xA9.zip", 0x1E21, 1)),
              "na\xC3\xAFve-\xC3\xBC"
              "ber\tcaf\xC3\xA9.zip\t01-01-1995\t0k");
    // Eleven letters and a lead byte fill all 12 bytes, so the name may be cut and the lead byte
    // is dropped.
    EXPECT_EQ(ListLine(Element("abcdefghijk\xC3", "z.zip", 0x1E21, 1)),
              "abcdefghijk\tz.zip\t01-01-1995\t0k");
    // A shorter name is whole: a lead byte at its end is not UTF-8.
    EXPECT_EQ(ListLine(Element("ab\xC3", "z.zip", 0x1E21, 1)), "ab├\tz.zip\t01-01-1995\t0k");
    // Not UTF-8: code page 437.
    EXPECT_EQ(ListLine(Element("\x81"
                               "BER.TXT",
                               "z.zip", 0x1E21, 1)),
              "\xC3\xBC"
              "BER.TXT\tz.zip\t01-01-1995\t0k");
}

// A name that ends in the lead byte of a two-byte character: the record's
// field shows whether the name went on. A name shorter than the field is
// whole, and its last byte is invalid; a name that fills the field may have
// been cut there, and the broken character goes.
TEST(ListLine, ALoneLeadByteShowsAsInvalidUnlessTheFieldCutTheName) {
    // Each lead byte opens a two-byte character in its code page, so at the end of a text it is
    // half a character.
    const struct {
        int page;
        std::string lead;
    } cases[] = {{932, "\x81"}, {936, "\x81"}, {949, "\x81"}, {950, "\xA4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The result is dereferenced without a check, so the tests may use only numbers that
        // FromNumber knows.
        const platform::CodePage page = *platform::CodePage::FromNumber(c.page);
        // Three letters and the lead byte make 4 bytes, fewer than the field's 12: nothing was
        // cut, so the byte counts as invalid.
        EXPECT_EQ(ListLine(Element(("abc" + c.lead).c_str(), "z.zip", 0x1E21, 1), page),
                  "abc\uFFFD\tz.zip\t01-01-1995\t0k");
        // Eleven letters and the lead byte make exactly 12, so the same byte now counts as the
        // start of a cut character.
        EXPECT_EQ(ListLine(Element(("abcdefghijk" + c.lead).c_str(), "z.zip", 0x1E21, 1), page),
                  "abcdefghijk\tz.zip\t01-01-1995\t0k");
    }
}

// The list line as the four fields' own formatting gives it, field by field.
std::string ReferenceListLine(const ElementRecord& e, platform::CodePage page) {
    // Trims by its own loop, so that the reference shares no code with StoredField.
    auto trimmed = [](const char(&f)[12]) {
        std::string s(f, 12);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    // The text has at most 10 characters, 15-31-2107 being the widest, plus the closing zero.
    char date[16];
    std::snprintf(date, sizeof date, "%02u-%02u-%04u", (e.fileDate >> 5) & 0x0Fu,
                  e.fileDate & 0x1Fu, 1980u + (e.fileDate >> 9));
    // LeastLength serves for every key here: the compared writers have no size callback, so they
    // fall back to it too for keys in millions.
    return DisplayElementName(trimmed(e.elementName), page) + '\t' +
           DisplayPath(trimmed(e.zipName)) + '\t' + date + '\t' +
           std::to_string(LeastLength(e.fileLength) / 1000) + 'k';
}

TEST(ListLineWriter, GivesTheLinesOfEveryFieldsOwnFormatting) {
    // Runs of one archive name, names of every kind of byte (controls, DEL,
    // high bytes, broken and whole UTF-8), every date and extreme sizes.
    const char* names[] = {"README.TXT",
                           "",
                           "a\tb",
                           "x\x7F",
                           "\x81"
                           "BER",
                           "na\xC3\xAFve",
                           "ab\xC3",
                           "\xE2\x80\xAE"
                           "evil",
                           " lead",
                           "\x1B[31m"};
    // One plain name, one in UTF-8, one with a control character and one in lower case. Only the
    // second and third take the writer's decoding branch.
    const char* zips[] = {"UTIL.ZIP", "caf\xC3\xA9.zip", "\x01.ZIP", "b.zip"};
    // The values lie on both sides of the two limits at which the key changes its unit, with the
    // extremes of int32_t and a negative key besides.
    const int32_t sizes[] = {0,
                             999,
                             1000,
                             12345,
                             -1,
                             INT32_MIN,
                             INT32_MAX,
                             LENGTH_THOUSANDS - 1,
                             LENGTH_THOUSANDS + 5,
                             LENGTH_MILLIONS - 1,
                             LENGTH_MILLIONS + 7};
    // A fixed seed gives the same sequence in every run, so a failure can be repeated. The
    // generator relies on uint32_t wrapping at 2^32.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const int number : {437, 866, 932}) {
        SCOPED_TRACE(number);
        const platform::CodePage page = *platform::CodePage::FromNumber(number);
        // One writer serves all 5000 records of a page: an archive name wrongly kept from an
        // earlier record would show up in a later line.
        ListLineWriter writer(page);
        for (int i = 0; i < 5000; ++i) {
            // i / 7 keeps one archive name for seven records and then moves to the next, so the
            // writer's kept name is both reused and replaced. The date drops the low 8 bits of the
            // generator, which repeat after short periods.
            const ElementRecord e =
                Element(names[next() % std::size(names)], zips[(i / 7) % std::size(zips)],
                        static_cast<uint16_t>(next() >> 8), sizes[next() % std::size(sizes)]);
            std::string line;
            writer.Append(line, e);
            SCOPED_TRACE(i);
            // The long-lived writer must agree with the reference, and below with ListLine, whose
            // writer is new for each line and so has nothing kept.
            EXPECT_EQ(line, ReferenceListLine(e, page));
            EXPECT_EQ(ListLine(e, page), line);
        }
    }
}

TEST(FormatDosDate, EveryDateWordAsTheFormattedPrintGivesIt) {
    // The counter is wider than the date: a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t d = 0; d <= 0xFFFF; ++d) {
        char ref[16];
        std::snprintf(ref, sizeof ref, "%02u-%02u-%04u", (d >> 5) & 0x0Fu, d & 0x1Fu,
                      1980u + (d >> 9));
        // ASSERT stops at the first wrong date instead of reporting up to 65536 of them.
        ASSERT_EQ(FormatDosDate(static_cast<uint16_t>(d)), ref) << d;
    }
}

TEST(ListLine, ReadsTheNameInTheChosenCodePage) {
    // The name is read in the chosen page, but the archive name comes from the file system and has
    // no page: its byte 0xCF is U+FFFD in both lines.
    const ElementRecord e = Element("\x8F\xE0\xA8\xA2\xA5\xE2.txt", "\xCF.zip", 0x1E21, 1);
    EXPECT_EQ(ListLine(e, *platform::CodePage::FromNumber(866)),
              "Привет.txt\t\uFFFD.zip\t01-01-1995\t0k");
    EXPECT_EQ(ListLine(e), "Åα¿óÑΓ.txt\t\uFFFD.zip\t01-01-1995\t0k");
}

TEST(DisplayText, DecodesNamesAndPaths) {
    // The two readings part on bytes that are not UTF-8. For 0x80 0xE1 the name is read in code
    // page 437 and gives two letters. The path shows 0x80 as U+FFFD and drops 0xE1, which could be
    // the start of a sequence broken off at the end.
    struct Case {
        // A std::string, because one case holds a zero byte; that case gives its length of 5
        // explicitly.
        std::string bytes;
        std::string name;
        std::string path;
    } cases[] = {
        {"plain.txt", "plain.txt", "plain.txt"},
        {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"\x80\xE1", "\xC3\x87\xC3\x9F", "\xEF\xBF\xBD"},
        {"a\xFF"
         "b",
         "a\xC2\xA0"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"ok\xE2\x82", "ok\xCE\x93\xC3\xA9", "ok"},
        {std::string("t\0\t\n\x7F", 5), "t\xE2\x90\x80\xE2\x90\x89\xE2\x90\x8A\xE2\x90\xA1",
         "t\xE2\x90\x80\xE2\x90\x89\xE2\x90\x8A\xE2\x90\xA1"},
        {"\xC0\x80", "\xE2\x94\x94\xC3\x87", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // C1 controls (U+009B CSI, U+0085), a right-to-left override and an
        // isolate, written as UTF-8.
        {"a\xC2\x9B"
         "2J",
         "a\xEF\xBF\xBD"
         "2J",
         "a\xEF\xBF\xBD"
         "2J"},
        {"txt.\xE2\x80\xAE"
         "exe",
         "txt.\xEF\xBF\xBD"
         "exe",
         "txt.\xEF\xBF\xBD"
         "exe"},
        {"\xE2\x81\xA7x\xC2\x85", "\xEF\xBF\xBDx\xEF\xBF\xBD", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DisplayName(c.bytes), c.name);
        EXPECT_EQ(DisplayPath(c.bytes), c.path);
    }
}

TEST(RatioText, ShowsTheSavingInPercent) {
    // Near the top of the range the sizes are rounded when they become doubles: UINT64_MAX turns
    // into 2^64, so 2^63 against it gives exactly 50.00%.
    constexpr uint64_t kMax = UINT64_MAX;
    // A size of 0 gives "0%" whatever the compressed size is, as no saving can be counted from
    // nothing. 100 packed into 125 gives -25.00%, a loss.
    struct Case {
        uint64_t size, comp;
        const char* text;
    } cases[] = {
        {0, 0, "0%"},
        {100, 100, "0%"},
        {12000, 5000, "58.33%"},
        {100, 125, "-25.00%"},
        {3, 1, "66.67%"},
        {0, 12, "0%"},
        {kMax, kMax, "0%"},
        {kMax, uint64_t{1} << 63, "50.00%"},
        {kMax, 0, "100.00%"},
        {uint64_t{1} << 63, kMax, "-100.00%"},
        {0, kMax, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RatioText(c.size, c.comp), c.text);
    }
}

TEST(DecodeElementInfo, FillsThePaneInItsOrder) {
    std::string archive;
    // The directory is stored with its closing slash, which the pane's path relies on.
    AppendPathRecord(archive, SIG_ARCHIVE, "/home/u/archives/", "UTIL.ZIP");
    const ElementInfo info =
        DecodeElementInfo(Central("programs/archives/downloads/util/README.TXT", "UT\x05\x00xxxxx",
                                  "read me first", 0, 8, 5000, 12000),
                          archive);
    // The order is that of kElementInfoFields. Central takes flags, method, compressed and then
    // uncompressed size, so 5000 and 12000 come out here the other way round.
    const char* expected[8] = {"programs/.../README.TXT",
                               "/home/u/archives/UTIL.ZIP",
                               "12,000",
                               "5,000",
                               "58.33%",
                               "01-01-1995  13:45:30",
                               "read me first",
                               "Deflated"};
    // Stops before the loop if rows are added or removed, since `expected` has room for exactly
    // eight.
    ASSERT_EQ(kElementInfoFields.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(kElementInfoFields[i].caption);
        // Reads the value through the row's member pointer, so a row tied to the wrong member
        // fails under its own caption.
        EXPECT_EQ(info.*kElementInfoFields[i].value, expected[i]);
    }
}

TEST(DecodeElementInfo, MissingCommentShowsNotAvailable) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    // Equal sizes take RatioText's early return, hence "0%" without decimals, and the comment
    // length of 0 gives "n/a".
    const ElementInfo info = DecodeElementInfo(Central("x", "", "", 0, 0, 10, 10), archive);
    EXPECT_EQ(info.comment, "n/a");
    EXPECT_EQ(info.percent, "0%");
    EXPECT_EQ(info.method, "Stored");
}

// The list line has only the record's bytes, not the header's UTF-8 flag:
// the pane (and Find and the export, through ShownMemberName) read a name by
// the same rule, so that a flagged name that is not UTF-8 reads alike in
// all of them.
TEST(DecodeElementInfo, AFlaggedNameReadsAsTheListLineReadsIt) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    // Four names that are not valid UTF-8 and one that is. All are shorter than 12 bytes, so the
    // list line reads them as whole, just as the pane does.
    const std::string names[] = {"\x81", "a\x82z", "\xFE\xC0\xAF", "\x93\xFA\x96\x7B",
                                 "caf\xC3\xA9"};
    for (const int number : {437, 866, 932}) {
        const platform::CodePage page = *platform::CodePage::FromNumber(number);
        for (const std::string& name : names) {
            SCOPED_TRACE(number);
            SCOPED_TRACE(name);
            const std::string line = ListLine(Element(name.c_str(), "B.ZIP", 0, 0), page);
            // The first tab ends the name: a tab inside a name would show as its picture and not
            // as a separator.
            const std::string listed = line.substr(0, line.find('\t'));
            // 0x0800 is bit 11, the flag that says a name is UTF-8. Both values must give the same
            // text.
            for (const uint16_t flags : {0, 0x0800}) {
                EXPECT_EQ(DecodeElementInfo(Central(name, "", name, flags, 9, 1, 1), archive, page)
                              .element,
                          listed);
                EXPECT_EQ(DecodeElementInfo(Central(name, "", name, flags, 9, 1, 1), archive, page)
                              .comment,
                          listed);
            }
        }
    }
    // Flagged as UTF-8 but not valid as such, so 0x81 is read in the default page 437 and gives ü.
    EXPECT_EQ(DecodeElementInfo(Central("\x81", "", "", 0x0800, 9, 1, 1), archive).element,
              "\xC3\xBC");
    EXPECT_EQ(DecodeElementInfo(Central("\x81", "", "", 0, 9, 1, 1), archive).method,
              "Unknown type: 9");
    // The method is a 16-bit field, and a value above 32767 must not turn negative in the text.
    EXPECT_EQ(DecodeElementInfo(Central("x", "", "", 0, 65226, 1, 1), archive).method,
              "Unknown type: 65226");
}

// The AES extra field: tag 0x9901, 7 bytes: vendor version (1 for AE-1, 2
// for AE-2), vendor ID "AE", strength (1, 2, 3 for 128, 192, 256 bits) and
// the method the data was compressed with before it was encrypted.
std::string AesExtra(uint16_t version, uint8_t strength, uint16_t method) {
    // The length 4 is given because the last byte is zero and would end a C string early. The
    // values that follow are written low byte first.
    std::string field("\x01\x99\x07\x00", 4);
    field += static_cast<char>(version & 0xFF);
    field += static_cast<char>(version >> 8);
    field += "AE";
    field += static_cast<char>(strength);
    field += static_cast<char>(method & 0xFF);
    field += static_cast<char>(method >> 8);
    return field;
}

TEST(DecodeElementInfo, AnAesMemberShowsItsStrengthAndRealMethod) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    // A field of another kind: two bytes of tag, the length 0x0B, then 11 bytes of data, of which
    // 9 are zeros. The reader has to step over it by its length to find the field behind it.
    const std::string unix = std::string("ux\x0B\x00\x01\x04", 6) + std::string(9, '\0');
    // Method 99 only says that the member is AES encrypted; the extra field names the real method.
    // Without a usable field the number itself is shown, and a field beside an ordinary method
    // changes nothing. The short case keeps 9 of the field's 11 bytes.
    const struct {
        const char* what;
        uint16_t method;
        std::string extra;
        const char* shown;
    } cases[] = {
        {"AE-2, 256 bits, deflated", 99, AesExtra(2, 3, 8), "AES-256, Deflated"},
        {"AE-1, 128 bits, stored", 99, AesExtra(1, 1, 0), "AES-128, Stored"},
        {"192 bits after another field", 99, unix + AesExtra(2, 2, 8), "AES-192, Deflated"},
        {"an inner method of its own", 99, AesExtra(2, 3, 93), "AES-256, Unknown type: 93"},
        {"an unknown strength", 99, AesExtra(2, 7, 8), "AES, Deflated"},
        {"no AES field", 99, "", "Unknown type: 99"},
        {"a field cut short", 99, AesExtra(2, 3, 8).substr(0, 9), "Unknown type: 99"},
        {"a field of another vendor", 99, "\x01\x99\x07\x00\x02\x00XY\x03\x08\x00",
         "Unknown type: 99"},
        {"the field without method 99", 8, AesExtra(2, 3, 0), "Deflated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags value 1 sets bit 0, which marks an encrypted member.
        EXPECT_EQ(
            DecodeElementInfo(Central("a.txt", c.extra, "", 1, c.method, 1, 1), archive).method,
            c.shown);
    }
}

TEST(DecodeElementInfo, ReadsNameAndCommentInTheChosenCodePage) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    // The name has a directory and a file part, both in code page 866, so the whole path must be
    // decoded and not only its last part.
    const std::string central = Central("\x8F\xE0\xA8\xA2\xA5\xE2/\x8C\xA8\xE0.txt", "",
                                        "\x8F\xE0\xA8\xA2\xA5\xE2", 0, 0, 1, 1);
    const ElementInfo at866 =
        DecodeElementInfo(central, archive, *platform::CodePage::FromNumber(866));
    EXPECT_EQ(at866.element, "Привет/Мир.txt");
    EXPECT_EQ(at866.comment, "Привет");
    // The same bytes without a page argument are read in 437: the choice acts at decoding and
    // leaves the stored bytes alone.
    const ElementInfo at437 = DecodeElementInfo(central, archive);
    EXPECT_EQ(at437.element, "Åα¿óÑΓ/î¿α.txt");
    EXPECT_EQ(at437.comment, "Åα¿óÑΓ");
    // With bit 11 the code page does not matter.
    const std::string flagged = Central("\xD0\x9C\xD0\xB8\xD1\x80", "", "", 0x0800, 0, 1, 1);
    EXPECT_EQ(DecodeElementInfo(flagged, archive, *platform::CodePage::FromNumber(932)).element,
              "Мир");
}

TEST(DecodeElementInfo, ALoneLeadByteAtTheEndOfTheNameShowsAsInvalid) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    for (const int number : {932, 936, 949, 950}) {
        SCOPED_TRACE(number);
        // A central record gives the length of its name, so unlike the 12-byte field nothing can
        // have been cut: the broken character shows as U+FFFD in the name and in the comment.
        const ElementInfo info =
            DecodeElementInfo(Central("dir/abc\x81", "", "abc\x81", 0, 0, 1, 1), archive,
                              *platform::CodePage::FromNumber(number));
        EXPECT_EQ(info.element, "dir/abc\uFFFD");
        EXPECT_EQ(info.comment, "abc\uFFFD");
    }
}

TEST(DecodeElementInfo, Zip64SizesComeFromTheirExtraField) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    const std::string unix = std::string("ux\x0B\x00\x01\x04", 6) + std::string(9, '\0');
    // 0xFFFFFFFF in the header marks a size that stands in the extra field. The field holds the
    // marked sizes only, the uncompressed one first, so a single value belongs to whichever size
    // is marked. A mark without a value stays as the number 4,294,967,295.
    const struct {
        const char* label;
        std::string extra;
        uint32_t comp, size;
        // In the case cut short only the size is found: 1 - 4294967295 / 12000 is about
        // -357912.9412, shown as -35791294.12%. For 3000 of 6000000000 the saving rounds up to
        // 100.00%.
        const char *shownSize, *shownComp, *ratio;
    } cases[] = {
        {"both marked", Zip64Extra({12000, 5000}), 0xFFFFFFFF, 0xFFFFFFFF, "12,000", "5,000",
         "58.33%"},
        {"after another field", unix + Zip64Extra({12000, 5000}), 0xFFFFFFFF, 0xFFFFFFFF, "12,000",
         "5,000", "58.33%"},
        {"size only", Zip64Extra({6000000000}), 3000, 0xFFFFFFFF, "6,000,000,000", "3,000",
         "100.00%"},
        {"compressed size only", Zip64Extra({800}), 0xFFFFFFFF, 1000, "1,000", "800", "20.00%"},
        {"no field for the mark", unix, 0xFFFFFFFF, 0xFFFFFFFF, "4,294,967,295", "4,294,967,295",
         "0%"},
        {"field cut short", Zip64Extra({12000}), 0xFFFFFFFF, 0xFFFFFFFF, "12,000", "4,294,967,295",
         "-35791294.12%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ElementInfo info =
            DecodeElementInfo(Central("x", c.extra, "", 0, 8, c.comp, c.size), archive);
        EXPECT_EQ(info.size, c.shownSize);
        EXPECT_EQ(info.compSize, c.shownComp);
        EXPECT_EQ(info.percent, c.ratio);
    }
}

// Sizes are the format's unsigned 64-bit values and show exactly, also at
// 2^63 and above, where they would pass the range of a signed value.
TEST(DecodeElementInfo, Zip64SizesShowExactlyUpToTheLargest) {
    std::string archive;
    AppendPathRecord(archive, SIG_ARCHIVE, "/a/", "B.ZIP");
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so a size that
    // went through a double would show a different last digit. 2^63 is the first value beyond a
    // signed 64-bit integer.
    const struct {
        uint64_t size, comp;
        const char *shownSize, *shownComp, *ratio;
    } cases[] = {
        {UINT64_MAX, UINT64_MAX, "18,446,744,073,709,551,615", "18,446,744,073,709,551,615", "0%"},
        {uint64_t{1} << 63, 1000, "9,223,372,036,854,775,808", "1,000", "100.00%"},
        {UINT64_MAX - 1, uint64_t{1} << 63, "18,446,744,073,709,551,614",
         "9,223,372,036,854,775,808", "50.00%"},
        {9007199254740993, 9007199254740993, "9,007,199,254,740,993", "9,007,199,254,740,993",
         "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownSize);
        // The extra field takes the uncompressed size first, the header arguments the compressed
        // one. Both header sizes are marked, so both come from the field.
        const ElementInfo info = DecodeElementInfo(
            Central("x", Zip64Extra({c.size, c.comp}), "", 0, 8, 0xFFFFFFFF, 0xFFFFFFFF), archive);
        EXPECT_EQ(info.size, c.shownSize);
        EXPECT_EQ(info.compSize, c.shownComp);
        EXPECT_EQ(info.percent, c.ratio);
    }
}

// The catalog data file cut after the first read of a record longer than
// that read: the pane shows what the bytes read hold, the rest as missing.
TEST(ReadElementInfoFrom, ACatalogCutWhileItIsReadGivesWhatIsThere) {
    std::string catalog;
    AppendPathRecord(catalog, SIG_ARCHIVE, "/arch/", "UTIL.ZIP");
    // Positions in a record count from 1, so the next free byte is the size plus 1.
    const int32_t centralPos = static_cast<int32_t>(catalog.size() + 1);
    // The comment makes the record 46 + 15 + 2000 = 2061 bytes long, far more than the 512 of the
    // first read.
    catalog += Central("docs/README.TXT", "", std::string(2000, 'c'), 0, 8, 400, 1000);
    ElementRecord e = Element("README.TXT", "UTIL.ZIP", 0x1E21, 1000);
    e.centralPos = centralPos;
    e.archivePos = 1;
    enginetest::TestProgram t;
    // The new end lies 601 bytes into the central record: behind the first read, but before the
    // end of the comment.
    enginetest::ShrinkingSource source(catalog, static_cast<size_t>(centralPos) + 600);
    const ElementInfo info = ReadElementInfoFrom(ProgramErrorPath(t.p), source, e);
    EXPECT_GE(source.reads, 2);
    // Header and name lie within the first 512 bytes, so they and the sizes come out whole.
    EXPECT_EQ(info.element, "docs/README.TXT");
    EXPECT_EQ(info.size, "1,000");
    EXPECT_EQ(info.compSize, "400");
    EXPECT_EQ(info.comment, "");  // announced, but cut off
    EXPECT_EQ(info.zipFile, "/arch/UTIL.ZIP");
    // A short read is no file error: the user is asked nothing.
    EXPECT_TRUE(t.boxes.asked.empty());
}

TEST(DecodeElementInfo, ShortRecordReadsAsEmpty) {
    // Signature and header take 46 bytes, so 4 of the name's 8 are left. A part that is not there
    // in full reads as empty, not as "name".
    const std::string cut = Central("name.txt", "", "comment", 0, 8, 1, 2).substr(0, 50);
    // The archive bytes are a signature and nothing more: the lengths of the path header read as 0
    // and the path is empty.
    const ElementInfo info = DecodeElementInfo(cut, "PKgh");
    EXPECT_EQ(info.element, "");
    EXPECT_EQ(info.zipFile, "");
    // The size stands in the fixed header, in front of the cut.
    EXPECT_EQ(info.size, "2");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Each test gets its own small catalog file, written in SetUp and removed in TearDown. The two
// positions are noted while the file is built, so that a test can point an element at its records.
class ReadElementInfoTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process number and test name keep tests that run at the same time from sharing a file.
        path_ = (fs::temp_directory_path() /
                 ("arklist-info-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".ARK"))
                    .string();
        // A catalog: start directory, one archive record, one member.
        std::string catalog;
        AppendPathRecord(catalog, SIG_STARTDIR, "/s/", "");
        // Taken before the archive record is appended, so it is the 1-based position of that
        // record's signature.
        archivePos_ = static_cast<int32_t>(catalog.size() + 1);
        AppendPathRecord(catalog, SIG_ARCHIVE, "/arch/", "UTIL.ZIP");
        centralPos_ = static_cast<int32_t>(catalog.size() + 1);
        catalog += Central("docs/README.TXT", "xx", "first", 0, 8, 400, 1000);
        AppendEndRecord(catalog);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a test opens the file.
        std::ofstream(path_, std::ios::binary) << catalog;
    }
    void TearDown() override { fs::remove(path_); }

    std::string path_;
    int32_t archivePos_ = 0;
    int32_t centralPos_ = 0;
};

TEST_F(ReadElementInfoTest, ReadsTheRecordsAtTheElementsPositions) {
    enginetest::TestProgram t;
    t.p.catalog.CatalogFilePath = path_;
    t.p.catalog.CatalogFileOpen = true;
    ElementRecord e = Element("README.TXT", "UTIL.ZIP", 0x1E21, 1000);
    // The positions alone lead to the records; the names in the element are not used to find them.
    e.centralPos = centralPos_;
    e.archivePos = archivePos_;
    ElementInfo info;
    ASSERT_TRUE(ReadElementInfo(t.p, e, info));
    EXPECT_EQ(info.element, "docs/README.TXT");
    EXPECT_EQ(info.zipFile, "/arch/UTIL.ZIP");
    // 1 - 400 / 1000 is 0.6.
    EXPECT_EQ(info.percent, "60.00%");
    EXPECT_EQ(info.comment, "first");
    EXPECT_TRUE(t.boxes.asked.empty());
}

TEST_F(ReadElementInfoTest, TheTemporaryFileComesFirst) {
    enginetest::TestProgram t;
    t.p.catalog.TempCatalogPath = path_;
    t.p.catalog.TempCatalogOpen = true;
    // This file does not exist, which does no harm here: CatalogDataPath only picks a path by the
    // two flags and opens nothing. Switching the flags off one after the other shows the order of
    // choice.
    t.p.catalog.CatalogFilePath = path_ + ".missing";
    t.p.catalog.CatalogFileOpen = true;
    EXPECT_EQ(CatalogDataPath(t.p), path_);
    t.p.catalog.TempCatalogOpen = false;
    EXPECT_EQ(CatalogDataPath(t.p), path_ + ".missing");
    t.p.catalog.CatalogFileOpen = false;
    EXPECT_EQ(CatalogDataPath(t.p), "");
}

TEST_F(ReadElementInfoTest, WithoutAFileSaysSo) {
    // Neither open flag is set, so there is no path and the reader reports that before it looks at
    // the element.
    enginetest::TestProgram t;
    ElementInfo info;
    EXPECT_FALSE(ReadElementInfo(t.p, Element("A", "B", 0, 0), info));
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text, "Trying to show info but no file");
    EXPECT_EQ(t.boxes.asked[0].flags, platform::mb::OK);
    EXPECT_EQ(t.boxes.asked[0].title, "ARKLIST");
}

TEST_F(ReadElementInfoTest, MissingFileAnsweredIgnoreGivesUp) {
    enginetest::TestProgram t;
    t.p.catalog.CatalogFilePath = path_ + ".missing";
    t.p.catalog.CatalogFileOpen = true;
    // The scripted answer to the error box. Ignore makes the error path give up, which the reader
    // catches and returns as false; the single box shows that opening was not tried again.
    t.boxes.answers = {platform::mb::IDIGNORE};
    ElementInfo info;
    EXPECT_FALSE(ReadElementInfo(t.p, Element("A", "B", 0, 0), info));
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #53");
}

}  // namespace
