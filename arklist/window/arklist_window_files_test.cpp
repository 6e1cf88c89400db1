// The File menu's list of recent catalogs, the question before an unsaved
// search or another directory's catalog replaces what the user has, and
// the scope question of the first search.
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// The recent items the File menu shows, in order.
std::vector<QString> RecentShown(Arklist& w) {
    std::vector<QString> shown;
    // ShowRecentCatalogs hides an unlisted item but leaves its old text in place, so visibility
    // alone tells which slots are in use.
    for (QAction* item : w.Menus().mnuFileRecent)
        if (item->isVisible()) shown.push_back(item->text());
    return shown;
}

// Adds catalog files to open and save to the window fixture. SavedCatalog needs an unsaved search
// to be present, because Save As without data reports that there is nothing to process and writes
// no file.
class FilesTest : public WindowTest {
  protected:
    // A catalog of no elements: its end record alone.
    const std::string noElements_ = testkit::EndRecordBytes({});

    // A saved catalog of the search of zips/ at `name` in the test's folder.
    std::string SavedCatalog(Arklist& w, const std::string& name) {
        const fs::path saved = root_ / name;
        // The path has to be set before the trigger: it stands for the user's choice in the save
        // dialog, and an empty one counts as Cancel.
        catalogs_.savePath = saved.string();
        w.Menus().mnuFileSaveAs->trigger();
        return saved.string();
    }
};

// --- recent catalogs ------------------------------------------------------

TEST_F(FilesTest, OpenedAndSavedCatalogsAreListedNewestFirstAndKept) {
    Arklist& w = StartWithSearch();
    // A search result lives in a temporary catalog, which is not remembered. A path enters the
    // list when a catalog is saved or opened.
    EXPECT_TRUE(RecentShown(w).empty());
    EXPECT_FALSE(w.Menus().mnuFileSeparator3->isVisible());
    const std::string a = SavedCatalog(w, "A.ARK");
    // The first save used up the temporary catalog, so a second search is needed to have something
    // to save under the other name.
    w.StartDiskSearch();
    const std::string b = SavedCatalog(w, "B & C.ARK");
    catalogs_.openPath = a;
    w.Menus().mnuFileOpen->trigger();
    // Saving A and then B gives B, A; opening A moves it back to the front. The ampersand is
    // doubled so that the menu shows it instead of taking it as a shortcut mark. The full paths
    // are expected, so they must fit the width of 60 average characters beyond which
    // RecentItemText cuts them.
    EXPECT_EQ(RecentShown(w), (std::vector<QString>{
                                  "&1 " + QString::fromStdString(a),
                                  "&2 " + QString::fromStdString(root_.string()) + "/B && C.ARK"}));
    EXPECT_TRUE(w.Menus().mnuFileSeparator3->isVisible());
    const QList<QAction*> file = w.Menus().mnuFile->actions();
    // Hidden actions still count in the menu's action list, so these positions hold however many
    // recent slots are filled.
    EXPECT_EQ(file.indexOf(w.Menus().mnuFileRecent[0]),
              file.indexOf(w.Menus().mnuFileSeparator2) + 1);
    EXPECT_EQ(file.indexOf(w.Menus().mnuFileExit), file.indexOf(w.Menus().mnuFileSeparator3) + 1);
    // The settings keep the plain path, without the number and with a single ampersand.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT1"), a);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT2"), b);

    // The next start lists them again; one click opens one.
    window_.reset();
    // The list in memory went with the old window, so what is shown now can only come from the
    // RECENT keys.
    Arklist& again = Start();
    ASSERT_EQ(RecentShown(again).size(), 2u);
    // Item 1 is B. Opening it swaps the two entries, and as both slots differ from before, both
    // keys are written again.
    again.Menus().mnuFileRecent[1]->trigger();
    EXPECT_TRUE(p_.catalog.CatalogFileOpen);
    EXPECT_EQ(p_.catalog.CatalogFilePath, b);
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT1"), b);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT2"), a);
}

