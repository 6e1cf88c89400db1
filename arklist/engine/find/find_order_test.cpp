/*
 * Checks the row orders on two small catalogs written out by hand, so that each expected list can
 * be worked out from the entries. The first has ties, an empty member, a member that grew when
 * packed and a non-ASCII name, and is sorted by one column per case. The second holds three groups
 * of duplicates and one member without a copy; its groups are sorted by their values and then laid
 * out as the rows of the grouped view.
 */
#include "arklist/engine/find/find_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arklist/engine/find/filter_test_support.h"

namespace {

// One member of the first catalog. A `flags` value of 1 makes the member count as encrypted, as
// members 1 and 4 show in the case encrypted_down.
struct Entry {
    const char* name;
    int archive;  // 0: /b/Z.zip, 1: /a/y.zip
    uint64_t size, compressed;
    uint32_t crc;
    uint16_t method, flags, date, time;
    const char* comment;
};

// Members 0 to 4.
const Entry kEntries[] = {
    {"b.txt", 0, 100, 50, 7, 8, 0, 0x1E21, 0, ""},               // ratio 0.5
    {"A.txt", 1, 10, 10, 9, 0, 1, 0x2000, 0, "zeta"},            // stored: ratio 0
    {"c/", 0, 0, 0, 0, 0, 0, 0x1E21, 5, ""},                     // folder
    {"\xC3\x84.bin", 1, 100, 90, 7, 12, 0, 0x1E21, 1, "Alpha"},  // Ä, ratio 0.1
    {"a.txt", 0, 10, 12, 3, 8, 1, 0x1E21, 0, ""},                // larger packed: ratio -0.2
};

// Z.zip is added first although its path sorts last, so that the order by archive differs from the
// catalog order. Members are numbered as they are added, which makes an index into kEntries the
// member number.
MemberTable Catalog() {
    MemberTableBuilder b;
    const uint32_t z = b.AddArchive("/b/Z.zip", "/b/Z.zip");
    const uint32_t y = b.AddArchive("/a/y.zip", "/a/y.zip");
    uint64_t pos = 1;
    for (const Entry& e : kEntries) {
        // The braces fill MemberFields by position, so these values must keep the order of its
        // fields.
        MemberFields f{e.size, e.compressed, e.crc, e.method, e.flags, e.date, e.time, pos};
        pos += 100;
        b.AddMember(e.archive == 0 ? z : y, e.name, f, e.comment);
    }
    return b.Build();
}

struct OrderCase {
    const char* what;
    FindColumn column;
    SortDirection order;
    std::vector<uint32_t> members;
};

class MembersSortedByTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(MembersSortedByTest, OrdersEveryMember) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(MembersSortedBy(Catalog(), c.column, c.order), c.members);
}

constexpr SortDirection UP = SortDirection::ASCENDING, DOWN = SortDirection::DESCENDING;

// Equal values test that ties are kept, not reversed: by size descending, the two members of 100
// bytes come as 0, 3 and the two of 10 bytes as 1, 4. By date, members 0 and 4 share a stamp, 3
// and 2 follow on the same day by time, and 1 has the later date. The folded ä sorts after the
// ASCII letters, which puts member 3 last by name.
INSTANTIATE_TEST_SUITE_P(
    Columns, MembersSortedByTest,
    ::testing::Values(
        // Case is ignored; A.txt and a.txt keep their catalog order either way.
        OrderCase{"name_up", FindColumn::NAME, UP, {1, 4, 0, 2, 3}},
        OrderCase{"name_down", FindColumn::NAME, DOWN, {3, 2, 0, 1, 4}},
        OrderCase{"archive_up", FindColumn::ARCHIVE, UP, {1, 3, 0, 2, 4}},
        OrderCase{"size_up", FindColumn::SIZE, UP, {2, 1, 4, 0, 3}},
        OrderCase{"size_down", FindColumn::SIZE, DOWN, {0, 3, 1, 4, 2}},
        OrderCase{"compressed_up", FindColumn::COMPRESSED, UP, {2, 1, 4, 0, 3}},
        OrderCase{"ratio_up", FindColumn::RATIO, UP, {4, 1, 2, 3, 0}},
        OrderCase{"modified_up", FindColumn::MODIFIED, UP, {0, 4, 3, 2, 1}},
        OrderCase{"method_up", FindColumn::METHOD, UP, {1, 2, 0, 4, 3}},
        OrderCase{"crc_up", FindColumn::CRC32, UP, {2, 4, 0, 3, 1}},
        OrderCase{"encrypted_down", FindColumn::ENCRYPTED, DOWN, {1, 4, 0, 2, 3}},
        OrderCase{"comment_up", FindColumn::COMMENT, UP, {0, 2, 4, 3, 1}},
        OrderCase{"copies_keeps_the_catalog_order", FindColumn::COPIES, DOWN, {0, 1, 2, 3, 4}}),
    filter_test::CaseName());

