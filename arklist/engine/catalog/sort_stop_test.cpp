// Stop Current Process while the sort that ends a load or a re-sort runs:
// the sort shows its phase and keeps the events running, ends at the
// library's next report, leaves the elements in the order they came and
// tells the user so. A stop of the read before it is not the sort's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/duplicates.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/search/scan_report.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/zip_format.h"

namespace {

using namespace search_test;

// `n` different member names in no order.
std::vector<std::string> ShuffledNames(size_t n) {
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) {
        std::string digits = std::to_string(i);
        names.push_back("F" + std::string(7 - std::min<size_t>(7, digits.size()), '0') + digits +
                        ".TXT");
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(17));
    return names;
}

// A catalog file of `names` in this order, 1,000 members to an archive.
std::string CatalogOf(const std::vector<std::string>& names) {
    std::string out;
    AppendPathRecord(out, SIG_STARTDIR, "/data/", "");
    for (size_t m = 0; m < names.size(); ++m) {
        if (m % 1000 == 0)
            AppendPathRecord(out, SIG_ARCHIVE, "/data/", "A" + std::to_string(m / 1000) + ".ZIP");
        ByteWriter w(out);
        w.u32(SIG_CENTRAL);
        for (uint16_t v : {0x031E, 20, 0, 0, 0x6000, 0x1E21}) w.u16(v);
        for (uint32_t v : {0u, 10u, 10u}) w.u32(v);
        for (uint16_t v :
             {uint16_t(names[m].size()), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0)})
            w.u16(v);
        w.u32(0);
        w.u32(0);
        w.bytes(names[m]);
    }
    AppendEndRecord(out);
    return out;
}

class SortStopTest : public SearchWorldTest {
  protected:
    // A saved catalog of `n` members in no order, open.
    void OpenMadeCatalog(size_t n) {
        names = ShuffledNames(n);
        const std::string path = world.path() + "/made.ARK";
        WriteFile(path, CatalogOf(names));
        p.catalog.CatalogFilePath = path;
        p.catalog.CatalogFileOpen = true;
    }
    // Stop Current Process at the `n`th yield of a sort the user may stop;
    // counts those yields and keeps what Stop would say then.
    void StopSortAt(size_t n) {
        events.onYield = [this, n](size_t) {
            if (p.catalog.SortStopText == nullptr) return;
            if (++sortYields != n) return;
            stopSays = StopRequestText(p);
            p.catalog.CancelRequested = true;
        };
    }
    bool ShownProgress(const std::string& text) const {
        return std::find(frontend.progress.begin(), frontend.progress.end(), text) !=
               frontend.progress.end();
    }

    std::vector<std::string> names;
    size_t sortYields = 0;
    std::string stopSays;
};

TEST_F(SortStopTest, StopDuringTheLoadsSortKeepsTheFoundOrderAndSaysSo) {
    p.settings.SortOption = SORT_NAME;
    OpenMadeCatalog(200000);
    StopSortAt(3);
    BuildCatalog(p);

    EXPECT_EQ(sortYields, 3u) << "the sort went on after the stop";
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(stopSays, SORT_STOPPED_TEXT);
    EXPECT_TRUE(ShownProgress("Sorting 200,000 elements\u2026"));
    EXPECT_EQ(frontend.recordCount, "200000");
    // The list, the Options menu and the store all say No Sorting; the
    // saved choice stays for the next start.
    EXPECT_EQ(p.settings.SortOption, SORT_NONE);
    EXPECT_EQ(frontend.checkedSortItem, SORT_NONE);
    EXPECT_EQ(Copy(p.catalog.zrMBA.flags), 0);
    EXPECT_EQ(frontend.Setting("SORT"), "");
    EXPECT_EQ(frontend.progress.back(), SORT_STOPPED_STATUS);
    EXPECT_TRUE(frontend.progressVisible);
    ASSERT_FALSE(frontend.progressBar.empty());
    EXPECT_EQ(frontend.progressBar.back(), -1);
    EXPECT_EQ(frontend.idleCalls, 1);
    EXPECT_EQ(p.catalog.SortStopText, nullptr);

    // Choosing the order again sorts the elements.
    ChooseSortOption(p, SORT_NAME);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names(), sorted);
}

