// The test archives read back through the format's own decoders: each
// record where the builder says, each field as the member gives it.
#include "arklist/engine/zip/zip_builder_testing.h"

#include <gtest/gtest.h>

#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/zip_format.h"

namespace {

using testkit::ZipBuilder;
using testkit::ZipMember;

// Reads the four bytes as the format's reader does, low byte first, so the result compares
// directly with the SIG_ constants.
uint32_t SignatureAt(const std::string& zip, size_t at) {
    ByteCursor c(std::string_view(zip).substr(at));
    return c.u32();
}

// The records of a built archive, decoded.
struct Decoded {
    LocalHeader local;
    CentralHeader central;
    EndRecord end;
};

// Decodes the first local record, the first central record and the last end record. All three must
// be present, since the finders' results are used without a check for npos.
Decoded DecodeOneMember(const std::string& zip) {
    Decoded d{};
    // The header decoders start after the signature, so each cursor skips it.
    ByteCursor local(std::string_view(zip).substr(testkit::LocalRecordAt(zip, 0) + SIG_LENGTH));
    d.local = ReadLocalHeader(local);
    ByteCursor central(std::string_view(zip).substr(testkit::CentralRecordAt(zip, 0) + SIG_LENGTH));
    d.central = ReadCentralHeader(central);
    ByteCursor end(std::string_view(zip).substr(testkit::EndRecordAt(zip) + SIG_LENGTH));
    d.end = ReadEndRecord(end);
    return d;
}

// The two extra fields differ in their first byte, so a builder that swapped localExtra and
// centralExtra would fail here. They are given with an explicit length because a plain literal
// would end at the first zero byte.
TEST(ZipBuilder, WritesEveryFieldOfTheMemberIntoBothHeaders) {
    const std::string zip = ZipBuilder()
                                .Add({.name = "dir/a.txt",
                                      .data = "abc",
                                      .comment = "note",
                                      .date = 0x5721,
                                      .time = 0x1234,
                                      .method = 8,
                                      .flags = GPBF_UTF8,
                                      .versionMadeBy = 20,
                                      .versionNeeded = 20,
                                      .crc32 = 0xCAFEF00D,
                                      .localExtra = std::string("L\0\0\0", 4),
                                      .centralExtra = std::string("C\0\0\0", 4)})
                                .Build();
    const Decoded d = DecodeOneMember(zip);
    EXPECT_EQ(d.local.versionNeeded, 20);
    EXPECT_EQ(d.local.flags, GPBF_UTF8);
    EXPECT_EQ(d.local.method, 8);
    EXPECT_EQ(d.local.modTime, 0x1234);
    EXPECT_EQ(d.local.modDate, 0x5721);
    EXPECT_EQ(d.local.crc32, 0xCAFEF00Du);
    EXPECT_EQ(d.local.compressedSize, 3u);
    EXPECT_EQ(d.local.uncompressedSize, 3u);
    EXPECT_EQ(d.local.nameLength, 9);
    EXPECT_EQ(d.local.extraLength, 4);
    EXPECT_EQ(d.central.versionMadeBy, 20);
    EXPECT_EQ(d.central.crc32, 0xCAFEF00Du);
    EXPECT_EQ(d.central.extraLength, 4);
    EXPECT_EQ(d.central.commentLength, 4);
    EXPECT_EQ(d.central.localHeaderOffset, 0u);
    const size_t central = testkit::CentralRecordAt(zip, 0);
    // Name, extra field and comment follow the fixed part in this order: 9 + 4 + 4 = 17 bytes.
    EXPECT_EQ(zip.substr(central + testkit::CENTRAL_NAME_AT, 9 + 4 + 4),
              std::string("dir/a.txtC\0\0\0note", 17));
    EXPECT_EQ(zip.substr(SIG_LENGTH + LOCAL_HEADER_LENGTH, 9 + 4 + 3),
              std::string("dir/a.txtL\0\0\0abc", 16));
    EXPECT_EQ(d.end.totalEntries, 1);
    // The local record takes 30 + 9 + 4 + 3 = 46 bytes, so the directory starts at 46. Its one
    // record takes 46 + 9 + 4 + 4 = 63, which puts the end record at 109.
    EXPECT_EQ(d.end.centralOffset, central);
    EXPECT_EQ(d.end.centralSize, testkit::EndRecordAt(zip) - central);
}

TEST(ZipBuilder, DefaultsAreAStoredMemberOfAUnixToolOn01011995) {
    // Without designators the values fill the first fields in order of declaration, here name and
    // data.
    const Decoded d = DecodeOneMember(ZipBuilder({{"a", "x"}}).Build());
    EXPECT_EQ(d.central.versionMadeBy, 0x031E);
    EXPECT_EQ(d.central.versionNeeded, 10);
    EXPECT_EQ(d.central.method, 0);
    EXPECT_EQ(d.central.flags, 0);
    EXPECT_EQ(d.central.modDate, 0x1E21);
    EXPECT_EQ(d.central.modTime, 0x6000);
    EXPECT_EQ(d.central.extraLength, 0);
}

TEST(ZipBuilder, ACompressedSizeCutsOrPadsTheData) {
    const std::string zip = ZipBuilder({{.name = "cut", .data = "abcdef", .compressedSize = 2},
                                        {.name = "pad", .data = "ab", .compressedSize = 4}})
                                .Build();
    EXPECT_EQ(zip.substr(SIG_LENGTH + LOCAL_HEADER_LENGTH + 3, 2), "ab");
    const size_t second = testkit::LocalRecordAt(zip, 1);
    // The first record holds 2 data bytes and not 6, so the second starts at 30 + 3 + 2 = 35. Had
    // the data not been cut, the sizes in the headers would no longer lead from one record to the
    // next.
    EXPECT_EQ(second, SIG_LENGTH + LOCAL_HEADER_LENGTH + 3 + 2);
    EXPECT_EQ(zip.substr(second + SIG_LENGTH + LOCAL_HEADER_LENGTH + 3, 4),
              std::string("ab\0\0", 4));
    const Decoded d = DecodeOneMember(zip);
    EXPECT_EQ(d.central.compressedSize, 2u);
    // The uncompressed size was left unset and still comes from the whole data, "abcdef", not from
    // the two bytes stored.
    EXPECT_EQ(d.central.uncompressedSize, 6u);
}

TEST(ZipBuilder, ADataDescriptorFollowsTheDataWithTheSizes) {
    const std::string zip =
        ZipBuilder({{.name = "s", .data = "1234", .crc32 = 7, .dataDescriptor = true}}).Build();
    const Decoded d = DecodeOneMember(zip);
    EXPECT_EQ(d.local.flags, GPBF_DATA_DESCRIPTOR);
    // Zero in the local header but 4 in the central one: a reader has to take the sizes from the
    // directory or from the descriptor after the data.
    EXPECT_EQ(d.local.compressedSize, 0u);
    EXPECT_EQ(d.local.crc32, 0u);
    EXPECT_EQ(d.central.flags, GPBF_DATA_DESCRIPTOR);
    EXPECT_EQ(d.central.compressedSize, 4u);
    // Fixed part 30, name 1, data 4: the descriptor starts at 35. Its four 32-bit values take 16
    // bytes, so the directory follows at 51.
    const size_t descriptor = SIG_LENGTH + LOCAL_HEADER_LENGTH + 1 + 4;
    ByteCursor c(std::string_view(zip).substr(descriptor));
    EXPECT_EQ(c.u32(), 0x08074B50u);
    EXPECT_EQ(c.u32(), 7u);
    EXPECT_EQ(c.u32(), 4u);
    EXPECT_EQ(c.u32(), 4u);
    EXPECT_EQ(descriptor + 16, testkit::CentralRecordAt(zip, 0));
}

TEST(ZipBuilder, AStubMovesTheRecordsAndTheirOffsetsWithThem) {
    const std::string zip = ZipBuilder({{"a", "1"}, {"b", "2"}}).Stub("MZ-stub").Build();
    EXPECT_EQ(zip.substr(0, 7), "MZ-stub");
    EXPECT_EQ(testkit::LocalRecordAt(zip, 0), 7u);
    ByteCursor second(std::string_view(zip).substr(testkit::CentralRecordAt(zip, 1) + SIG_LENGTH));
    // The stub's 7 bytes are counted in the offset: the first local record takes 32 bytes, so the
    // second lies at 7 + 32 = 39.
    EXPECT_EQ(ReadCentralHeader(second).localHeaderOffset, testkit::LocalRecordAt(zip, 1));
    EXPECT_EQ(DecodeOneMember(zip).end.centralOffset, testkit::CentralRecordAt(zip, 0));
}

TEST(ZipBuilder, ACentralRecordWithoutLocalHeaderPointsAtZero) {
    const std::string zip = ZipBuilder({{.name = "only", .localHeader = false}}).Build();
    EXPECT_EQ(testkit::LocalRecordAt(zip, 0), std::string::npos);
    EXPECT_EQ(testkit::CentralRecordAt(zip, 0), 0u);
    // The comparison holds because CentralRecordBytes has 0 as its default offset, the same that
    // Build gives a member without a local header.
    EXPECT_EQ(testkit::CentralRecordsIn(zip), testkit::CentralRecordBytes({.name = "only"}));
}

TEST(ZipBuilder, TheArchiveCommentAndTheEndRecordsFieldsAreAsGiven) {
    // Comment comes after End, since End replaces the whole end record, comment included.
    const std::string zip = ZipBuilder({{"a", "1"}})
                                .End({.entries = 9, .centralOffset = 1000})
                                .Comment("archive comment")
                                .Build();
    const Decoded d = DecodeOneMember(zip);
    EXPECT_EQ(d.end.entriesOnDisk, 9);
    EXPECT_EQ(d.end.totalEntries, 9);
    EXPECT_EQ(d.end.centralOffset, 1000u);
    // The size was left unset, so it is still the real one, although the offset beside it is
    // overridden with 1000.
    EXPECT_EQ(d.end.centralSize, testkit::EndRecordAt(zip) - testkit::CentralRecordAt(zip, 0));
    EXPECT_EQ(d.end.commentLength, 15);
    EXPECT_EQ(zip.substr(zip.size() - 15), "archive comment");
}

TEST(ZipBuilder, Zip64EndRecordAndLocatorStandBeforeTheMarkedEndRecord) {
    const std::string zip = ZipBuilder({{"a", "1"}, {"b", "2"}}).Zip64End().Build();
    const size_t end = testkit::EndRecordAt(zip);
    // Found backwards from the end record, as a reader does it, because the locator has a fixed
    // length and stands directly before it.
    const size_t locator = end - SIG_LENGTH - END64_LOCATOR_LENGTH;
    // ASSERT stops the test here, as decoding from a wrong place would make the checks below
    // meaningless.
    ASSERT_EQ(SignatureAt(zip, locator), SIG_END64_LOCATOR);
    ByteCursor l(std::string_view(zip).substr(locator + SIG_LENGTH));
    const End64Locator loc = ReadEnd64Locator(l);
    EXPECT_EQ(loc.diskCount, 1u);
    ASSERT_EQ(SignatureAt(zip, loc.end64Offset), SIG_END64);
    // The ZIP64 end record must end exactly where the locator begins: 158 + 56 = 214 in this
    // archive.
    EXPECT_EQ(loc.end64Offset + SIG_LENGTH + END64_RECORD_LENGTH, locator);
    ByteCursor r(std::string_view(zip).substr(loc.end64Offset + SIG_LENGTH));
    const End64Record e64 = ReadEnd64Record(r);
    EXPECT_EQ(e64.recordSize, 44u);
    EXPECT_EQ(e64.totalEntries, 2u);
    EXPECT_EQ(e64.centralOffset, testkit::CentralRecordAt(zip, 0));
    // The directory ends where the ZIP64 end record starts: 64 + 94 = 158.
    EXPECT_EQ(e64.centralOffset + e64.centralSize, loc.end64Offset);
    const Decoded d = DecodeOneMember(zip);
    // The plain end record holds marks alone here, so the true count, size and offset are in the
    // ZIP64 record read above.
    EXPECT_EQ(d.end.totalEntries, 0xFFFF);
    EXPECT_EQ(d.end.centralSize, ZIP64_SIZE_MARK);
    EXPECT_EQ(d.end.centralOffset, ZIP64_SIZE_MARK);
}

TEST(ZipBuilder, ExtraFieldsAreTagLengthAndData) {
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the \x00 escape.
    EXPECT_EQ(testkit::ExtraField(0x5455, "abc"), std::string("UT\x03\x00"
                                                              "abc",
                                                              7));
    EXPECT_EQ(testkit::Zip64Extra({0x0102030405060708}),
              std::string("\x01\x00\x08\x00\x08\x07\x06\x05\x04\x03\x02\x01", 12));
    const std::string unicode = testkit::UnicodePathExtra(testkit::Crc32("na\x8Bve"), "naïve");
    ByteCursor c(unicode);
    EXPECT_EQ(c.u16(), EXTRA_UNICODE_PATH);
    // Version 1 byte, CRC 4 bytes, text 6 bytes: the ï is one byte in the stored name but two in
    // UTF-8.
    EXPECT_EQ(c.u16(), 1 + 4 + 6);
    EXPECT_EQ(c.u8(), 1);
    EXPECT_EQ(c.u32(), testkit::Crc32("na\x8Bve"));
    EXPECT_EQ(c.bytes(6), "naïve");
    EXPECT_EQ(testkit::UnicodeCommentExtra(7, "c"),
              testkit::ExtraField(EXTRA_UNICODE_COMMENT, testkit::UnicodeFieldData(1, 7, "c")));
    EXPECT_EQ(testkit::UnicodeFieldData(2, 0x01020304, "p"),
              std::string("\x02\x04\x03\x02\x01p", 6));
    // The sizes a ZIP64 field gives are the ones the format's reader takes.
    CentralHeader h{};
    h.uncompressedSize = ZIP64_SIZE_MARK;
    h.compressedSize = ZIP64_SIZE_MARK;
    // The uncompressed size comes first in the field. 6000000000 does not fit in 32 bits, so this
    // also checks that the high half is written and read.
    const MemberSizes sizes = SizesOf(h, testkit::Zip64Extra({6000000000, 5000}));
    EXPECT_EQ(sizes.uncompressed, 6000000000u);
    EXPECT_EQ(sizes.compressed, 5000u);
}

TEST(Crc32, GivesTheCheckValueOfTheStandard) {
    // "123456789" is the customary check input for CRC algorithms, and this is its known result
    // for CRC-32.
    EXPECT_EQ(testkit::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(testkit::Crc32(""), 0u);
}

// Each patch, on a sound archive of three members, makes its one defect.
TEST(ZipPatches, EachMakesTheOneDefectItIsNamedFor) {
    const std::string zip =
        ZipBuilder({{"a.txt", "aaaa"}, {"b.txt", "bb"}, {"c.txt", "c"}}).Build();
    const size_t second = testkit::CentralRecordAt(zip, 1);
    ASSERT_NE(second, std::string::npos);
    // The index counts from 0, so 3 asks for a fourth central record, which three members do not
    // have.
    EXPECT_EQ(testkit::CentralRecordAt(zip, 3), std::string::npos);

    // 36 bytes leave the first local header, 30, its name, 5, and one of the four data bytes.
    EXPECT_EQ(testkit::TruncatedAt(zip, 36), zip.substr(0, 36));
    // A length beyond the end must leave the archive as it is and not pad it with zeros.
    EXPECT_EQ(testkit::TruncatedAt(zip, zip.size() + 10), zip);
    EXPECT_EQ(testkit::CutShortBy(zip, 5), zip.substr(0, zip.size() - 5));
    const std::string zeroed = testkit::SignatureZeroed(zip, second);
    EXPECT_EQ(zeroed.substr(second, 4), std::string(4, '\0'));
    // With its signature gone the second record is no longer found, so index 1 now gives what was
    // the third.
    EXPECT_EQ(testkit::CentralRecordAt(zeroed, 1), testkit::CentralRecordAt(zip, 2));
    EXPECT_EQ(testkit::SignatureReplaced(zip, 0, SIG_ARCHIVE).substr(0, 4), "PKgh");
    // The offset counts from the start of a record; it can be used as it stands because the first
    // local record lies at 0.
    const std::string size = testkit::WithU32At(zip, testkit::LOCAL_COMPRESSED_SIZE_AT, 0x7FFFFFFF);
    ByteCursor local(std::string_view(size).substr(SIG_LENGTH));
    EXPECT_EQ(ReadLocalHeader(local).compressedSize, 0x7FFFFFFFu);
    const std::string length =
        testkit::WithU16At(zip, second + testkit::CENTRAL_NAME_LENGTH_AT, 0xFFFF);
    ByteCursor central(std::string_view(length).substr(second + SIG_LENGTH));
    EXPECT_EQ(ReadCentralHeader(central).nameLength, 0xFFFF);
    // Byte 1 of the name "b.txt" is the dot, so the zero byte lands inside the name while its
    // length stays 5.
    EXPECT_EQ(testkit::WithByteAt(zip, second + testkit::CENTRAL_NAME_AT + 1, '\0')
                  .substr(second + testkit::CENTRAL_NAME_AT, 5),
              std::string("b\0txt", 5));
    EXPECT_EQ(testkit::PrefixedBy(zip, "MZ"), "MZ" + zip);
    EXPECT_EQ(zip.size() - size.size(), 0u);  // patches in place keep the length
}

}  // namespace
