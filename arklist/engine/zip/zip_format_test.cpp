/*
 * Checks how the extra field of a central record is decoded, with one table of hand-built byte
 * strings run through ReadCentralExtra. Each row pairs a header's two sizes and raw extra bytes
 * with the sizes and Unicode texts expected back, so a new situation is a new row and the loop
 * below stays as it is. The rows cover unknown tags, ZIP64 sizes, field versions, repeated tags
 * and fields cut short.
 */
#include "arklist/engine/zip/zip_format.h"

#include <gtest/gtest.h>

#include "arklist/engine/zip/zip_builder_testing.h"

namespace {

using testkit::Zip64Extra;

using testkit::ExtraField;
using testkit::UnicodeFieldData;

// Takes the uncompressed size first, as MemberSizes does. The other fields can stay zero because
// ReadCentralExtra reads nothing but the two sizes from the header.
CentralHeader Header(uint32_t size, uint32_t comp) {
    CentralHeader h{};
    h.uncompressedSize = size;
    h.compressedSize = comp;
    return h;
}

// Neither this tag nor the next has a case in the reader's switch, so the walk must step over
// their data by length to land on the tag that follows.
const std::string kNtfs = ExtraField(0x000A, std::string(32, '\0'));
const std::string kTime = ExtraField(0x5455, std::string("\x03\x01\x02\x03\x04", 5));

TEST(ReadCentralExtra, ReadsEachTagItKnowsAndSkipsTheOthers) {
    // A size given as M asks for a ZIP64 value: Header(M, 5) with the single value 1 << 40 yields
    // {1 << 40, 5}, since the unmarked 5 takes nothing from the field.
    constexpr uint32_t M = ZIP64_SIZE_MARK;
    struct Case {
        const char* what;
        CentralHeader h;
        // Two rows damage these bytes with substr. Keeping 9 bytes of a field leaves its 4-byte
        // header and 5 of the 8 data bytes it declares. Keeping 2 leaves a tag without a length,
        // so the next tag, 0x7075, is read as a length of 28789, past the end.
        std::string extra;
        MemberSizes sizes;
        const char* path;  // nullptr: no Unicode Path field read
        // Compared only when path is set. The reader hands the stored value on without checking it
        // against a name, so arbitrary numbers serve.
        uint32_t pathCrc;
        const char* comment;  // nullptr: no Unicode Comment field read
    } cases[] = {
        {"no extra field", Header(10, 5), "", {10, 5}, nullptr, 0, nullptr},
        {"other tags only", Header(10, 5), kNtfs + kTime, {10, 5}, nullptr, 0, nullptr},
        {"a Unicode Path after other tags",
         Header(10, 5),
         kNtfs + ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 0xDEADBEEF, "Привет.txt")) +
             kTime,
         {10, 5},
         "Привет.txt",
         0xDEADBEEF,
         nullptr},
        {"a Unicode Comment",
         Header(10, 5),
         ExtraField(EXTRA_UNICODE_COMMENT, UnicodeFieldData(1, 7, "комментарий")),
         {10, 5},
         nullptr,
         0,
         "комментарий"},
        {"both, and ZIP64 sizes",
         Header(M, M),
         ExtraField(EXTRA_UNICODE_COMMENT, UnicodeFieldData(1, 7, "c")) +
             Zip64Extra({1ull << 33, 1ull << 32}) +
             ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 9, "p")),
         {1ull << 33, 1ull << 32},
         "p",
         9,
         "c"},
        {"ZIP64 only for the marked size",
         Header(M, 5),
         Zip64Extra({1ull << 40}),
         {1ull << 40, 5},
         nullptr,
         0,
         nullptr},
        {"ZIP64 without the value keeps the mark",
         Header(M, M),
         Zip64Extra({}),
         {M, M},
         nullptr,
         0,
         nullptr},
        {"a Unicode Path with an empty name",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 0, "")),
         {1, 1},
         "",
         0,
         nullptr},
        {"version 2 is not read",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(2, 9, "p")),
         {1, 1},
         nullptr,
         0,
         nullptr},
        {"version 0 is not read",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_COMMENT, UnicodeFieldData(0, 9, "c")),
         {1, 1},
         nullptr,
         0,
         nullptr},
        {"a field too short for its CRC",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_PATH, std::string("\x01\x02\x03\x04", 4)),
         {1, 1},
         nullptr,
         0,
         nullptr},
        {"only the first field of a tag counts",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 1, "first")) +
             ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 2, "second")),
         {1, 1},
         "first",
         1,
         nullptr},
        {"a first field of another version hides a second",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(2, 1, "first")) +
             ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 2, "second")),
         {1, 1},
         nullptr,
         0,
         nullptr},
        {"a field cut by the end of the extra field ends the walk",
         Header(M, 1),
         Zip64Extra({77}) +
             ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 9, "cut")).substr(0, 9),
         {77, 1},
         nullptr,
         0,
         nullptr},
        {"the fields after a cut one are not reached",
         Header(1, 1),
         ExtraField(0x000A, "").substr(0, 2) +
             ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 9, "p")),
         {1, 1},
         nullptr,
         0,
         nullptr},
        {"three bytes left over are ignored",
         Header(1, 1),
         ExtraField(EXTRA_UNICODE_PATH, UnicodeFieldData(1, 9, "p")) +
             std::string("\xFF\xFF\xFF", 3),
         {1, 1},
         "p",
         9,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The texts in x are views into c.extra, which the table keeps alive for the whole loop.
        const CentralExtra x = ReadCentralExtra(c.h, c.extra);
        EXPECT_EQ(x.sizes.uncompressed, c.sizes.uncompressed);
        EXPECT_EQ(x.sizes.compressed, c.sizes.compressed);
        EXPECT_EQ(SizesOf(c.h, c.extra).uncompressed, c.sizes.uncompressed);
        // ASSERT, as the lines below dereference the optional. An empty text is not nullptr: it
        // expects a field that is present with no name in it.
        ASSERT_EQ(x.unicodePath.has_value(), c.path != nullptr);
        if (c.path) {
            EXPECT_EQ(x.unicodePath->utf8, c.path);
            EXPECT_EQ(x.unicodePath->storedCrc32, c.pathCrc);
        }
        ASSERT_EQ(x.unicodeComment.has_value(), c.comment != nullptr);
        if (c.comment) {
            EXPECT_EQ(x.unicodeComment->utf8, c.comment);
        }
    }
}

}  // namespace
