/*
 * Runs the duplicate finder on small catalogs held in memory and checks both what is left in the
 * store and what the user was told. LoadCatalog fills the store in the given sort order,
 * FindDuplicates reduces it, and the fixture's fake message box, front end and pointer record the
 * calls made to them. One test reads a catalog from raw bytes instead, to bring zero bytes into
 * the names. A parameterized test at the end repeats one search from each sort option.
 */
#include "arklist/engine/catalog/duplicates.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"

namespace {

using namespace search_test;
namespace mb = platform::mb;

class FindDuplicatesTest : public EngineFixture {};

// Puts the names into one archive and numbers them from 1 in the order given, so differences in
// the result come from the names alone.
std::vector<ElementRecord> Named(const std::vector<std::string>& names) {
    std::vector<ElementRecord> out;
    int32_t pos = 1;
    for (const std::string& n : names) out.push_back(MakeElement(n, "A.ZIP", 0, 0, pos++));
    return out;
}

// In name order the six elements are A, A, B, B, B, C. The single C drops out and both runs stay
// whole, hence 5 of 6. The temporary store's handle must be 0 afterwards, since its block now
// belongs to the catalog.
TEST_F(FindDuplicatesTest, RunsOfEqualNamesAreKeptWhole) {
    LoadCatalog(SORT_NAME, Named({"C", "B", "A", "B", "A", "B"}));
    FindDuplicates(p);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A", "B", "B", "B"}));
    ASSERT_FALSE(frontend.progress.empty());
    EXPECT_EQ(frontend.progress.back(), "5 duplicates found in 6 elements");
    EXPECT_TRUE(frontend.progressVisible);
    EXPECT_EQ(frontend.recordCount, "5");
    EXPECT_TRUE(p.catalog.DupsShown);
    EXPECT_EQ(frontend.fillCalls, 1);
    EXPECT_EQ(frontend.captionCalls, 1);
    EXPECT_EQ(Copy(p.catalog.zrtMBA.hBlock), 0);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(pointer.shapes,
              (std::vector<int16_t>{platform::HOURGLASS, platform::DEFAULT_POINTER}));
}

TEST_F(FindDuplicatesTest, RunKeepsCatalogOrderWithinAName) {
    // Within one name the store orders by archive name; the result keeps it.
    LoadCatalog(SORT_NAME, {MakeElement("X", "B.ZIP", 0, 0, 1), MakeElement("X", "A.ZIP", 0, 0, 2),
                            MakeElement("X", "B.ZIP", 0, 0, 3)});
    FindDuplicates(p);
    const auto e = Elements();
    ASSERT_EQ(e.size(), 3u);
    // The numbers are load positions. A.ZIP, loaded second, comes first, and the two from B.ZIP
    // keep their load order, 1 before 3.
    EXPECT_EQ(Copy(e[0].centralPos), 2);
    EXPECT_EQ(Copy(e[1].centralPos), 1);
    EXPECT_EQ(Copy(e[2].centralPos), 3);
}

TEST_F(FindDuplicatesTest, NoDuplicatesLeavesTheCatalog) {
    LoadCatalog(SORT_NAME, Named({"A", "B", "C"}));
    // Set beforehand to show that a search without a result clears the flag, as the catalog is
    // then no list of duplicates.
    p.catalog.DupsShown = true;
    FindDuplicates(p);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "No duplicates found");
    EXPECT_EQ(boxes.asked[0].flags, mb::ICONEXCLAMATION);
    EXPECT_EQ(boxes.asked[0].title, "ARKLIST");
    EXPECT_FALSE(p.catalog.DupsShown);
    EXPECT_EQ(Copy(p.catalog.zrtMBA.hBlock), 0);
    EXPECT_EQ(frontend.fillCalls, 0);
    EXPECT_EQ(frontend.captionCalls, 1);
}

// The two names are neighbours in the store, so it is the byte comparison that keeps them apart,
// not their place in the order.
TEST_F(FindDuplicatesTest, CaseVariantsAreNotDuplicates) {
    LoadCatalog(SORT_NAME, Named({"README.TXT", "readme.txt"}));
    FindDuplicates(p);
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 2u);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "No duplicates found");
}

