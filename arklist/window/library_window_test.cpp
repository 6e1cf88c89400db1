// The Library window and Find in Library: the catalogs of the library with
// their disks, and the Find window over all their members at once.
#include "arklist/window/library_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>
#include <atomic>
#include <thread>

#include "arklist/library/library_members.h"
#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/extract_actions.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/find_window.h"

namespace {

using namespace window;
using namespace window::testing;

// Each test works the windows through the menu items and buttons a user would choose.
// SearchAndSave puts a catalog in the library, Library opens the window that lists it, and FindAll
// goes on from there to the Find window, so a test saves its catalogs before it calls either of
// the other two.
class LibraryWindowTest : public WindowTest {
  protected:
    // Searches the test's archives and saves them as `name`, which adds
    // the catalog to the library beside the program.
    std::string SearchAndSave(Arklist& w, const std::string& name) {
        // The path is set before the trigger, since Save As runs to its end within trigger(). The
        // same path is returned because the library names a catalog by it.
        catalogs_.savePath = (root_ / name).string();
        w.Menus().mnuFileSaveAs->trigger();
        return catalogs_.savePath;
    }
    LibraryWindow& Library(Arklist& w) {
        w.Menus().mnuSearchLibrary->trigger();
        // EXPECT_NE, as googletest's ASSERT_ macros return void and do not compile in a function
        // that returns a reference.
        EXPECT_NE(w.LibraryShown(), nullptr);
        return *w.LibraryShown();
    }
    FindWindow& FindAll(Arklist& w) {
        Library(w).cmdFind->click();
        FindWindow& f = *w.LibraryShown()->LibraryFind();
        // The rows are counted only once the filter has settled; read earlier, the model could
        // still show a former state.
        f.WaitForFilter();
        return f;
    }
    QString Cell(const FindWindow& f, int row, int column) const {
        // `row` counts in the order the model shows now, so after a sort or a filter the same
        // number may name another member.
        return f.model->data(f.model->index(row, column)).toString();
    }
};

TEST_F(LibraryWindowTest, ListsEveryCatalogWithItsDiskAndRemovesOne) {
    Arklist& w = StartWithSearch();
    const std::string first = SearchAndSave(w, "FIRST.ARK");
    // The same archives are searched a second time, so both catalogs hold the same 5 members in 2
    // archives and differ only by their file.
    w.StartDiskSearch();
    const std::string second = SearchAndSave(w, "SECOND.ARK");
    LibraryWindow& l = Library(w);
    const QTableWidget* t = l.tblCatalogs;
    // An assertion and not an expectation: item() gives nullptr for a row that is not there, and
    // the lines below use its result at once.
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->columnCount(), LibraryWindow::COUNT);
    EXPECT_EQ(t->item(0, LibraryWindow::CATALOG)->text().toStdString(), first);
    EXPECT_EQ(t->item(0, LibraryWindow::MEMBERS)->text(), "5");
    EXPECT_EQ(t->item(0, LibraryWindow::ARCHIVES)->text(), "2");
    EXPECT_FALSE(t->item(0, LibraryWindow::TYPE)->text().isEmpty());
    EXPECT_FALSE(t->item(0, LibraryWindow::SEARCHED)->text().isEmpty());
    // The disk the test searched is mounted: the catalog is online.
    EXPECT_EQ(t->item(0, LibraryWindow::ONLINE)->text(), "Yes");

    // A moved catalog file stays, marked.
    fs::rename(second, second + ".moved");
    // The rename touched only the disk; the window learns of it when the list is read again. The
    // entry keeps its old path, with " (missing)" after it.
    l.cmdRefresh->click();
    EXPECT_EQ(t->item(1, LibraryWindow::CATALOG)->text().toStdString(), second + " (missing)");
    // The buttons work on the current row, so the row is chosen before their state is looked at.
    l.tblCatalogs->setCurrentCell(1, 0);
    EXPECT_FALSE(l.cmdOpen->isEnabled());

    // Removing asks first; No keeps it.
    boxes_.answers = {platform::mb::IDNO, platform::mb::IDYES};
    // The answers are used in order: this click gets IDNO and both entries stay, the next one gets
    // IDYES and one is left.
    l.cmdRemove->click();
    EXPECT_EQ(l.Entries().size(), 2u);
    l.tblCatalogs->setCurrentCell(1, 0);
    l.cmdRemove->click();
    ASSERT_EQ(l.Entries().size(), 1u);
    EXPECT_EQ(l.Entries()[0].catalog, first);
    // The library file is read anew here, which shows that the removal reached the disk and not
    // just the window's own list.
    EXPECT_EQ(ListLibrary((app_ / "library.sqlite").string()).size(), 1u);
}

