/*
 * Checks the stable sorts of member numbers against std::stable_sort and against orders worked out
 * by hand. Values lie in vectors indexed by member number and reach the sorts through lambdas, so
 * a list may start in any order without its values moving. The lists mostly start reversed or
 * shuffled, which tells a sort that keeps ties in list order from one that orders them by number.
 * The remaining cases cover what is built on the sorts: ordered keys, ranks, positions and one
 * sort after another.
 */
#include "arklist/engine/find/member_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace std::string_literals;

namespace {

std::vector<uint32_t> Numbers(size_t n) {
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(i);
    return v;
}

// The reference: std::stable_sort by the same values, in the same direction.
template <class Value>
std::vector<uint32_t> Reference(std::vector<uint32_t> members, const std::vector<Value>& values,
                                SortDirection order) {
    // Descending swaps the operands instead of reversing an ascending result, since a reversal
    // would also turn round the members with equal values.
    std::stable_sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
        return order == SortDirection::ASCENDING ? values[a] < values[b] : values[b] < values[a];
    });
    return members;
}

// Sorts `list` by `values` (values[m] for member m) both ways and compares
// with the reference.
template <class Value>
void ExpectSortsAsReference(const std::vector<uint32_t>& list, const std::vector<Value>& values) {
    for (SortDirection order : {SortDirection::ASCENDING, SortDirection::DESCENDING}) {
        SCOPED_TRACE(order == SortDirection::ASCENDING ? "ascending" : "descending");
        // The sort works in place, so each direction starts from a fresh copy; ties match the
        // reference only if both begin with the same list.
        std::vector<uint32_t> members = list;
        const auto valueOf = [&](uint32_t m) { return values[m]; };
        // The type must be exactly std::string_view: a vector of std::string would take the number
        // branch and fail to compile.
        if constexpr (std::is_same_v<Value, std::string_view>) {
            SortMembersByText(members, valueOf, order);
        } else {
            SortMembersByNumber(members, valueOf, order);
        }
        EXPECT_EQ(members, Reference(list, values, order));
    }
}

TEST(MemberSortTest, SortsByNumberKeepingTheOrderOfEqualKeys) {
    // Member m has key keys[m]; the list comes in an order of its own.
    const std::vector<uint64_t> keys = {5, 1, 5, 0, UINT64_MAX, 1, 5, 0};
    // The list runs from high to low, so members with equal keys must come out with the higher
    // number first.
    const std::vector<uint32_t> list = {7, 6, 5, 4, 3, 2, 1, 0};
    ExpectSortsAsReference(list, keys);
    std::vector<uint32_t> members = list;
    SortMembersByNumber(
        members, [&](uint32_t m) { return keys[m]; }, SortDirection::ASCENDING);
    // Key 0 belongs to 7 and 3, key 1 to 5 and 1, key 5 to 6, 2 and 0, and the largest key to 4.
    EXPECT_EQ(members, (std::vector<uint32_t>{7, 3, 5, 1, 6, 2, 0, 4}));
    members = list;
    SortMembersByNumber(
        members, [&](uint32_t m) { return keys[m]; }, SortDirection::DESCENDING);
    // The groups of equal keys change places, but each keeps its inner order: 6, 2, 0 and not 0,
    // 2, 6.
    EXPECT_EQ(members, (std::vector<uint32_t>{4, 6, 2, 0, 5, 1, 7, 3}));
}

TEST(MemberSortTest, SortsManyNumbersAsAStableSortDoes) {
    // Past the size where counting takes over, with keys that differ in
    // low, middle and high bytes and many ties.
    std::mt19937_64 rng(11);
    // Keys up to 7 vary in the lowest byte alone, with about 625 members to a key; keys up to 1 <<
    // 20 vary in the three lowest bytes; the last spread fills all eight.
    for (const uint64_t spread : {uint64_t{7}, uint64_t{1} << 20, UINT64_MAX}) {
        SCOPED_TRACE(spread);
        const size_t n = 5000;
        std::vector<uint64_t> keys(n);
        // UINT64_MAX + 1 wraps to 0, and a remainder by 0 is undefined, so the full spread takes
        // the generator's value as it comes.
        for (auto& k : keys) k = spread == UINT64_MAX ? rng() : rng() % (spread + 1);
        std::vector<uint32_t> list = Numbers(n);
        std::shuffle(list.begin(), list.end(), rng);
        ExpectSortsAsReference(list, keys);
    }
}