TEST_F(SortStopTest, AStopOfTheReadLeavesTheSortToRunAndShowItsProgress) {
    p.settings.SortOption = SORT_NAME;
    OpenMadeCatalog(100000);
    events.onYield = [this](size_t n) {
        if (n == 30000) p.catalog.CancelRequested = true;
        if (p.catalog.SortStopText != nullptr) ++sortYields;
    };
    BuildCatalog(p);

    const std::vector<std::string> read = Names();
    ASSERT_GT(read.size(), 20000u);
    ASSERT_LT(read.size(), names.size());
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
    EXPECT_GT(sortYields, 2u);
    EXPECT_EQ(p.settings.SortOption, SORT_NAME);
    EXPECT_EQ(Copy(p.catalog.zrMBA.flags), MBA_SORTED);
    EXPECT_TRUE(p.catalog.CancelRequested);
    EXPECT_TRUE(ShownProgress("Sorting " + WithThousands(read.size()) + " elements\u2026"));
    EXPECT_FALSE(frontend.progressVisible);
    // The load's busy bar, the read's rising share of the file up to the
    // stop and its end, the sort's rising reports and its end.
    const std::vector<int>& bar = frontend.progressBar;
    ASSERT_GE(bar.size(), 5u);
    EXPECT_EQ(bar.front(), PROGRESS_BUSY);
    const auto readEnd = std::find(bar.begin(), bar.end(), -1);
    ASSERT_NE(readEnd, bar.end());
    EXPECT_EQ(bar[1], 0);
    EXPECT_TRUE(std::is_sorted(bar.begin() + 1, readEnd));
    EXPECT_LT(readEnd[-1], 50);  // the read stopped about a third in
    const auto sortEnd = std::find(readEnd + 1, bar.end(), -1);
    ASSERT_GE(sortEnd - readEnd, 3);
    EXPECT_TRUE(std::is_sorted(readEnd + 1, sortEnd));
    EXPECT_LE(sortEnd[-1], 100);
    EXPECT_EQ(bar.back(), -1);
}

TEST_F(SortStopTest, AStoppedReSortKeepsTheFormerOrderAndOption) {
    p.settings.SortOption = SORT_ZIP;
    CreateMBA(p);
    const std::vector<std::string> made = ShuffledNames(100000);
    FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
        for (size_t i = 0; i < made.size(); ++i)
            CatalogInsert(p, MakeElement(made[i], "Z" + std::to_string(i % 97) + ".ZIP"));
    });
    const std::vector<ElementRecord> before = Elements();
    StopSortAt(2);
    ChooseSortOption(p, SORT_NAME);

    EXPECT_EQ(sortYields, 2u);
    EXPECT_EQ(stopSays, RESORT_STOPPED_TEXT);
    const std::vector<ElementRecord> after = Elements();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * sizeof(ElementRecord)), 0);
    EXPECT_EQ(p.settings.SortOption, SORT_ZIP);
    EXPECT_EQ(frontend.checkedSortItem, SORT_ZIP);
    EXPECT_EQ(frontend.Setting("SORT"), "2");
    EXPECT_EQ(Copy(p.catalog.zrMBA.flags), MBA_SORTED);
    EXPECT_EQ(Copy(p.catalog.zrMBA.keys[0].offset), offsetof(ElementRecord, zipName));
    EXPECT_EQ(frontend.progress.back(), RESORT_STOPPED_STATUS);
    EXPECT_TRUE(frontend.progressVisible);
}

// The duplicate finder's re-sort by name, stopped: without the name order
// the finder would report only the copies that happen to be neighbours, so
// it reports nothing and the catalog stays whole.
TEST_F(SortStopTest, AStoppedReSortOfTheDuplicateFinderFindsNothing) {
    p.settings.SortOption = SORT_NONE;
    CreateMBA(p);
    std::vector<std::string> made = ShuffledNames(50000);
    made.insert(made.end(), made.begin(), made.begin() + 20000);
    for (const std::string& name : made) CatalogInsert(p, MakeElement(name, "Z.ZIP"));
    p.catalog.TempCatalogOpen = true;
    boxes.answers.push_back(platform::mb::IDYES);  // re-sort by name first
    StopSortAt(2);
    FindDuplicates(p);

    EXPECT_EQ(sortYields, 2u);
    EXPECT_FALSE(p.catalog.DupsShown);
    EXPECT_EQ(Names(), made);
    EXPECT_EQ(p.settings.SortOption, SORT_NONE);
}

// A stop of the duplicate finder's own walk of the catalog: it ends at the
// next yield, finds nothing and leaves the catalog whole, and says so.
TEST_F(SortStopTest, AStopOfTheDuplicateFindersWalkLeavesTheCatalogWhole) {
    p.settings.SortOption = SORT_NAME;
    CreateMBA(p);
    std::vector<std::string> made = ShuffledNames(50000);
    made.insert(made.end(), made.begin(), made.begin() + 20000);
    std::sort(made.begin(), made.end());
    for (const std::string& name : made) CatalogInsert(p, MakeElement(name, "Z.ZIP"));
    p.catalog.TempCatalogOpen = true;
    size_t yields = 0;
    events.onYield = [&](size_t) {
        if (++yields == 10000) p.catalog.CancelRequested = true;
    };
    FindDuplicates(p);

    EXPECT_EQ(yields, 10000u) << "the walk went on after the stop";
    EXPECT_FALSE(p.catalog.DupsShown);
    EXPECT_EQ(Names(), made);
    EXPECT_EQ(frontend.progress.back(), DUPLICATES_STOPPED_STATUS);
    EXPECT_TRUE(frontend.progressVisible);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(frontend.idleCalls, 1);
    // The walk's bar rose to where it stopped and is gone.
    const std::vector<int>& bar = frontend.progressBar;
    ASSERT_GE(bar.size(), 2u);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end() - 1));
    EXPECT_GT(bar.end()[-2], 0);
    EXPECT_LT(bar.end()[-2], 100);
    EXPECT_EQ(bar.back(), -1);
}

}  // namespace