TEST(MemberRatio, IsThePanesRatio) {
    EXPECT_EQ(MemberRatio(0, 5), 0.0);
    EXPECT_EQ(MemberRatio(10, 10), 0.0);
    EXPECT_DOUBLE_EQ(MemberRatio(100, 25), 0.75);
    // Compared with a tolerance, as 1 − 12 ÷ 10 is not exactly −0.2 in binary.
    EXPECT_DOUBLE_EQ(MemberRatio(10, 12), -0.2);
}

// Three groups: 100 bytes × 3 (saves 200), 60 × 2 (60), 500 × 2 (500).
MemberTable GroupCatalog() {
    MemberTableBuilder b;
    const uint32_t a = b.AddArchive("/a.zip", "/a.zip");
    const struct {
        const char* name;
        uint64_t size;
        uint32_t crc;
    } entries[] = {{"p", 100, 1}, {"q", 60, 2},  {"r", 100, 1}, {"s", 500, 3},
                   {"t", 60, 2},  {"u", 100, 1}, {"v", 500, 3}, {"lonely", 7, 7}};
    for (const auto& e : entries) {
        MemberFields f;
        f.size = e.size;
        f.crc32 = e.crc;
        // With a single archive the numbers follow the list: p is 0, q is 1, and so on to lonely,
        // which is 7.
        b.AddMember(a, e.name, f, "");
    }
    return b.Build();
}

TEST(GroupsSortedBy, OrdersGroupsByTheirValues) {
    const MemberTable c = GroupCatalog();
    const ContentDuplicates d = FindContentDuplicates(c);
    // Stops the test here if it fails, since the lines below index the groups.
    ASSERT_EQ(d.groups.size(), 3u);
    // By saving: 500 (group of s), 200 (p), 60 (q).
    EXPECT_EQ(c.Name(d.MembersOf(d.groups[0])[0]), "s");
    EXPECT_EQ(c.Name(d.MembersOf(d.groups[1])[0]), "p");
    const struct {
        FindColumn column;
        SortDirection order;
        std::vector<uint32_t> groups;
    } cases[] = {
        {FindColumn::SAVED, UP, {2, 1, 0}}, {FindColumn::SAVED, DOWN, {0, 1, 2}},
        {FindColumn::SIZE, UP, {2, 1, 0}},  {FindColumn::COPIES, DOWN, {1, 0, 2}},
        {FindColumn::CRC32, UP, {1, 2, 0}}, {FindColumn::NAME, DOWN, {0, 1, 2}},
    };
    // Group 0 has 2 copies of 500 bytes with CRC 3, group 1 has 3 of 100 with CRC 1, group 2 has 2
    // of 60 with CRC 2. By copies descending that gives 1 first, then the tie 0, 2; a name is no
    // value of a group and changes nothing.
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.column));
        EXPECT_EQ(GroupsSortedBy(d, k.column, k.order), k.groups);
    }
}

TEST(GroupedRows, ShowsEveryGroupWithAShownMemberWhole) {
    const MemberTable c = GroupCatalog();
    const ContentDuplicates d = FindContentDuplicates(c);
    const std::vector<uint32_t> order = GroupsSortedBy(d, FindColumn::SAVED, DOWN);
    // Only "t" (of the 60-byte group) and "lonely" pass the filter.
    const std::vector<uint32_t> shown = {4, 7};
    // Member 4 brings in its whole group, so 1 gets a row although the filter dropped it. Member 7
    // belongs to no group and gets none.
    EXPECT_EQ(GroupedRows(d, order, shown, {}), (std::vector<uint32_t>{GROUP_ROW | 2, 1, 4}));

    // Every member shown, members by name descending within their groups.
    const std::vector<uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    // Descending by name is 6, 5, 4, 3, 2, 1, 0, 7, so the group of 0, 2 and 5 is listed as 5, 2,
    // 0.
    const std::vector<uint32_t> byName = MembersSortedBy(c, FindColumn::NAME, DOWN);
    const std::vector<uint32_t> positions = PositionsOf(byName, c.Size());
    EXPECT_EQ(
        GroupedRows(d, order, all, positions),
        (std::vector<uint32_t>{GROUP_ROW | 0, 6, 3, GROUP_ROW | 1, 5, 2, 0, GROUP_ROW | 2, 4, 1}));
    EXPECT_TRUE(GroupedRows(d, order, {}, {}).empty());
}

}  // namespace