TEST_F(FindDuplicatesTest, CaseVariantBetweenEqualNamesSeparatesThem) {
    // X in A.ZIP, x in B.ZIP, X in C.ZIP sort together, in archive order, so
    // the two equal names are not neighbours.
    LoadCatalog(SORT_NAME,
                {MakeElement("X", "C.ZIP"), MakeElement("x", "B.ZIP"), MakeElement("X", "A.ZIP")});
    FindDuplicates(p);
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 3u);
    EXPECT_FALSE(p.catalog.DupsShown);
}

// The record keeps 12 bytes of a name, and VERYLONGNAME fills them exactly. The digits that tell
// the two files apart are cut off, so they count as duplicates.
TEST_F(FindDuplicatesTest, NamesEqualInTheirFirst12BytesAreDuplicates) {
    LoadCatalog(SORT_NAME, Named({"VERYLONGNAME1.TXT", "VERYLONGNAME2.TXT", "OTHER.TXT"}));
    FindDuplicates(p);
    EXPECT_EQ(Names(), (std::vector<std::string>{"VERYLONGNAME", "VERYLONGNAME"}));
    EXPECT_EQ(frontend.progress.back(), "2 duplicates found in 3 elements");
}

TEST_F(FindDuplicatesTest, FolderEntriesAreNotDuplicates) {
    // A folder entry's element name is empty: it names no file to compare.
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> duplicates;  // empty: "No duplicates found"
    } cases[] = {
        {{"", ""}, {}},
        {{"", "A", "", "B", ""}, {}},
        {{"", "A", "", "A", ""}, {"A", "A"}},
    };
    // In the last case the store holds three empty names and then A, A. The empty ones are equal
    // neighbours but are passed over, and the step to the first A finds a different name, so just
    // the two A's are kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.names.size() << " names, " << c.duplicates.size() << " duplicates");
        LoadCatalog(SORT_NAME, Named(c.names));
        // The fake box keeps its record from one case to the next, so it is emptied before each
        // search.
        boxes.asked.clear();
        FindDuplicates(p);
        if (c.duplicates.empty()) {
            EXPECT_EQ(Copy(p.catalog.zrMBA.count), c.names.size());
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text, "No duplicates found");
        } else {
            EXPECT_EQ(Names(), c.duplicates);
        }
    }
}

// A zero byte in a stored name compares as a byte of its own: the name
// neither equals every other name nor leaves the store out of order, and
// the list still shows it as the control picture of NUL.
TEST_F(FindDuplicatesTest, NamesWithAZeroByteAreNamesLikeAnyOther) {
    using namespace std::string_literals;
    // The s suffix keeps the full length; a plain literal would end at its first zero byte. The
    // repeated names are a.txt and the one that starts with a zero byte, two of each, which gives
    // the 4 duplicates of 8.
    const std::string names[] = {"\0.txt"s, "a.txt",   "b.txt",  "a.txt",
                                 "c.txt",   "\0.txt"s, "d/\0x"s, "\0"s};
    std::string catalog;
    AppendPathRecord(catalog, SIG_STARTDIR, "/s/", "");
    AppendPathRecord(catalog, SIG_ARCHIVE, "/s/", "A\0.ZIP"s);
    for (const std::string& n : names) catalog += testkit::CentralRecordBytes({.name = n});
    AppendEndRecord(catalog);
    // The sort option is set before the store is created and filled, because the finder relies on
    // a store that is already in name order.
    p.settings.SortOption = SORT_NAME;
    CreateMBA(p);
    MemorySource source(catalog);
    ReadZipDirectoryFrom(p, source, "", "x.ARK", ReadAs::Catalog);
    p.catalog.TempCatalogOpen = true;
    auto shown = [&] {
        std::vector<std::string> out;
        for (const ElementRecord& e : Elements()) {
            // No zero byte may be left in the record ahead of fileDate, so the names must have
            // been converted when they were read.
            EXPECT_EQ(std::memchr(&e, 0, offsetof(ElementRecord, fileDate)), nullptr);
            // Cuts the line before the date, so that just the element name and the archive name
            // are compared.
            out.push_back(ListLine(e).substr(0, ListLine(e).find("\t01-01-1995")));
        }
        return out;
    };
    const std::string nul = "\u2400", zip = "\tA\u2400.ZIP";
    EXPECT_EQ(shown(), (std::vector<std::string>{nul + zip, nul + ".txt" + zip, nul + ".txt" + zip,
                                                 nul + "x" + zip, "a.txt" + zip, "a.txt" + zip,
                                                 "b.txt" + zip, "c.txt" + zip}));
    FindDuplicates(p);
    EXPECT_EQ(shown(), (std::vector<std::string>{nul + ".txt" + zip, nul + ".txt" + zip,
                                                 "a.txt" + zip, "a.txt" + zip}));
    EXPECT_EQ(frontend.progress.back(), "4 duplicates found in 8 elements");
}

