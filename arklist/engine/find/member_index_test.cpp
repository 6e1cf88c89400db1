/*
 * Checks the index through its builder, and TextColumn's search on its own. Small catalogs written
 * by hand pin down exact fields, folded forms and buffer bytes. Large synthetic ones reach what
 * small ones cannot: folding split among threads, and the memory a member costs.
 */
#include "arklist/engine/find/member_index.h"

#include <gtest/gtest.h>

#include "arklist/engine/find/synthetic_members.h"
#include "arklist/text/case_fold.h"

namespace {

TEST(MemberIndexTest, KeepsEveryFieldOfEveryMember) {
    MemberIndexBuilder b;
    const uint32_t first = b.AddArchive("/mnt/Archive One.ZIP");
    const uint32_t second = b.AddArchive("/mnt/Второй.zip");
    b.AddMember(first, "Docs/ReadMe.TXT", 1234, DosStamp(0x4A21, 0x5C10), false);
    // The size needs more than 32 bits: cut to 32 it would read 0.
    b.AddMember(second, "Фото/ЛЕТО.jpg", uint64_t{5} << 32, DosStamp(0x5721, 0), true);
    // An empty name still takes one byte, its line feed, which is why the folded buffer below ends
    // with two.
    b.AddMember(first, "", 0, 0, false);
    const MemberIndex index = b.Build();

    ASSERT_EQ(index.Size(), 3u);
    ASSERT_EQ(index.ArchiveCount(), 2u);
    EXPECT_EQ(index.Name(0), "Docs/ReadMe.TXT");
    EXPECT_EQ(index.FoldedName(0), "docs/readme.txt");
    EXPECT_EQ(index.Name(1), "Фото/ЛЕТО.jpg");
    EXPECT_EQ(index.FoldedName(1), "фото/лето.jpg");
    EXPECT_EQ(index.Name(2), "");
    EXPECT_EQ(index.ArchiveOf(0), first);
    EXPECT_EQ(index.ArchiveOf(1), second);
    EXPECT_EQ(index.ArchivePath(second), "/mnt/Второй.zip");
    EXPECT_EQ(index.FoldedArchivePath(first), "/mnt/archive one.zip");
    EXPECT_EQ(index.SizeOf(0), 1234u);
    EXPECT_EQ(index.SizeOf(1), uint64_t{5} << 32);
    EXPECT_EQ(index.StampOf(0), 0x4A215C10u);
    EXPECT_FALSE(index.Encrypted(0));
    EXPECT_TRUE(index.Encrypted(1));
    // The names follow each other, each ended by a line feed.
    EXPECT_EQ(index.FoldedNames().Bytes(), "docs/readme.txt\nфото/лето.jpg\n\n");
}

TEST(MemberIndexTest, TheBuilderStartsAfreshAfterBuild) {
    MemberIndexBuilder b;
    b.AddMember(b.AddArchive("a.zip"), "x", 1, 0, false);
    EXPECT_EQ(b.Build().Size(), 1u);
    // This build sees what the first one left behind, so a count of 0 shows that members and
    // archives were both reset.
    const MemberIndex second = b.Build();
    EXPECT_EQ(second.Size(), 0u);
    EXPECT_EQ(second.ArchiveCount(), 0u);
}

TEST(MemberIndexTest, DosStampOrdersByDateThenTime) {
    // 1999-12-31 23:59:58 before 2000-01-01 00:00:00.
    const uint16_t lastDay = (19 << 9) | (12 << 5) | 31, firstDay = (20 << 9) | (1 << 5) | 1;
    // The earlier day has the larger time, so this holds only if the date outweighs it. DOS time
    // counts seconds in twos: 29 stands for 58.
    EXPECT_LT(DosStamp(lastDay, (23 << 11) | (59 << 5) | 29), DosStamp(firstDay, 0));
    EXPECT_LT(DosStamp(firstDay, 0), DosStamp(firstDay, 1));
}

TEST(TextColumnTest, FindsTheTextThatHoldsAByteFromAnyHint) {
    TextColumn c;
    for (const char* t : {"abc", "", "de", "f", "", "", "ghijk"}) c.Add(t);
    // Buffer: "abc\n" "\n" "de\n" "f\n" "\n" "\n" "ghijk\n".
    const struct {
        uint64_t pos;
        size_t text;
    } cases[] = {{0, 0}, {2, 0}, {3, 0},  {4, 1},  {5, 2},  {7, 2},
                 {8, 3}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {17, 6}};
    for (const auto& k : cases) {
        // Hints stop at the answer itself, since TextAt searches forward from the hint.
        for (size_t hint = 0; hint <= k.text; ++hint) {
            SCOPED_TRACE(testing::Message() << "byte " << k.pos << " from text " << hint);
            EXPECT_EQ(c.TextAt(k.pos, hint), k.text);
        }
    }
}

TEST(MemberIndexTest, FoldsTheNamesAlikeOnSeveralThreads) {
    // Enough for three parts of 100000 names, each above the 65536 that FoldedOf asks of a part.
    const size_t n = 300000;
    const MemberIndex one = synthetic::Catalog(n, 4, 1);
    const MemberIndex three = synthetic::Catalog(n, 4, 3);
    ASSERT_EQ(three.Size(), n);
    // Compared inside EXPECT_TRUE so that a failure does not print both buffers.
    EXPECT_TRUE(one.FoldedNames().Bytes() == three.FoldedNames().Bytes());
    for (uint32_t m = 0; m <= n; m += 997) {
        ASSERT_EQ(one.FoldedNames().Start(m), three.FoldedNames().Start(m)) << m;
    }
    // Steps of 997 end at 299100, so the closing position is checked here.
    EXPECT_EQ(three.FoldedNames().Start(n), three.FoldedNames().Bytes().size());
    EXPECT_EQ(three.FoldedName(n - 1), Folded(three.Name(n - 1)));
}

TEST(MemberIndexTest, TakesAtMostAHundredBytesAMemberBesideTheNames) {
    const size_t n = 200000;
    const MemberIndex index = synthetic::Catalog(n);
    ASSERT_EQ(index.Size(), n);
    const double beside = double(index.MemoryBytes() - index.NameBytes()) / double(n);
    // Capacities are counted, not lengths: arrays grown to twice their need would bring the 33
    // bytes to 66, still under the limit.
    EXPECT_LE(beside, 100.0);
    EXPECT_GE(beside, 33.0);  // the fixed fields and the two positions alone
}

}  // namespace