TEST(MemberSortTest, OrderedKeysOrderAsTheirValues) {
    // Flipping the top bit maps INT64_MIN to 0, -1 to 2^63 - 1, 0 to 2^63 and INT64_MAX to
    // UINT64_MAX; a plain cast would put the negatives above the positives.
    const int64_t ints[] = {INT64_MIN, -5, -1, 0, 1, 7, INT64_MAX};
    for (size_t i = 1; i < std::size(ints); ++i) {
        EXPECT_LT(OrderedKey(ints[i - 1]), OrderedKey(ints[i])) << ints[i];
    }
    // Negative values have all their bits inverted, so a larger magnitude gives a smaller key; the
    // others get the top bit set and so lie above every negative.
    const double reals[] = {-1e300, -2.5, -0.0001, 0.0, 0.0001, 0.5, 1.0, 1e300};
    for (size_t i = 1; i < std::size(reals); ++i) {
        EXPECT_LT(OrderedKey(reals[i - 1]), OrderedKey(reals[i])) << reals[i];
    }
}

TEST(MemberSortTest, SortsByTextAsUnsignedBytesWithPrefixesFirst) {
    // Lengths of 8, 9, 16 and 17 differ only past a shared beginning. The byte C3 must come after
    // "z", which a signed comparison would reverse. The s suffix keeps the zero bytes in the
    // strings: "ab" followed by a zero is longer than "ab" and sorts after it.
    const std::vector<std::string> texts = {
        "b",
        "a",
        "",
        "ab",
        "abcdefgh",
        "abcdefghi",
        "abcdefgh",
        "\xC3\xA9",
        "z",
        "ab\0"s,
        "ab",
        "abcdefghijklmnopq",
        "abcdefghijklmnop",
        "abcdefghijklmnopq",
        "A",
        "ab\0c"s,
    };
    std::vector<uint32_t> list = Numbers(texts.size());
    // Reversed, so that of the two "ab" texts member 10 must come before member 3.
    std::reverse(list.begin(), list.end());
    ExpectSortsAsReference(list, std::vector<std::string_view>(texts.begin(), texts.end()));
}

TEST(MemberSortTest, SortsManyTextsAsAStableSortDoes) {
    // Long shared beginnings (folders) and many equal names, the way names
    // of a catalog are.
    std::mt19937 rng(5);
    const char* folders[] = {"", "photos/", "photos/2019/", "photos/2019/summer/", "src/"};
    const size_t n = 6000;
    std::vector<std::string> texts(n);
    for (auto& t : texts) {
        // There are at most 5 * 2 * 300 * 2 = 6000 different names for 6000 members, so many
        // repeat. The order of the generator calls within this expression is unspecified, so the
        // test relies on no particular name.
        t = std::string(folders[rng() % 5]) + (rng() % 2 ? "IMG_" : "img_") +
            std::to_string(rng() % 300) + (rng() % 3 ? ".jpg" : "");
    }
    // Views are taken once all strings are final, as a later assignment could leave a view
    // dangling.
    std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<uint32_t> list = Numbers(n);
    std::shuffle(list.begin(), list.end(), rng);
    ExpectSortsAsReference(list, views);
}