// The result is itself a name-ordered catalog, so a second search finds the same runs. Its total
// is now 5, because the first search dropped C.
TEST_F(FindDuplicatesTest, ADuplicateListFindsItselfAgain) {
    LoadCatalog(SORT_NAME, Named({"A", "A", "B", "B", "B", "C"}));
    FindDuplicates(p);
    FindDuplicates(p);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A", "B", "B", "B"}));
    EXPECT_EQ(frontend.progress.back(), "5 duplicates found in 5 elements");
    EXPECT_TRUE(p.catalog.DupsShown);
}

// The count is checked before the sort order, so a catalog sorted by date is neither re-sorted nor
// asked about when it has a single element.
TEST_F(FindDuplicatesTest, OneElementReturnsAtOnce) {
    LoadCatalog(SORT_DATE, Named({"A"}));
    FindDuplicates(p);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(p.settings.SortOption, SORT_DATE);
    EXPECT_EQ(frontend.captionCalls, 0);
    EXPECT_TRUE(pointer.shapes.empty());
}

// Either flag is enough to count as an open catalog. Two equal names are loaded each time, so a
// search that does run finds them and needs no message box.
TEST_F(FindDuplicatesTest, WithoutACatalogSaysSo) {
    struct Case {
        bool temp, file;
        bool asks;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "temp " << c.temp << " file " << c.file);
        LoadCatalog(SORT_NAME, Named({"A", "A"}));
        p.catalog.TempCatalogOpen = c.temp;
        p.catalog.CatalogFileOpen = c.file;
        p.catalog.DupsShown = false;
        boxes.asked.clear();
        FindDuplicates(p);
        if (c.asks) {
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text, "No Catalog file is open");
            EXPECT_EQ(boxes.asked[0].flags, mb::ICONEXCLAMATION);
            EXPECT_FALSE(p.catalog.DupsShown);
        } else {
            EXPECT_TRUE(boxes.asked.empty());
            EXPECT_TRUE(p.catalog.DupsShown);
        }
    }
}

// After No the store keeps its archive order B, A, B, and the front end receives no setting, so
// the refusal leaves no trace.
TEST_F(FindDuplicatesTest, UnsortedCatalogAnsweredNoChangesNothing) {
    boxes.answers = {mb::IDNO};
    LoadCatalog(SORT_ZIP, {MakeElement("B", "Z1.ZIP"), MakeElement("A", "Z2.ZIP"),
                           MakeElement("B", "Z3.ZIP")});
    FindDuplicates(p);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text,
              "Information is not sorted by Element Name.\nShould I Re-Sort and continue?");
    EXPECT_EQ(boxes.asked[0].flags, mb::YESNO + mb::ICONQUESTION);
    EXPECT_EQ(p.settings.SortOption, SORT_ZIP);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "B"}));
    EXPECT_TRUE(frontend.settings.empty());
    EXPECT_FALSE(p.catalog.DupsShown);
}

