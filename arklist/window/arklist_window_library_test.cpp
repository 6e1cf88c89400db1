// What Save Catalog As does to the library: a saved search result joins it,
// with the disk it was made on.
#include "arklist/library/library.h"
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// Saves search results through the window's menu and then reads the library's database file to see
// what arrived there. SaveAs plays the user's part, and ListLibrary reads the entries back. The
// settings written before Start decide which library file is used, or whether any is. The last
// test goes on from a saved catalog to a re-scan, which changes the catalog and its library entry
// together.
class LibrarySaveTest : public WindowTest {
  protected:
    std::string SaveAs(Arklist& w, const std::string& name) {
        // The path has to be in place before the menu item is triggered, as it is the answer to
        // the question for a file name.
        catalogs_.savePath = (root_ / name).string();
        w.Menus().mnuFileSaveAs->trigger();
        return catalogs_.savePath;
    }
    // Beside the program of the test's own program folder.
    std::string Library() const { return (app_ / "library.sqlite").string(); }
};

TEST_F(LibrarySaveTest, ASavedSearchJoinsTheLibraryBesideTheProgram) {
    Arklist& w = StartWithSearch();
    const std::string saved = SaveAs(w, "ZIPS.ARK");
    EXPECT_TRUE(boxes_.asked.empty());
    const std::vector<LibraryEntry> entries = ListLibrary(Library());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].catalog, saved);
    EXPECT_EQ(entries[0].members, 5u);
    EXPECT_EQ(entries[0].archives, 2u);
    ASSERT_EQ(entries[0].volumes.size(), 1u);
    EXPECT_FALSE(entries[0].volumes[0].fsType.empty());
}

TEST_F(LibrarySaveTest, TheSettingsNameAnotherLibraryOrNone) {
    MakeArchives();
    const std::string elsewhere = (root_ / "elsewhere.sqlite").string();
    const std::string scope = "STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n";
    Settings(scope + "LIBRARY=" + elsewhere + "\n");
    Arklist& w = Start();
    w.StartDiskSearch();
    SaveAs(w, "A.ARK");
    EXPECT_EQ(ListLibrary(elsewhere).size(), 1u);
    // A library named in the settings replaces the one beside the program; nothing is written to
    // both.
    EXPECT_FALSE(fs::exists(Library()));

    window_.reset();
    Settings(scope + "ADDTOLIBRARY=False\n");
    Arklist& off = Start();
    off.StartDiskSearch();
    SaveAs(off, "B.ARK");
    EXPECT_FALSE(fs::exists(Library()));
}

// The menu's item follows the open catalog as the menu opens.
bool RescanOffered(Arklist& w) {
    // The signal is sent by hand, because the item's state is only brought up to date when the
    // menu is about to open.
    Q_EMIT w.Menus().mnuSearch->aboutToShow();
    return w.Menus().mnuSearchRescan->isEnabled();
}

TEST_F(LibrarySaveTest, RescanCatalogReadsOnlyWhatChangedIntoTheOpenCatalogFile) {
    Arklist& w = StartWithSearch();
    EXPECT_FALSE(RescanOffered(w));  // an unsaved search
    SaveAs(w, "ZIPS.ARK");
    ASSERT_TRUE(RescanOffered(w));
    WriteFile(root_ / "zips" / "NEW.ZIP",
              testkit::ZipBuilder({Member("NEW.TXT", std::string(7, 'n'))}).Build());
    w.Menus().mnuSearchRescan->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    // The two archives of the first search are unchanged and taken over; only NEW.ZIP is read,
    // which makes 5 + 1 = 6 elements.
    EXPECT_EQ(p_.catalog.Report.reused(), 2u);
    EXPECT_FALSE(p_.catalog.TempCatalogOpen);
    EXPECT_EQ(p_.catalog.zrMBA.count, 6u);
    const std::vector<LibraryEntry> entries = ListLibrary(Library());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].archives, 3u);
    EXPECT_EQ(entries[0].file, CatalogFileState::Present);
    fs::remove(Library());
    // The item depends on the library file too: without it, the open catalog can no longer be
    // re-scanned.
    EXPECT_FALSE(RescanOffered(w));
}

}  // namespace
