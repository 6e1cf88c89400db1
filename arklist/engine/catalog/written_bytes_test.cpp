/*
 * Writes pieces in order, over each other and past the end, then reads the whole back in steps of
 * several sizes.
 */
#include "arklist/engine/catalog/written_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ReadAll(WrittenBytes& bytes, size_t step) {
    std::string out;
    std::string buffer(step, '?');
    // Advances by what was really read, so a short last read is taken in full and the next one,
    // giving 0, ends the loop.
    for (uint64_t at = 0;;) {
        const size_t got = bytes.ReadAt(at, buffer.data(), step);
        if (got == 0) return out;
        out.append(buffer, 0, got);
        at += got;
    }
}

TEST(WrittenBytesTest, ReadsBackWhatWasWrittenAcrossItsPieces) {
    WrittenBytes bytes;
    bytes.WriteAt(0, "PK\x01\x02");
    bytes.WriteAt(4, "abc");
    bytes.WriteAt(7, "defgh");
    EXPECT_EQ(bytes.Length(), 12u);
    // Steps smaller than a piece, across piece borders, and larger than all 12 bytes.
    for (const size_t step : {1u, 3u, 5u, 64u}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(ReadAll(bytes, step),
                  "PK\x01\x02"
                  "abcdefgh");
    }
    char two[2];
    ASSERT_EQ(bytes.ReadAt(11, two, 2), 1u);
    EXPECT_EQ(two[0], 'h');
    EXPECT_EQ(bytes.ReadAt(12, two, 2), 0u);
}

TEST(WrittenBytesTest, AWriteRepeatedReplacesAndAGapReadsAsZeros) {
    WrittenBytes bytes;
    bytes.WriteAt(0, "abcd");
    bytes.WriteAt(4, "efgh");
    // Turns the pieces into "abXY" and "Zfgh"; the next write replaces "gh" with "12" and adds
    // "34" at offset 8.
    bytes.WriteAt(2, "XYZ");   // over two pieces
    bytes.WriteAt(6, "1234");  // partly over, partly new
    bytes.WriteAt(12, "end");  // after a gap
    // The length 15 is given because the text holds two zero bytes, at offsets 10 and 11, where a
    // plain literal would end.
    EXPECT_EQ(ReadAll(bytes, 4), std::string("abXYZf1234\0\0end", 15));
}

}  // namespace