// Yes goes through the normal sort command, so the menu check and the stored SORT setting change
// as well. The new order is not undone after the search.
TEST_F(FindDuplicatesTest, UnsortedCatalogAnsweredYesIsSortedByNameFirst) {
    boxes.answers = {mb::IDYES};
    LoadCatalog(SORT_LENGTH, {MakeElement("B", "A.ZIP", 0, 3), MakeElement("A", "A.ZIP", 0, 2),
                              MakeElement("B", "A.ZIP", 0, 1)});
    FindDuplicates(p);
    EXPECT_EQ(p.settings.SortOption, SORT_NAME);
    EXPECT_EQ(frontend.checkedSortItem, SORT_NAME);
    EXPECT_EQ(frontend.settings, (std::vector<std::string>{"SORT=1"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(Copy(p.catalog.zrMBA.keys[0].offset), 0);  // the result keeps the name keys
    EXPECT_TRUE(p.catalog.DupsShown);
}

// The catalog stays sorted by name even when the search finds nothing. Two boxes are recorded, the
// question first and the result after it.
TEST_F(FindDuplicatesTest, AnsweredYesKeepsTheNameOrderWithoutDuplicates) {
    boxes.answers = {mb::IDYES};
    LoadCatalog(SORT_NONE, Named({"C", "B", "A"}));
    FindDuplicates(p);
    EXPECT_EQ(p.settings.SortOption, SORT_NAME);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1].text, "No duplicates found");
}

class FindDuplicatesFrom : public FindDuplicatesTest,
                           public testing::WithParamInterface<int16_t> {};

TEST_P(FindDuplicatesFrom, EverySortOptionEndsInTheNameOrderedResult) {
    const int16_t option = GetParam();
    boxes.answers = {mb::IDYES};
    // Equal names are kept apart in the load order, so a search that skipped the re-sort would
    // miss pairs. Once sorted, A has Z1 and Z3, B has Z0, Z1 and Z2, and the single C drops out.
    LoadCatalog(option, {MakeElement("B", "Z1.ZIP", 3, 30), MakeElement("C", "Z2.ZIP", 1, 10),
                         MakeElement("A", "Z3.ZIP", 2, 20), MakeElement("B", "Z0.ZIP", 5, 50),
                         MakeElement("A", "Z1.ZIP", 4, 40), MakeElement("B", "Z2.ZIP", 6, 60)});
    FindDuplicates(p);
    // The question is asked only when the catalog is not already in name order.
    EXPECT_EQ(boxes.asked.size(), option == SORT_NAME ? 0u : 1u);
    EXPECT_EQ(p.settings.SortOption, SORT_NAME);
    std::vector<std::string> got;
    for (const ElementRecord& e : Elements())
        got.push_back(Trimmed(e.elementName) + Trimmed(e.zipName));
    EXPECT_EQ(got,
              (std::vector<std::string>{"AZ1.ZIP", "AZ3.ZIP", "BZ0.ZIP", "BZ1.ZIP", "BZ2.ZIP"}));
    EXPECT_EQ(frontend.progress.back(), "5 duplicates found in 6 elements");
}

std::string OptionName(const testing::TestParamInfo<int16_t>& info) {
    // Indexed by the option's value, so the list must follow the numbering of the SORT_ constants.
    // The names become part of the test names, which GoogleTest requires to be unique and free of
    // blanks.
    const char* names[] = {"None", "Name", "Zip", "Date", "Length"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Options, FindDuplicatesFrom,
                         testing::Values(SORT_NONE, SORT_NAME, SORT_ZIP, SORT_DATE, SORT_LENGTH),
                         OptionName);

// Counts are written as plain digits, with no grouping in 100000.
TEST(DuplicatesFoundText, SpellsBothCounts) {
    EXPECT_EQ(DuplicatesFoundText(5, 6), "5 duplicates found in 6 elements");
    EXPECT_EQ(DuplicatesFoundText(2, 100000), "2 duplicates found in 100000 elements");
}

}  // namespace
