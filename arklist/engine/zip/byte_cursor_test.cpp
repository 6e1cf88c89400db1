/*
 * Checks the cursor and the writer against fixed byte strings, then against each other, and uses
 * the cursor to check the signatures of the ZIP format. The failure cases look at the returned
 * value as well as ok(), because decoders test ok() only after reading all their fields.
 */
#include "arklist/engine/zip/byte_cursor.h"

#include <gtest/gtest.h>

#include "arklist/engine/zip/zip_format.h"

namespace {

TEST(ByteCursor, ReadsLittleEndianFieldsInOrder) {
    // Fifteen different bytes, 1 + 2 + 4 + 8, so a wrong width or byte order changes a value.
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 15);
    ByteCursor c(bytes);
    EXPECT_EQ(c.u8(), 0x01);
    EXPECT_EQ(c.u16(), 0x0302);
    EXPECT_EQ(c.u32(), 0x07060504u);
    EXPECT_EQ(c.u64(), 0x0F0E0D0C0B0A0908ull);
    EXPECT_TRUE(c.ok());
    EXPECT_EQ(c.remaining(), 0u);
}

TEST(ByteCursor, ShortReadYieldsZeroAndStaysFailed) {
    // No byte is zero, so a partly read number could not pass for the expected 0.
    const std::string bytes("\xFF\xFF\xFF", 3);
    ByteCursor c(bytes);
    EXPECT_EQ(c.u32(), 0u);
    EXPECT_FALSE(c.ok());
    // Bytes that would fit now are refused too: the failure is sticky.
    EXPECT_EQ(c.u8(), 0);
    EXPECT_EQ(c.offset(), 0u);
}

TEST(ByteCursor, BytesAndSkipStayInsideTheBuffer) {
    const std::string bytes = "abcdef";
    ByteCursor c(bytes);
    c.skip(2);
    EXPECT_EQ(c.bytes(3), "cde");
    // Five of the six bytes are consumed by now; asking for two yields nothing, not the single
    // byte left.
    EXPECT_EQ(c.bytes(2), "");
    EXPECT_FALSE(c.ok());
}

TEST(ByteCursor, HugeLengthDoesNotWrap) {
    const std::string bytes = "abcdef";
    ByteCursor c(bytes);
    c.skip(1);
    // At offset 1 a sum of offset and length would wrap to 0 and seem to fit. The cursor compares
    // the length with the 5 bytes remaining instead.
    c.skip(SIZE_MAX);
    EXPECT_FALSE(c.ok());
}

TEST(ByteWriter, WritesWhatTheCursorReads) {
    std::string out;
    ByteWriter w(out);
    w.u8(0xAB);
    w.u16(0xBEEF);
    w.u32(0xDEADBEEF);
    w.bytes("xy");
    ByteCursor c(out);
    EXPECT_EQ(c.u8(), 0xAB);
    EXPECT_EQ(c.u16(), 0xBEEF);
    EXPECT_EQ(c.u32(), 0xDEADBEEFu);
    EXPECT_EQ(c.bytes(2), "xy");
    EXPECT_TRUE(c.ok());
}

TEST(ZipFormat, SignaturesAreTheFourBytesOfTheFormat) {
    struct Case {
        uint32_t sig;
        const char* bytes;
    } cases[] = {
        {SIG_LOCAL, "PK\x03\x04"},
        {SIG_CENTRAL, "PK\x01\x02"},
        {SIG_END, "PK\x05\x06"},
        {SIG_ARCHIVE, "PKgh"},
        {SIG_STARTDIR, "PKef"},
        {SIG_END64, "PK\x06\x06"},
        {SIG_END64_LOCATOR, "PK\x06\x07"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bytes);
        // The length 4 leaves out the literal's terminating zero.
        ByteCursor c(k.bytes, 4);
        EXPECT_EQ(c.u32(), k.sig);
    }
}

TEST(ZipFormat, PathAndEndRecordsHaveTheirFixedLayout) {
    std::string out;
    AppendPathRecord(out, SIG_STARTDIR, "/home/u/", "");
    AppendPathRecord(out, SIG_ARCHIVE, "/a/", "B.ZIP");
    AppendEndRecord(out);
    // The length is given because the literal contains zero bytes. Each path record takes 4 + 2 +
    // 2 + 8 = 16 bytes, and the end signature brings the total to 36; the other 18 bytes of the
    // end record are zero.
    EXPECT_EQ(out, std::string("PKef\x08\x00\x00\x00/home/u/"
                               "PKgh\x03\x00\x05\x00/a/B.ZIP"
                               "PK\x05\x06",
                               36) +
                       std::string(18, '\0'));
}

}  // namespace
