/*
 * Checks the step after a save with the setting on, with it off, and with a library file that
 * cannot be used, looking at the return value, the boxes asked and the files left behind.
 */
#include "arklist/library/saved_catalog.h"

#include <gtest/gtest.h>

#include "arklist/library/library_test_support.h"

namespace {

using namespace library_test;
namespace mb = platform::mb;

class SavedCatalogTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Points the program at the test's own file, so the default library is not touched.
        p.settings.Library = library;
        PutArchives(2);
    }
};

TEST_F(SavedCatalogTest, ASavedSearchResultJoinsTheLibraryWithItsDisk) {
    const std::string catalog = SearchAndSave("saved.ARK");
    EXPECT_TRUE(AddSavedCatalogToLibrary(p));
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].catalog, catalog);
    EXPECT_EQ(entries[0].members, 8u);
    EXPECT_EQ(entries[0].volumes.size(), 1u);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(SavedCatalogTest, WithoutTheSettingTheLibraryIsLeftAlone) {
    p.settings.AddToLibrary = false;
    SearchAndSave("saved.ARK");
    EXPECT_FALSE(AddSavedCatalogToLibrary(p));
    EXPECT_FALSE(fs::exists(library));
}

TEST_F(SavedCatalogTest, ALibraryThatCannotTakeItIsReportedAndTheSaveStands) {
    // An SQLite file starts with a fixed header, so 1024 times x is no database and the add must
    // fail.
    WriteFile(library, std::string(1024, 'x'));
    boxes.answers = {mb::IDOK};
    const std::string catalog = SearchAndSave("saved.ARK");
    EXPECT_FALSE(AddSavedCatalogToLibrary(p));
    ASSERT_EQ(boxes.asked.size(), 1u);
    // rfind from position 0 tests for a prefix, leaving the reason that follows open.
    EXPECT_EQ(boxes.asked[0].text.rfind(
                  "The catalog " + catalog + " was saved, but the library could not take it:\n", 0),
              0u)
        << boxes.asked[0].text;
    EXPECT_TRUE(fs::exists(catalog));
    EXPECT_EQ(ReadFile(library), std::string(1024, 'x'));
}

}  // namespace