// Starting from C1 to C8, opening C5 gives C5, C1 to C4, C6, C7, C8 with nothing lost. Opening NEW
// then puts it in front and pushes C8 out, which leaves C7 in the eighth slot.
TEST_F(FilesTest, TheListHoldsEightAndEachPathOnce) {
    std::string lines = "STARTDIR=" + root_.string() + "\nALLDRIVES=False\n";
    for (int i = 1; i <= 8; ++i)
        lines += "RECENT" + std::to_string(i) + "=" +
                 (root_ / ("C" + std::to_string(i) + ".ARK")).string() + "\n";
    Settings(lines);
    Arklist& w = Start();
    // None of these files exists yet. The list is shown without a look at the disk; a missing file
    // is noticed when its item is chosen.
    ASSERT_EQ(RecentShown(w).size(), 8u);
    const fs::path newest = root_ / "C5.ARK";
    WriteFile(newest, noElements_);
    w.OpenHandedCatalog(newest.string());
    WriteFile(root_ / "NEW.ARK", noElements_);
    w.OpenHandedCatalog((root_ / "NEW.ARK").string());
    const std::vector<QString> shown = RecentShown(w);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "&1 " + QString::fromStdString((root_ / "NEW.ARK").string()));
    EXPECT_EQ(shown[1], "&2 " + QString::fromStdString(newest.string()));
    EXPECT_EQ(shown[7], "&8 " + QString::fromStdString((root_ / "C7.ARK").string()));
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT8"), (root_ / "C7.ARK").string());
}

TEST_F(FilesTest, AMissingRecentCatalogIsTakenOffWithAMessage) {
    const fs::path kept = root_ / "KEPT.ARK";
    const fs::path gone = root_ / "GONE.ARK";
    WriteFile(kept, noElements_);
    Settings("RECENT1=" + gone.string() + "\nRECENT2=" + kept.string() + "\n");
    Arklist& w = Start();
    w.Menus().mnuFileRecent[0]->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "The catalog file " + gone.string() +
                                        " does not exist.\nIt is taken off the list of recent "
                                        "catalogs.");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
    EXPECT_FALSE(p_.catalog.CatalogFileOpen);
    EXPECT_EQ(RecentShown(w), std::vector<QString>{"&1 " + QString::fromStdString(kept.string())});
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT1"), kept.string());
    // The list shrank from two entries to one, so ChangeRecentCatalogs writes an empty value over
    // the second slot. The key stays in the file; otherwise the next start would list the old path
    // again.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT2"), "");
}

// The settings file holds one value to a line, so a path with a line break could not be read back.
// The catalog still opens; it is just not remembered.
TEST_F(FilesTest, ANameTheSettingsFileCannotHoldIsNotListed) {
    Arklist& w = Start();
    const fs::path odd = root_ / "TWO\nLINES.ARK";
    WriteFile(odd, noElements_);
    w.OpenHandedCatalog(odd.string());
    EXPECT_TRUE(p_.catalog.CatalogFileOpen);
    EXPECT_TRUE(RecentShown(w).empty());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "RECENT1"), "<missing>");
}

// --- unsaved work ---------------------------------------------------------

TEST_F(FilesTest, OpenAsksBeforeItDropsAnUnsavedSearch) {
    Arklist& w = StartWithSearch();
    const fs::path other = root_ / "A.ARK";
    // A copy of the search's own file serves as a valid catalog to open. It must be taken now, as
    // the temporary file is deleted once the search is dropped.
    WriteFile(other, ReadFile(p_.catalog.TempCatalogPath));
    const std::string temp = p_.catalog.TempCatalogPath;
    catalogs_.openPath = other.string();
    struct Case {
        int16_t answer;
        bool opened;
    } cases[] = {{mb::IDNO, false}, {mb::IDYES, true}};
    // No has to come first: it leaves the search unsaved, so the same window can be asked again
    // for Yes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        boxes_.asked.clear();
        boxes_.answers = {c.answer};
        w.Menus().mnuFileOpen->trigger();
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text,
                  "Catalog has changed. Do you really want to open " + other.string());
        EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
        EXPECT_EQ(p_.catalog.CatalogFileOpen, c.opened);
        EXPECT_EQ(p_.catalog.TempCatalogOpen, !c.opened);
        EXPECT_EQ(fs::exists(temp), !c.opened);
    }
    EXPECT_EQ(Caption(), "Arklist  (A.ARK)");
}

