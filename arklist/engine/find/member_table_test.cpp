/*
 * Builds small tables through the builder and reads each field back by member number. Members with
 * and without a comment, an AES field or a stored name are mixed, so that a lookup that confuses a
 * member's number with its place in a shorter list is noticed. The last test measures the memory
 * of a large table.
 */
#include "arklist/engine/find/member_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MemberFields Fields(uint64_t size, uint32_t crc, uint64_t pos, uint16_t flags = 0) {
    MemberFields f;
    f.size = size;
    // Half the size, so that the two size columns cannot be mistaken for each other.
    f.compressedSize = size / 2;
    f.crc32 = crc;
    f.method = 8;
    f.flags = flags;
    f.dosDate = 0x1E21;
    f.dosTime = 0x6000;
    f.catalogPos = pos;
    return f;
}

TEST(MemberTable, KeepsEveryFieldInTheIndexNumbering) {
    MemberTableBuilder b;
    const uint32_t a = b.AddArchive("/zips/A.zip", "/zips/A.zip");
    // The shown path is UTF-8 and the stored one holds the single byte E9, so mixing up the two
    // would show.
    const uint32_t c = b.AddArchive("/zips/\xC3\xA9.zip", "/zips/\xE9.zip");
    // Members of the two archives alternate, so the archive must be kept for each member and not
    // for a run of them.
    b.AddMember(a, "docs/README.TXT", Fields(1000, 0x11111111, 40), "");
    b.AddMember(c, "Secret.bin", Fields(7, 0x22222222, 120, 0x0001), "a comment");
    b.AddMember(a, "docs/", Fields(0, 0, 200), "");
    b.AddMember(c, "W\\", Fields(0, 0, 260), "second comment");
    const MemberTable t = b.Build();

    ASSERT_EQ(t.Size(), 4u);
    EXPECT_EQ(t.Name(0), "docs/README.TXT");
    EXPECT_EQ(t.ArchivePath(t.ArchiveOf(1)), "/zips/\xC3\xA9.zip");
    EXPECT_EQ(t.StoredArchivePath(t.ArchiveOf(1)), "/zips/\xE9.zip");
    EXPECT_EQ(t.SizeOf(0), 1000u);
    EXPECT_EQ(t.CompressedSizeOf(0), 500u);
    EXPECT_EQ(t.CrcOf(1), 0x22222222u);
    EXPECT_EQ(t.MethodOf(1), 8u);
    EXPECT_EQ(t.FlagsOf(1), 0x0001u);
    EXPECT_TRUE(t.Encrypted(1));
    EXPECT_FALSE(t.Encrypted(0));
    EXPECT_EQ(t.DosDateOf(0), 0x1E21u);
    EXPECT_EQ(t.DosTimeOf(0), 0x6000u);
    EXPECT_EQ(t.CatalogPosOf(3), 260u);
    EXPECT_EQ(t.CommentOf(0), "");
    EXPECT_EQ(t.CommentOf(1), "a comment");
    // The search for member 2 stops at member 3, the next one with a comment, and must not return
    // that comment.
    EXPECT_EQ(t.CommentOf(2), "");
    EXPECT_EQ(t.CommentOf(3), "second comment");
    EXPECT_FALSE(t.IsFolder(0));
    EXPECT_TRUE(t.IsFolder(2));
    EXPECT_TRUE(t.IsFolder(3));
    EXPECT_FALSE(t.HasStoredNames());
    EXPECT_EQ(t.StoredName(0), "");
    // The filter sees the same members.
    EXPECT_EQ(t.Index().FoldedName(1), "secret.bin");
}

TEST(MemberTable, NamesTheMethodOfAnAesMemberFromItsAesField) {
    MemberTableBuilder b;
    const uint32_t a = b.AddArchive("/zips/A.zip", "/zips/A.zip");
    MemberFields aes = Fields(10, 0, 40, 0x0001);
    aes.method = METHOD_AES;
    aes.aes = AesField{2, 3, 8};
    MemberFields bare = aes;
    // Method 99 without its field leaves nothing to tell the strength or the inner method, so the
    // name falls back to the number.
    bare.aes.reset();
    MemberFields deflated = Fields(10, 0, 80);
    deflated.aes = AesField{2, 1, 0};  // without method 99 the field says nothing
    b.AddMember(a, "plain", Fields(10, 0, 20), "");
    b.AddMember(a, "aes", aes, "");
    b.AddMember(a, "no field", bare, "");
    b.AddMember(a, "deflated", deflated, "");
    const MemberTable t = b.Build();
    EXPECT_EQ(t.MethodNameOf(0), "Deflated");
    EXPECT_EQ(t.MethodNameOf(1), "AES-256, Deflated");
    EXPECT_EQ(t.MethodOf(1), METHOD_AES);
    EXPECT_EQ(t.MethodNameOf(2), "Unknown type: 99");
    EXPECT_EQ(t.MethodNameOf(3), "Deflated");
}

TEST(MemberTable, KeepsTheStoredNamesWhenAsked) {
    MemberTableBuilder b(true);
    const uint32_t a = b.AddArchive("/A.zip", "/A.zip");
    b.AddMember(a, "\xC3\x85.txt", Fields(1, 1, 1), "", "\x8F.txt");
    // The empty stored name still counts as an entry; without it there would be one name for two
    // members and HasStoredNames would be false.
    b.AddMember(a, "", Fields(1, 1, 2), "", "");
    const MemberTable t = b.Build();
    ASSERT_TRUE(t.HasStoredNames());
    EXPECT_EQ(t.StoredName(0), "\x8F.txt");
    EXPECT_EQ(t.StoredName(1), "");
}

// Beside the names, a member costs the index's 33 bytes and the table's 24.
TEST(MemberTable, CostsAtMostSixtyBytesPerMemberBesideTheNames) {
    constexpr size_t members = 100000;
    MemberTableBuilder b;
    // MemoryBytes counts capacity, so growth without a reservation could add unused room to the
    // figure. A name takes at most 16 bytes here, "folder/name" and five digits, within the 20
    // reserved.
    b.Reserve(members, members * 20);
    const uint32_t a = b.AddArchive("/a.zip", "/a.zip");
    for (size_t m = 0; m < members; ++m)
        b.AddMember(a, "folder/name" + std::to_string(m), Fields(m, uint32_t(m), m), "");
    const MemberTable t = b.Build();
    const double perMember = double(t.MemoryBytes() - t.NameBytes()) / members;
    // 33 and 24 make 57, which leaves three bytes a member for everything else.
    EXPECT_LE(perMember, 60.0);
}

}  // namespace