TEST_F(LibraryWindowTest, OpenOpensTheCatalogAsFileOpenDoes) {
    Arklist& w = StartWithSearch();
    const std::string first = SearchAndSave(w, "FIRST.ARK");
    w.StartDiskSearch();
    SearchAndSave(w, "SECOND.ARK");
    LibraryWindow& l = Library(w);
    // Row 0 is the catalog saved first, not the one saved last, so the path checked below tells
    // that the click changed the open catalog.
    l.tblCatalogs->setCurrentCell(0, 0);
    l.cmdOpen->click();
    EXPECT_TRUE(p_.catalog.CatalogFileOpen);
    EXPECT_EQ(p_.catalog.CatalogFilePath, first);
}

// Re-scan on a row re-scans that catalog as Search, Re-scan Catalog does:
// the archives that did not change are taken from it, a new one is read.
TEST_F(LibraryWindowTest, RescanReadsWhatChangedIntoTheCatalogOfTheRow) {
    Arklist& w = StartWithSearch();
    const std::string first = SearchAndSave(w, "FIRST.ARK");
    const uint32_t before = p_.catalog.zrMBA.count;
    // A copy of TOOLS.ZIP under a new name is a readable archive that FIRST.ARK, saved before it,
    // does not hold.
    WriteFile(root_ / "zips" / "NEW.ZIP", ReadFile(root_ / "zips" / "TOOLS.ZIP"));
    w.StartDiskSearch();
    SearchAndSave(w, "SECOND.ARK");
    LibraryWindow& l = Library(w);
    l.tblCatalogs->setCurrentCell(0, 0);
    ASSERT_TRUE(l.cmdRescan->isEnabled());
    l.cmdRescan->click();
    // The path is checked as well as the count: SECOND.ARK was saved after NEW.ZIP came, so a
    // greater count alone would not tell which catalog was scanned again.
    EXPECT_EQ(p_.catalog.CatalogFilePath, first);
    EXPECT_GT(p_.catalog.zrMBA.count, before);
    // FIRST.ARK held 2 archives and neither has changed, so both are reused and only NEW.ZIP is
    // read.
    EXPECT_NE(p_.catalog.Report.SummaryLine().find("2 reused"), std::string::npos)
        << p_.catalog.Report.SummaryLine();
}

// Find in Library gives a member out of its archive as Find does, the
// archive being where the library has it (its disk is mounted).
TEST_F(LibraryWindowTest, AMemberFoundInTheLibraryIsExtractedFromItsArchive) {
    // Answers the questions of an extraction without a dialog: a fixed folder, and no passphrase,
    // which the member taken here does not need.
    class IntoFolder : public ExtractDialogs {
      public:
        explicit IntoFolder(std::string folder) : folder_(std::move(folder)) {}
        std::optional<std::string> Folder(QWidget*) override { return folder_; }
        std::optional<std::string> Passphrase(QWidget*, const std::string&, bool) override {
            return std::nullopt;
        }

      private:
        std::string folder_;
    };
    Arklist& w = StartWithSearch();
    // An archive of a real writer, whose members hold what their CRC-32s say.
    fs::copy_file(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/extract/methods.zip",
                  root_ / "zips" / "METHODS.ZIP");
    // Searched again, because the search of StartWithSearch ran before METHODS.ZIP was there.
    w.StartDiskSearch();
    SearchAndSave(w, "FIRST.ARK");
    FindWindow& f = FindAll(w);
    // The row is looked up by the member's name, as its number depends on the other archives and
    // the order. It stays -1 when no row matches, which the assertion below catches before the row
    // is used.
    int row = -1;
    for (int r = 0; r < f.model->rowCount() && row < 0; ++r)
        if (Cell(f, r, static_cast<int>(FindColumn::NAME)) == "docs/small.txt") row = r;
    ASSERT_GE(row, 0);
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    IntoFolder dialogs(out.string());
    f.extract->SetDialogs(&dialogs);
    f.tblMembers->selectRow(row);
    // The list's context menu brings the actions up to date as it opens; no menu opens here, so
    // the test does it. A disabled QAction would ignore trigger().
    f.extract->Enable();
    ASSERT_TRUE(f.extract->actExtract->isEnabled());
    f.extract->actExtract->trigger();
    // The member's own folder, docs, is made below the chosen one.
    EXPECT_EQ(ReadFile(out / "docs" / "small.txt"), "small\n");
    EXPECT_TRUE(boxes_.asked.empty());
}