TEST_F(FilesTest, SaveAsksBeforeAnotherDirectorysCatalogReplacesTheFile) {
    Arklist& w = StartWithSearch();
    const std::string file = SavedCatalog(w, "ZIPS.ARK");
    // The second search below finds the same archives and saves the same bytes, so this copy still
    // serves as the reference for the No case.
    const std::string saved = ReadFile(file);
    // The same directory searched again updates the file without a question.
    w.StartDiskSearch();
    boxes_.asked.clear();
    w.Menus().mnuFileSave->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_FALSE(p_.catalog.TempCatalogOpen);

    // Another directory: No keeps the file and the search; Yes replaces it.
    fs::create_directories(root_ / "other");
    WriteFile(root_ / "other" / "ONE.ZIP", testkit::ZipBuilder({Member("ONE.TXT", "1")}).Build());
    // With both drive options off, the start directory is the search's scope. The open file's
    // scope stays zips, and this difference is what raises the question.
    p_.settings.StartDir = (root_ / "other").string();
    w.StartDiskSearch();
    for (const int16_t answer : {mb::IDNO, mb::IDYES}) {
        SCOPED_TRACE(answer);
        boxes_.asked.clear();
        boxes_.answers = {answer};
        w.Menus().mnuFileSave->trigger();
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text, "ZIPS.ARK is a catalog of " + (root_ / "zips").string() +
                                            ".\nDo you really want to replace it with the "
                                            "catalog of " +
                                            (root_ / "other").string());
        EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
        EXPECT_EQ(ReadFile(file) == saved, answer == mb::IDNO);
        EXPECT_EQ(p_.catalog.TempCatalogOpen, answer == mb::IDNO);
    }
    // The file is now the other directory's: saving its search asks nothing.
    w.StartDiskSearch();
    // Saving after Yes made the other directory the file's scope, so the two scopes match again.
    boxes_.asked.clear();
    w.Menus().mnuFileSave->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_FALSE(p_.catalog.TempCatalogOpen);
}

// --- the first search -----------------------------------------------------

TEST_F(FilesTest, TheFirstSearchAsksOnceForTheWholeSystemOrTheHomeFolder) {
    MakeArchives();
    const std::string home = (root_ / "zips").string();
    // Copied into a string because the later setenv may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> savedHome =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    setenv("HOME", home.c_str(), 1);
    // The whole system shrinks to one drive at the test's tmp folder, which holds no archives. The
    // Yes case thus finds 0 elements, while the home folder, set to zips, gives 5.
    setenv("ARKLIST_DRIVES", ("C=" + (root_ / "tmp").string()).c_str(), 1);
    struct Case {
        int16_t answer;
        const char* allDrives;  // ALLDRIVES afterwards
        uint32_t found;
    } cases[] = {{mb::IDCANCEL, "<missing>", 0}, {mb::IDNO, "False", 5}, {mb::IDYES, "True", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without the settings file no ALLDRIVES value is on record, so each case begins as a
        // first start.
        fs::remove(app_ / "Arklist.ini");
        window_.reset();
        testkit::FreeStores(p_);
        Arklist& w = Start();
        boxes_.asked.clear();
        boxes_.answers = {c.answer};
        w.Menus().mnuSearchStart->trigger();
        ASSERT_GE(boxes_.asked.size(), 1u);
        const std::string drives = (root_ / "tmp").string() + "/";
        EXPECT_EQ(boxes_.asked[0].text,
                  "Arklist has not searched yet. Which folders shall the search read?\n\nThe "
                  "whole system: every fixed drive, " +
                      drives + "\nThe home folder: " + home +
                      "\n\nThe Options menu sets the scope of every later search.");
        EXPECT_EQ(boxes_.asked[0].flags, mb::YESNOCANCEL + mb::ICONQUESTION);
        // Cancel returns before anything is written, so the key stays missing and the next search
        // would ask again.
        EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), c.allDrives);
        EXPECT_EQ(p_.catalog.zrMBA.count, c.found);
        // A search that finds nothing still leaves a temporary catalog open. This tells Yes from
        // Cancel, as both end with a count of 0.
        EXPECT_EQ(p_.catalog.TempCatalogOpen, c.answer != mb::IDCANCEL);
        if (c.answer == mb::IDNO) {
            // No must reach the settings, the menu's check mark and the label alike, or the window
            // would show another scope than the one searched.
            EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), home);
            EXPECT_FALSE(w.Menus().mnuOptionsSearchAll->isChecked());
            EXPECT_EQ(w.Progress().lblStartingDir->text().toStdString(), home);
        }
        if (c.answer == mb::IDYES) {
            EXPECT_TRUE(w.Menus().mnuOptionsSearchAll->isChecked());
        }
        // Answered, it is never asked again.
        if (c.answer != mb::IDCANCEL) {
            boxes_.asked.clear();
            w.Menus().mnuSearchStart->trigger();
            EXPECT_TRUE(boxes_.asked.empty());
        }
    }
    // A scope chosen in the settings is never questioned.
    window_.reset();
    testkit::FreeStores(p_);
    Settings("ALLDRIVES=True\n");
    Arklist& w = Start();
    boxes_.asked.clear();
    w.Menus().mnuSearchStart->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    // Unset only after the last search, which also covers all drives and would otherwise read the
    // machine's real ones.
    unsetenv("ARKLIST_DRIVES");
    if (savedHome) setenv("HOME", savedHome->c_str(), 1);
}

}  // namespace
