/*
 * Checks that positions lead to the right records however the store changes, and that member
 * tables are handed out only for the path, data count and code page they were kept under. The
 * index tests load a catalog, change it by sort, duplicate search, new load or single write, and
 * compare RecordOf with a plain walk of the store. Nothing tells the index to rebuild: the next
 * RecordOf has to notice the change itself. The last test needs no program and uses MemberTables
 * alone.
 */
#include "arklist/engine/catalog/active_catalog.h"

#include <gtest/gtest.h>

#include <memory>

#include "arklist/engine/catalog/duplicates.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/catalog/store.h"

namespace {

using namespace search_test;

class PositionIndexTest : public EngineFixture {
  protected:
    // The record number each position has, by a walk of the whole store.
    int32_t Scanned(uint64_t centralPos) {
        const std::vector<ElementRecord> all = Elements();
        for (size_t r = 0; r < all.size(); ++r) {
            // Returning at the first match gives the lowest record number, which is what RecordOf
            // promises when two elements share a position.
            if (static_cast<uint64_t>(all[r].centralPos) == centralPos)
                return static_cast<int32_t>(r + 1);
        }
        return 0;
    }
    // A position that is in neither the store nor the index also passes, as both sides then give
    // 0.
    void ExpectAsTheStoreSays(std::initializer_list<uint64_t> positions) {
        for (const uint64_t pos : positions) {
            SCOPED_TRACE(pos);
            EXPECT_EQ(p.catalog.Positions.RecordOf(p, pos), Scanned(pos));
        }
    }
};

TEST_F(PositionIndexTest, FindsEachElementByItsPositionAndNoneElsewhere) {
    // Positions past 16 bits and one twice: the first of the two is found.
    LoadCatalog(SORT_NONE,
                {MakeElement("C", "A.ZIP", 0, 0, 310), MakeElement("A", "A.ZIP", 0, 0, 70057),
                 MakeElement("B", "B.ZIP", 0, 0, 1200), MakeElement("D", "B.ZIP", 0, 0, 70057),
                 MakeElement("E", "B.ZIP", 0, 0, 65536 + 310)});
    EXPECT_EQ(p.catalog.Positions.RecordOf(p, 310), 1);
    EXPECT_EQ(p.catalog.Positions.RecordOf(p, 70057), 2);
    EXPECT_EQ(p.catalog.Positions.RecordOf(p, 1200), 3);
    // 65846 has the same low 16 bits as 310, so the two are told apart only by the upper half of
    // the position.
    EXPECT_EQ(p.catalog.Positions.RecordOf(p, 65536 + 310), 5);
    // The last two values do not fit in 32 bits. RecordOf turns them away before its shift, which
    // would drop their upper half and make the last one look like 310.
    for (const uint64_t none : {uint64_t{0}, uint64_t{1}, uint64_t{311}, uint64_t{1} << 32,
                                (uint64_t{310} << 32) | 310}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(p.catalog.Positions.RecordOf(p, none), 0);
    }
}

TEST_F(PositionIndexTest, FollowsTheStoreThroughAReSortTheDuplicatesAndANewLoad) {
    LoadCatalog(SORT_NONE,
                {MakeElement("C", "A.ZIP", 0, 0, 10), MakeElement("A", "A.ZIP", 0, 0, 20),
                 MakeElement("B", "B.ZIP", 0, 0, 30), MakeElement("A", "C.ZIP", 0, 0, 40)});
    ExpectAsTheStoreSays({10, 20, 30, 40});
    ChooseSortOption(p, SORT_NAME);
    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "A", "B", "C"}));
    // The sort has moved the records, so the index stays out of date until the next lookup
    // rebuilds it.
    EXPECT_FALSE(p.catalog.Positions.Current(p));
    ExpectAsTheStoreSays({10, 20, 30, 40});
    FindDuplicates(p);
    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "A"}));
    ExpectAsTheStoreSays({10, 20, 30, 40});
    // C has no duplicate and left the store, so its position now leads nowhere.
    EXPECT_EQ(p.catalog.Positions.RecordOf(p, 10), 0);
    LoadCatalog(SORT_NONE, {MakeElement("D", "D.ZIP", 0, 0, 10)});
    ExpectAsTheStoreSays({10, 20});
    // Overwriting one record in place must count as a store change too: position 10 disappears and
    // 20 becomes record 1.
    CatalogPut(p, MakeElement("D", "D.ZIP", 0, 0, 20), 1);
    ExpectAsTheStoreSays({10, 20});
}

TEST(MemberTablesTest, KeepsATableForEachOfTheLastCodePagesOfTheSameData) {
    MemberTables tables;
    const platform::CodePage dos = *platform::CodePage::FromNumber(437);
    const platform::CodePage west = *platform::CodePage::FromNumber(1252);
    auto a = std::make_shared<const MemberTable>();
    auto b = std::make_shared<const MemberTable>();
    tables.Keep("/c/A.ARK", 1, dos, a);
    tables.Keep("/c/A.ARK", 1, west, b);
    EXPECT_EQ(tables.Find("/c/A.ARK", 1, dos), a);
    EXPECT_EQ(tables.Find("/c/A.ARK", 1, west), b);
    // A third code page: the one shown longest ago goes.
    const platform::CodePage cyrillic = *platform::CodePage::FromNumber(866);
    auto c = std::make_shared<const MemberTable>();
    tables.Keep("/c/A.ARK", 1, cyrillic, c);
    EXPECT_EQ(tables.Find("/c/A.ARK", 1, dos), nullptr);
    EXPECT_EQ(tables.Find("/c/A.ARK", 1, west), b);
    EXPECT_EQ(tables.Find("/c/A.ARK", 1, cyrillic), c);
    // Read again, or another file: what was kept is not that file's.
    EXPECT_EQ(tables.Find("/c/A.ARK", 2, dos), nullptr);
    EXPECT_EQ(tables.Find("/c/B.ARK", 1, dos), nullptr);
    // Keeping a table for data count 2 drops all those of count 1, so the 1252 page is gone
    // although only two tables would be held.
    tables.Keep("/c/A.ARK", 2, dos, b);
    EXPECT_EQ(tables.Find("/c/A.ARK", 2, dos), b);
    EXPECT_EQ(tables.Find("/c/A.ARK", 2, west), nullptr);
    tables.Clear();
    EXPECT_EQ(tables.Find("/c/A.ARK", 2, dos), nullptr);
}

}  // namespace