TEST_F(LibraryWindowTest, FindInLibraryShowsEveryCatalogsMembersWithCatalogAndLabel) {
    Arklist& w = StartWithSearch();
    const std::string first = SearchAndSave(w, "FIRST.ARK");
    w.StartDiskSearch();
    const std::string second = SearchAndSave(w, "SECOND.ARK");
    FindWindow& f = FindAll(w);
    EXPECT_EQ(f.windowTitle(), "Find in Library");
    ASSERT_NE(f.Library(), nullptr);
    // Two catalogs of 5 members each give 10 rows: a member that is in both is listed once for
    // each, not merged.
    ASSERT_EQ(f.model->rowCount(), 10);
    ASSERT_EQ(f.model->columnCount(), FIND_COLUMN_COUNT + 2);
    EXPECT_EQ(f.model->headerData(FindTableModel::LIBRARY_CATALOG_COLUMN, Qt::Horizontal),
              "Catalog");
    EXPECT_EQ(f.model->headerData(FindTableModel::LIBRARY_LABEL_COLUMN, Qt::Horizontal), "Label");
    EXPECT_TRUE(f.chkOnlineOnly->isVisible());
    // Rows 0 and 9 are the first and the last, so the members of FIRST.ARK come before those of
    // SECOND.ARK until a sort is asked for.
    EXPECT_EQ(Cell(f, 0, FindTableModel::LIBRARY_CATALOG_COLUMN).toStdString(), first);
    EXPECT_EQ(Cell(f, 9, FindTableModel::LIBRARY_CATALOG_COLUMN).toStdString(), second);
    // Online: the real path, in black.
    const QString archive = Cell(f, 0, static_cast<int>(FindColumn::ARCHIVE));
    EXPECT_TRUE(archive.startsWith(QString::fromStdString((root_ / "zips").string())))
        << archive.toStdString();
    // An invalid colour leaves the view its default one; only a member whose disk is not mounted
    // gets a colour of its own.
    EXPECT_FALSE(f.model->data(f.model->index(0, 0), Qt::ForegroundRole).isValid());

    // The filter and the sort by catalog work on the whole library.
    f.chkOnlineOnly->setChecked(true);
    f.WaitForFilter();
    // Both catalogs were made on the mounted disk, so the filter takes nothing away.
    EXPECT_EQ(f.model->rowCount(), 10);
    f.model->sort(FindTableModel::LIBRARY_CATALOG_COLUMN, Qt::DescendingOrder);
    // Both files lie in the same folder, so the names decide: SECOND sorts after FIRST and is on
    // top in descending order.
    EXPECT_EQ(Cell(f, 0, FindTableModel::LIBRARY_CATALOG_COLUMN).toStdString(), second);
}

TEST_F(LibraryWindowTest, AMemberOfADiskNotMountedIsGreyedAndNamedByItsLabel) {
    Arklist& w = StartWithSearch();
    SearchAndSave(w, "FIRST.ARK");
    FindWindow& f = FindAll(w);
    // As the library reads when none of its disks is mounted.
    const std::string library = (app_ / "library.sqlite").string();
    // Takes the place of the rows FindAll loaded. The library file is the same; the empty list of
    // mounted disks passed to the read is what makes every member offline.
    f.LoadLibrary([library](const LibraryMembersProgress& progress, std::stop_token stop) {
        return ReadLibraryMembers(library, {}, progress, stop);
    });
    f.WaitForFilter();
    ASSERT_EQ(f.model->rowCount(), 5);
    const platform::Volume& disk = p_.catalog.Volumes.volumes.at(0);
    // The disk's name falls back from label to UUID to file system id, since the disk the test
    // runs on may have no label.
    const std::string name = !disk.label.empty()  ? disk.label
                             : !disk.uuid.empty() ? disk.uuid
                                                  : disk.fsid;
    const std::string archive = Cell(f, 0, static_cast<int>(FindColumn::ARCHIVE)).toStdString();
    // The 2 more characters are for ":/". With a label DATA, the first 6 characters of the archive
    // must be "DATA:/".
    EXPECT_EQ(archive.substr(0, name.size() + 2), name + ":/") << archive;
    EXPECT_TRUE(f.model->data(f.model->index(0, 0), Qt::ForegroundRole).isValid());
    // This column has no fallback: for a disk without a label it is empty, although the archive's
    // path then begins with the UUID or the id.
    EXPECT_EQ(Cell(f, 0, FindTableModel::LIBRARY_LABEL_COLUMN).toStdString(), disk.label);
    // Online only leaves none, and gives them back when cleared.
    f.chkOnlineOnly->setChecked(true);
    f.WaitForFilter();
    EXPECT_EQ(f.model->rowCount(), 0);
    f.chkOnlineOnly->setChecked(false);
    f.WaitForFilter();
    EXPECT_EQ(f.model->rowCount(), 5);
    // Its folder is not offered: the old path may be on another disk now.
    f.tblMembers->setCurrentIndex(f.model->index(0, 0));
    f.OpenArchiveFolder();
    ASSERT_FALSE(boxes_.asked.empty());
    EXPECT_NE(boxes_.asked.back().text.find("not mounted"), std::string::npos);
}

