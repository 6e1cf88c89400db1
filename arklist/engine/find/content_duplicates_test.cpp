/*
 * Checks the grouping of equal contents on small hand-made catalogs. Catalog spreads a list of
 * entries over two archives, and Groups renders the result as one line of text per group, so that
 * a test compares membership, group order and saving at once. The overflow and empty cases look at
 * the structs directly.
 */
#include "arklist/engine/find/content_duplicates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arklist/engine/zip/member_crc.h"

namespace {

// The fields the grouping goes by; crcKnown false has Catalog write the member so that its CRC-32
// counts as unknown.
struct Entry {
    const char* name;
    uint64_t size;
    uint32_t crc;
    bool crcKnown = true;
};

MemberTable Catalog(const std::vector<Entry>& entries) {
    MemberTableBuilder b;
    const uint32_t first = b.AddArchive("/one.zip", "/one.zip");
    const uint32_t second = b.AddArchive("/two.zip", "/two.zip");
    uint32_t i = 0;
    for (const Entry& e : entries) {
        MemberFields f;
        f.size = e.size;
        f.crc32 = e.crc;
        if (!e.crcKnown) {  // as an AE-2 member records it
            f.method = METHOD_AES;
            f.aes = AesField{AES_AE2, 3, 8};
        }
        // Entries alternate between the archives: 0, 2, 4 go to /one.zip and 1, 3, 5 to /two.zip,
        // so neighbours with equal keys are copies across archives.
        b.AddMember(i++ % 2 == 0 ? first : second, e.name, f, "");
    }
    return b.Build();
}

// Each group as "size/crc: members saved".
std::vector<std::string> Groups(const MemberTable& c) {
    const ContentDuplicates d = FindContentDuplicates(c);
    std::vector<std::string> out;
    for (const ContentGroup& g : d.groups) {
        std::string line = std::to_string(g.size) + "/" + std::to_string(g.crc32) + ":";
        for (const uint32_t m : d.MembersOf(g)) line += " " + std::string(c.Name(m));
        out.push_back(line + " saves " + std::to_string(g.SavedBytes()));
    }
    return out;
}

TEST(FindContentDuplicates, GroupsBySizeAndCrcLargestSavingFirst) {
    const MemberTable c = Catalog({
        {"a.txt", 100, 7},
        {"b.txt", 100, 7},  // same as a.txt, in the other archive
        {"c.txt", 100, 8},  // same size, other CRC-32: alone
        {"d.bin", 50, 7},   // same CRC-32, other size: alone
        {"e.bin", 60, 9},
        {"f.bin", 60, 9},
        {"g.bin", 60, 9},  // three copies of 60 save 120, more than 100
        {"h.txt", 100, 7},
    });
    // Three copies of 100 save 100 × 2 = 200, ahead of 60 × 2 = 120; h.txt joins its group though
    // other entries lie between.
    EXPECT_EQ(Groups(c), (std::vector<std::string>{
                             "100/7: a.txt b.txt h.txt saves 200",
                             "60/9: e.bin f.bin g.bin saves 120",
                         }));
}

TEST(FindContentDuplicates, MembersWhoseCrcIsNotKnownAreCopiesOfNone) {
    // WinZip's AE-2 leaves the CRC-32 0 whatever the data: two such members
    // of one size may hold different bytes.
    const MemberTable c = Catalog({
        {"secret1.txt", 18, 0, false},
        {"secret2.txt", 18, 0, false},
        {"plain1.txt", 18, 0},
        {"plain2.txt", 18, 0},
        {"secret3.txt", 18, 0, false},
    });
    // The plain members also have CRC-32 0, but a known one, so the value 0 alone excludes
    // nothing. Were the other three counted, the line would show five members saving 72.
    EXPECT_EQ(Groups(c), (std::vector<std::string>{"18/0: plain1.txt plain2.txt saves 18"}));
}

TEST(FindContentDuplicates, LeavesOutFoldersAndEmptyMembers) {
    const MemberTable c = Catalog({
        {"docs/", 0, 0},
        {"more/", 0, 0},
        {"empty1", 0, 0},
        {"empty2", 0, 0},
        {"odd/", 10, 5},  // a folder entry with a size is still a folder
        {"odd2\\", 10, 5},
        {"x", 10, 5},
    });
    // x has the size and CRC-32 of both odd folders, so counting either folder would make a group.
    EXPECT_TRUE(Groups(c).empty());
}

TEST(FindContentDuplicates, EqualSavingsGoLargerSizeFirstThenByCrc) {
    const MemberTable c = Catalog({
        {"s1", 10, 2},
        {"s2", 10, 2},
        {"s3", 10, 2},  // 10 × 2 = 20
        {"l1", 20, 1},
        {"l2", 20, 1},  // 20 × 1 = 20
        {"m1", 20, 0},
        {"m2", 20, 0},  // 20 × 1 = 20, lower CRC-32
    });
    EXPECT_EQ(Groups(c), (std::vector<std::string>{
                             "20/0: m1 m2 saves 20",
                             "20/1: l1 l2 saves 20",
                             "10/2: s1 s2 s3 saves 20",
                         }));
}

TEST(FindContentDuplicates, TheSavingDoesNotOverflow) {
    ContentGroup g;
    g.size = UINT64_MAX / 2;
    g.count = 4;
    // Three spare copies of about half the range do not fit, so the product saturates.
    EXPECT_EQ(g.SavedBytes(), UINT64_MAX);
    g.count = 2;
    EXPECT_EQ(g.SavedBytes(), UINT64_MAX / 2);
    ContentDuplicates d;
    d.groups = {g, g, g};
    // Two of these savings add up to UINT64_MAX - 1; the third saturates the sum.
    EXPECT_EQ(d.SavedBytes(), UINT64_MAX);
}

TEST(FindContentDuplicates, AnEmptyCatalogHasNone) {
    const ContentDuplicates d = FindContentDuplicates(Catalog({}));
    EXPECT_TRUE(d.groups.empty());
    EXPECT_TRUE(d.members.empty());
    EXPECT_EQ(d.SavedBytes(), 0u);
}

}  // namespace