TEST(MemberSortTest, ASecondSortKeepsTheFirstWithinTies) {
    // By archive, then by size: equal sizes stay in archive order.
    const std::vector<std::string_view> archive = {"b.zip", "a.zip", "c.zip", "a.zip", "b.zip"};
    const std::vector<uint64_t> size = {10, 20, 10, 10, 20};
    std::vector<uint32_t> members = Numbers(5);
    SortMembersByText(
        members, [&](uint32_t m) { return archive[m]; }, SortDirection::ASCENDING);
    // a.zip holds members 1 and 3, b.zip 0 and 4, c.zip 2.
    EXPECT_EQ(members, (std::vector<uint32_t>{1, 3, 0, 4, 2}));
    SortMembersByNumber(
        members, [&](uint32_t m) { return size[m]; }, SortDirection::ASCENDING);
    // Size 10 belongs to 3, 0 and 2, still in the order a, b, c of their archives; size 20 to 1
    // and 4.
    EXPECT_EQ(members, (std::vector<uint32_t>{3, 0, 2, 1, 4}));
}

TEST(MemberSortTest, RanksTextsWithEqualTextsSharingARank) {
    const std::vector<std::string_view> paths = {"b.zip", "a.zip", "c.zip", "a.zip", "", "b.zip"};
    // Sorted, the texts are "", a, a, b, b, c with ranks 0, 1, 1, 2, 2, 3: a rank rises by one
    // only where the text changes.
    EXPECT_EQ(TextRanks(paths.size(), [&](uint32_t i) { return paths[i]; }),
              (std::vector<uint32_t>{2, 1, 3, 1, 0, 2}));
    EXPECT_TRUE(TextRanks(0, [&](uint32_t i) { return paths[i]; }).empty());
}

TEST(MemberSortTest, PositionsInAFullSortOrderAnyListAlike) {
    const std::vector<std::string_view> names = {"d", "b", "a", "c", "b", "e"};
    std::vector<uint32_t> all = Numbers(names.size());
    SortMembersByText(
        all, [&](uint32_t m) { return names[m]; }, SortDirection::ASCENDING);
    ASSERT_EQ(all, (std::vector<uint32_t>{2, 1, 4, 3, 0, 5}));
    const std::vector<uint32_t> position = PositionsOf(all, names.size());
    // Member 0, "d", stands at place 4 of the full order, so position[0] is 4.
    EXPECT_EQ(position, (std::vector<uint32_t>{4, 1, 0, 3, 2, 5}));
    std::vector<uint32_t> some = {0, 1, 3, 4};  // a filter's result, in index order
    SortMembersByNumber(
        some, [&](uint32_t m) { return position[m]; }, SortDirection::ASCENDING);
    // The positions of 0, 1, 3 and 4 are 4, 1, 3 and 2. Both "b" members have positions of their
    // own, so they also keep the full sort's order.
    EXPECT_EQ(some, (std::vector<uint32_t>{1, 4, 3, 0}));
}

// A click on one header and then on another: the rows order by the second
// column, and rows equal there by the first.
TEST(MemberSortTest, ASortByOneColumnAndThenAnotherOrdersByBoth) {
    const std::vector<std::string_view> names = {"c", "a", "b", "a", "c"};
    const std::vector<uint64_t> sizes = {3, 1, 3, 2, 1};
    std::vector<uint32_t> members = Numbers(names.size());
    SortMembersByText(
        members, [&](uint32_t m) { return names[m]; }, SortDirection::DESCENDING);
    SortMembersByNumber(
        members, [&](uint32_t m) { return sizes[m]; }, SortDirection::ASCENDING);
    // The names leave 0, 4, 2, 1, 3. Size 1 then takes 4 and 1, size 2 takes 3, and size 3 takes 0
    // and 2.
    EXPECT_EQ(members, (std::vector<uint32_t>{4, 1, 3, 0, 2}));
}

TEST(MemberSortTest, SortsNothingAndOne) {
    std::vector<uint32_t> none;
    SortMembersByNumber(
        none, [](uint32_t) { return 0; }, SortDirection::ASCENDING);
    SortMembersByText(
        none, [](uint32_t) { return std::string_view(); }, SortDirection::DESCENDING);
    EXPECT_TRUE(none.empty());
    std::vector<uint32_t> one = {42};
    SortMembersByText(
        one, [](uint32_t) { return std::string_view("x"); }, SortDirection::DESCENDING);
    EXPECT_EQ(one, (std::vector<uint32_t>{42}));
}

}  // namespace