TEST_F(LibraryWindowTest, ACancelledReadShowsNothingAndSaysSo) {
    Arklist& w = StartWithSearch();
    SearchAndSave(w, "FIRST.ARK");
    FindWindow& f = FindAll(w);
    std::atomic<bool> stopped{false};
    // This read ends only when it is asked to stop, so it is sure to be still running when
    // Loading() is checked.
    f.LoadLibrary([&](const LibraryMembersProgress&, std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
        stopped = true;
        return LibraryMembers();
    });
    EXPECT_TRUE(f.Loading());
    f.cmdCancelLoad->click();
    // Checked with no wait after the click: the cancel returns only once the read has ended, which
    // it must, as the read uses this test's local variables by reference.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(f.Loading());
    EXPECT_EQ(f.lblStatus->text(), "Reading the library was canceled.");
    // The 5 rows FindAll had loaded are gone too; a canceled read does not bring them back.
    EXPECT_EQ(f.model->rowCount(), 0);
}

TEST_F(LibraryWindowTest, WhileTheWindowIsBusyTheLibraryAndItsFindAreOff) {
    Arklist& w = StartWithSearch();
    SearchAndSave(w, "FIRST.ARK");
    FindWindow& f = FindAll(w);
    LibraryWindow& l = *w.LibraryShown();
    // The busy state is set directly, with no search running, so the test can look at the windows
    // in both states.
    w.MenusBusy();
    EXPECT_FALSE(l.isEnabled());
    EXPECT_FALSE(f.isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchLibrary->isEnabled());
    w.MenusIdle();
    EXPECT_TRUE(l.isEnabled());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(w.Menus().mnuSearchLibrary->isEnabled());
}

TEST_F(LibraryWindowTest, ALibraryThatCannotBeReadSaysSo) {
    Arklist& w = StartWithSearch();
    // Overwritten after the save and before the Library window first reads it. The text does not
    // begin with SQLite's header, so it is refused as a database.
    WriteFile(app_ / "library.sqlite", "not a database at all, not even close to one\n");
    LibraryWindow& l = Library(w);
    EXPECT_TRUE(l.lblStatus->text().startsWith("The library cannot be read"))
        << l.lblStatus->text().toStdString();
    // The Find window still opens and gives the reason itself, with no rows.
    FindWindow& f = FindAll(w);
    EXPECT_TRUE(f.lblStatus->text().startsWith("The library cannot be read"))
        << f.lblStatus->text().toStdString();
    EXPECT_EQ(f.model->rowCount(), 0);
}

TEST_F(LibraryWindowTest, EnterOnAMemberOpensItsCatalogAndSelectsIt) {
    Arklist& w = StartWithSearch();
    const std::string first = SearchAndSave(w, "FIRST.ARK");
    w.StartDiskSearch();
    SearchAndSave(w, "SECOND.ARK");
    FindWindow& f = FindAll(w);
    // Row 4 is the last of the 5 members of FIRST.ARK (rows 0 to 4), while SECOND.ARK was saved
    // last, so Enter has to change the catalog and then select by place.
    const QString wanted = Cell(f, 4, static_cast<int>(FindColumn::NAME));
    f.tblMembers->setFocus();
    f.tblMembers->setCurrentIndex(f.model->index(4, 0));
    QTest::keyClick(f.tblMembers, Qt::Key_Return);
    EXPECT_TRUE(p_.catalog.CatalogFileOpen);
    EXPECT_EQ(p_.catalog.CatalogFilePath, first);
    EXPECT_EQ(w.Pane().lblElement->text(), wanted);
}

TEST_F(LibraryWindowTest, AMemberNotWhereTheLibraryHasItIsNotShownAsAnother) {
    Arklist& w = StartWithSearch();
    const std::string first = SearchAndSave(w, "FIRST.ARK");
    FindWindow& f = FindAll(w);
    const std::string name = Cell(f, 1, static_cast<int>(FindColumn::NAME)).toStdString();
    // Places count from 1, so row 1 is place 2. The cases are a place that holds another name, one
    // past the 5 members, and 0, which is before the first.
    const struct {
        uint64_t place;
        std::string name;
    } cases[] = {{2, "OTHER.TXT"}, {6, name}, {0, name}};
    for (const auto& c : cases) {
        // Cleared for each case, so that the count of 1 below is this case's own message.
        boxes_.asked.clear();
        w.ShowLibraryMember(first, c.place, c.name);
        ASSERT_EQ(boxes_.asked.size(), 1u) << c.place;
        EXPECT_NE(boxes_.asked[0].text.find("changed since it was added"), std::string::npos);
    }
    boxes_.asked.clear();
    // Place and name agree now, so the member is selected and nothing is asked.
    w.ShowLibraryMember(first, 2, name);
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_EQ(w.Pane().lblElement->text().toStdString(), name);
}

}  // namespace
