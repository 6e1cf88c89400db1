/*
 * Runs ReSort and ChooseSortOption on catalogs of a few elements, without a window. Each test
 * loads a store under one option, makes its call and compares the order of the centralPos values
 * or what the recording front end and pointer noted. Tests that call ReSort directly set
 * p.settings.SortOption first, because ReSort only reads it; ChooseSortOption sets it itself and
 * compares it with the option in force.
 */
#include "arklist/engine/catalog/resort.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/search_test_support.h"

namespace {

using namespace search_test;

// Six elements, told apart by centralPos 1..6. Elements 2 and 5 are equal on
// every key of every option.
std::vector<ElementRecord> Six() {
    return {
        MakeElement("b.txt", "Z2.ZIP", 300, 10, 1), MakeElement("A.TXT", "Z1.ZIP", 100, 30, 2),
        MakeElement("B.TXT", "Z1.ZIP", 200, 10, 3), MakeElement("a.txt", "Z2.ZIP", 100, 20, 4),
        MakeElement("A.TXT", "Z1.ZIP", 100, 30, 5), MakeElement("C.TXT", "Z0.ZIP", 50, 5, 6),
    };
}

class ReSortTest : public EngineFixture {
  protected:
    std::vector<int32_t> Order() {
        std::vector<int32_t> out;
        for (const ElementRecord& e : Elements()) out.push_back(Copy(e.centralPos));
        return out;
    }
};

struct SortCase {
    const char* name;
    int16_t option;
    std::vector<int32_t> order;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails,
// instead of the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class ReSortOrder : public ReSortTest, public testing::WithParamInterface<SortCase> {};

TEST_P(ReSortOrder, OrdersByTheOptionsKeysAndKeepsEqualsInOrder) {
    LoadCatalog(SORT_NONE, Six());
    p.settings.SortOption = GetParam().option;
    ReSort(p);
    EXPECT_EQ(Order(), GetParam().order);
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 6u);
    // The rebuilt store has been adopted as zrMBA, so the temporary one must be left without a
    // block.
    EXPECT_EQ(Copy(p.catalog.zrtMBA.hBlock), 0);
}

// By name, case is ignored: a.txt (4) follows A.TXT (2, 5) because Z1 comes before Z2. By length,
// 3 and 1 share 10, yet 3 comes first although 1 was inserted earlier, so a further key decides
// there, not insertion order. Only 2 and 5 rely on stability.
INSTANTIATE_TEST_SUITE_P(Options, ReSortOrder,
                         testing::Values(SortCase{"None", SORT_NONE, {1, 2, 3, 4, 5, 6}},
                                         SortCase{"Name", SORT_NAME, {2, 5, 4, 3, 1, 6}},
                                         SortCase{"Zip", SORT_ZIP, {6, 2, 5, 3, 4, 1}},
                                         SortCase{"Date", SORT_DATE, {6, 2, 5, 4, 3, 1}},
                                         SortCase{"Length", SORT_LENGTH, {6, 3, 1, 4, 2, 5}}),
                         [](const testing::TestParamInfo<SortCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(ReSortTest, EqualElementsKeepThePreviousOrder) {
    // Equal on date, name and archive; only the length (not a key of
    // SORT_DATE) tells them apart. After sorting by length the second comes
    // first, and the re-sort by date keeps it there.
    LoadCatalog(SORT_NONE, {MakeElement("X", "A.ZIP", 7, 9, 1), MakeElement("X", "A.ZIP", 7, 1, 2),
                            MakeElement("W", "A.ZIP", 8, 5, 3)});
    p.settings.SortOption = SORT_LENGTH;
    ReSort(p);
    EXPECT_EQ(Order(), (std::vector<int32_t>{2, 3, 1}));
    p.settings.SortOption = SORT_DATE;
    ReSort(p);
    // Sorted by date straight from the load order this would be 1, 2, 3; 2 leads only because the
    // length sort put it ahead of 1.
    EXPECT_EQ(Order(), (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(ReSortTest, ShowsItsTextAndTheHourglassWhileRunning) {
    LoadCatalog(SORT_NONE, Six());
    p.settings.SortOption = SORT_NAME;
    ReSort(p);
    EXPECT_EQ(frontend.progress, (std::vector<std::string>{"reSort in Process. Please Wait!"}));
    EXPECT_FALSE(frontend.progressVisible);
    EXPECT_EQ(pointer.shapes,
              (std::vector<int16_t>{platform::HOURGLASS, platform::DEFAULT_POINTER}));
    // Six elements are sorted without one yield to the event pump.
    EXPECT_EQ(events.yields, 0u);
}

TEST_F(ReSortTest, FewerThanTwoElementsAreLeftAlone) {
    for (size_t n : {0u, 1u}) {
        SCOPED_TRACE(n);
        std::vector<ElementRecord> one = Six();
        one.resize(n);
        LoadCatalog(SORT_NONE, one);
        // The same block handle afterwards, and still no sort keys, show that the store was not
        // rebuilt under SORT_NAME.
        const uint16_t block = p.catalog.zrMBA.hBlock;
        p.settings.SortOption = SORT_NAME;
        ReSort(p);
        EXPECT_EQ(Copy(p.catalog.zrMBA.hBlock), block);
        EXPECT_EQ(Copy(p.catalog.zrMBA.keyCount), 0);
        EXPECT_TRUE(frontend.progress.empty());
        EXPECT_TRUE(pointer.shapes.empty());
    }
}

TEST_F(ReSortTest, ChoosingTheOptionInForceDoesNothing) {
    LoadCatalog(SORT_ZIP, Six());
    ChooseSortOption(p, SORT_ZIP);
    EXPECT_TRUE(frontend.settings.empty());
    // -1 is the recorder's starting value: no check mark was moved.
    EXPECT_EQ(frontend.checkedSortItem, -1);
    EXPECT_EQ(frontend.busyCalls, 0);
    EXPECT_EQ(frontend.fillCalls, 0);
}

TEST_F(ReSortTest, ChoosingNoSortingKeepsThePresentOrder) {
    LoadCatalog(SORT_LENGTH, Six());
    ChooseSortOption(p, SORT_NONE);
    EXPECT_EQ(p.settings.SortOption, SORT_NONE);
    EXPECT_EQ(frontend.checkedSortItem, SORT_NONE);
    EXPECT_EQ(frontend.settings, (std::vector<std::string>{"SORT=0"}));
    // Still the length order of the load: SORT_NONE returns once the setting is written, before
    // the menus go busy or the store is touched.
    EXPECT_EQ(Order(), (std::vector<int32_t>{6, 3, 1, 4, 2, 5}));
    EXPECT_EQ(frontend.busyCalls, 0);
    EXPECT_EQ(frontend.fillCalls, 0);
}

TEST_F(ReSortTest, ChoosingAnOptionReSortsWithTheMenusBusy) {
    LoadCatalog(SORT_NONE, Six());
    ChooseSortOption(p, SORT_DATE);
    EXPECT_EQ(frontend.progress, (std::vector<std::string>{"reSort in Process. Please Wait!"}));
    // The text was recorded while busy was true, so MenusBusy came before ReSort.
    EXPECT_EQ(frontend.progressWhileBusy, (std::vector<bool>{true}));
    EXPECT_EQ(frontend.busyCalls, 1);
    EXPECT_FALSE(frontend.busy);
    EXPECT_EQ(p.settings.SortOption, SORT_DATE);
    EXPECT_EQ(frontend.checkedSortItem, SORT_DATE);
    // A single entry, as a stopped re-sort would write the former option after it.
    EXPECT_EQ(frontend.settings, (std::vector<std::string>{"SORT=3"}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{6, 2, 5, 4, 3, 1}));
    EXPECT_EQ(frontend.fillCalls, 1);
    EXPECT_EQ(frontend.captionCalls, 1);
}

}  // namespace
