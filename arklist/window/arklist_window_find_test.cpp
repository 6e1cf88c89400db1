// The Search menu's Find Elements and Duplicate Contents in the main window:
// the Find window over the catalog a search or a load made, read again after
// a new load or code page, and its way back to the element in the list.
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/find_window.h"

namespace {

using namespace window;
using namespace window::testing;

const fs::path kFixtures = fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures/zip";

// The helpers drive the Find window as a user does, through keys and its table. Find() and the
// helpers built on it wait until the window has its answer, so a test that looks at a read still
// running takes the window from FindElements() instead.
class FindInWindowTest : public WindowTest {
  protected:
    // The wait covers a catalog read as well as the filter: rows can be counted straight after a
    // command that started a read. The window is made by the first Find or Duplicate Contents
    // command that has a catalog open, so call this only after one.
    FindWindow& Find() {
        FindWindow* find = window_->FindElements();
        EXPECT_NE(find, nullptr);
        find->WaitForFilter();
        return *find;
    }
    QString Cell(int row, FindColumn column) {
        FindTableModel& m = *Find().model;
        return m.data(m.index(row, static_cast<int>(column))).toString();
    }
    // Types `text` into the filter field and waits for its answer.
    void Type(const QString& text) {
        FindWindow& f = Find();
        // Key clicks add to what the field holds, so the former filter has to go first.
        f.txtFilter->clear();
        QTest::keyClicks(f.txtFilter, text);
        f.WaitForFilter();
    }
    // Enter on the Find table's row `row`.
    void EnterOn(int row) {
        FindWindow& f = Find();
        f.tblMembers->setFocus();
        // Return acts on the table's current row, which is therefore set before the key. Rows
        // count in the order the table shows, not in the catalog's.
        f.tblMembers->setCurrentIndex(f.model->index(row, 0));
        QTest::keyClick(f.tblMembers, Qt::Key_Return);
    }
    // Reads the paged list of the main window, not the Find table; empty when no line is selected.
    QString SelectedText() const {
        const QList<QListWidgetItem*> s = window_->List().lstZipNames->selectedItems();
        return s.isEmpty() ? QString() : s.first()->text();
    }
};

// The window is made on first use, so FindElements() is null until Ctrl+F. The search leaves five
// elements, two of them with the same name, and both of those must have a row.
TEST_F(FindInWindowTest, CtrlFShowsEveryMemberOfTheCatalogWithItsFolders) {
    Arklist& w = StartWithSearch();
    EXPECT_EQ(w.Menus().mnuSearchFind->text(), "&Find Elements...");
    EXPECT_EQ(w.Menus().mnuSearchFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(w.FindElements(), nullptr);
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    FindWindow& f = Find();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Find Elements");
    EXPECT_FALSE(f.DuplicateContentsShown());
    ASSERT_EQ(f.model->rowCount(), 5);
    QStringList names;
    for (int r = 0; r < 5; ++r) names << Cell(r, FindColumn::NAME);
    // Sorted here so that the check does not depend on the table's row order.
    names.sort();
    EXPECT_EQ(names, QStringList({"CHESS.EXE", "MINES.EXE", "README.TXT", "README.TXT",
                                  "docs/MANUAL.DOC"}));
    for (int r = 0; r < 5; ++r) {
        if (Cell(r, FindColumn::NAME) != "docs/MANUAL.DOC") continue;
        EXPECT_EQ(Cell(r, FindColumn::ARCHIVE).toStdString(),
                  (root_ / "zips" / "TOOLS.ZIP").string());
        EXPECT_EQ(Cell(r, FindColumn::COMMENT), "the manual");
    }
    // Typing filters at once, as a case-insensitive substring.
    Type("readme");
    EXPECT_EQ(f.model->rowCount(), 2);
}

TEST_F(FindInWindowTest, EnterAndDoubleClickSelectTheElementInTheListAndShowItInThePane) {
    // More members than a page of the list, in an order that the list's
    // name sort changes: the element is found by its catalog position.
    std::vector<testkit::ZipMember> members;
    // Counting down writes M299 first and M000 last. M250 is thus the 50th member of the archive
    // but the 251st element by name, so a mix-up of catalog position and list place selects a
    // wrong line. Each member is i + 1 bytes long, which gives no two the same size.
    for (int i = 299; i >= 0; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "sub/M%03d.TXT", i);
        members.push_back(Member(name, std::string(static_cast<size_t>(i) + 1, 'x')));
    }
    WriteFile(root_ / "zips" / "MANY.ZIP", testkit::ZipBuilder(members).Build());
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_EQ(p_.catalog.zrMBA.count, 300u);
    w.Menus().mnuSearchFind->trigger();
    // Both ways of choosing a row are tried, on elements inside the list and at its two ends: M000
    // needs scroll value 0 and M299 needs 299, the last of 300.
    const struct {
        const char* filter;
        bool doubleClick;
        const char* line;  // the start of the list's line selected
        const char* pane;
    } cases[] = {
        {"m250", false, "M250.TXT", "sub/M250.TXT"},
        {"M007.", true, "M007.TXT", "sub/M007.TXT"},
        {"m299", false, "M299.TXT", "sub/M299.TXT"},
        {"m000", true, "M000.TXT", "sub/M000.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        Type(c.filter);
        // One row left means that row 0 below can only be the element meant.
        ASSERT_EQ(Find().model->rowCount(), 1);
        if (c.doubleClick) {
            QTableView* t = Find().tblMembers;
            const QPoint at = t->visualRect(Find().model->index(0, 0)).center();
            // Qt's item views report a double-click only on the cell pressed before it, so a plain
            // click goes first. The events go to the viewport because visualRect gives its
            // coordinates.
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
        } else {
            EnterOn(0);
        }
        EXPECT_TRUE(SelectedText().startsWith(c.line)) << SelectedText().toStdString();
        // The list's line starts with the bare name, while the pane gives the name with its
        // folder.
        EXPECT_EQ(w.Pane().lblElement->text(), c.pane);
        // The list's scroll bar stands on the element: the list's own keys
        // go on from there.
        ElementRecord e{};
        // The scroll value counts from 0 and the store's records from 1: for M250 the value is 250
        // and the record 251. Eight characters are compared because that is the length of each
        // expected name.
        CatalogGet(p_, e, Value() + 1);
        EXPECT_EQ(std::string(e.elementName, 8), std::string(c.line, 8));
    }
    // No message came up, so all four positions were found in the store.
    EXPECT_TRUE(boxes_.asked.empty());
}

// The Find table comes from the catalog's data file and the list from the store. After Duplicate
// Element Names the store holds two elements while Find still shows all three, so Find can name
// one that the list lacks.
TEST_F(FindInWindowTest, AnElementTheListDoesNotHoldIsSaidSo) {
    WriteFile(root_ / "zips" / "A.ZIP",
              testkit::ZipBuilder({Member("SAME.TXT", "1"), Member("ONLY.TXT", "2")}).Build());
    WriteFile(root_ / "zips" / "B.ZIP", testkit::ZipBuilder({Member("SAME.TXT", "3")}).Build());
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    w.Menus().mnuSearchFind->trigger();
    // Duplicate Element Names leaves only the two SAME.TXT in the list.
    boxes_.onUnscripted = nullptr;
    boxes_.answers.assign(4, mb::IDOK);
    w.Menus().mnuSearchDuplicates->trigger();
    ASSERT_EQ(p_.catalog.zrMBA.count, 2u);
    // Forgets the boxes of the duplicates command, so that asked[0] below is the message of
    // ShowElementAt.
    boxes_.asked.clear();
    Type("only");
    ASSERT_EQ(Find().model->rowCount(), 1);
    EnterOn(0);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text,
              "This element is not in the list: the list holds the duplicate element names "
              "only. reLoad Catalog File shows every element again.");
    Type("same");
    ASSERT_EQ(Find().model->rowCount(), 2);
    // Both rows have the same name, so only the position tells them apart: row 1 has to lead to
    // the copy in B.ZIP. The count of boxes stays at 1, the message from before.
    EnterOn(1);
    EXPECT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(w.Pane().lblElement->text(), "SAME.TXT");
    EXPECT_EQ(w.Pane().lblZipFile->text().toStdString(), (root_ / "zips" / "B.ZIP").string());
}

TEST_F(FindInWindowTest, DuplicateContentsGroupsEqualSizeAndCrcAcrossArchives) {
    const std::string big(40000, 'b');
    // Members with their real CRC-32 (the kit's builder computes none).
    const auto real = [](const std::string& name, const std::string& data) {
        testkit::ZipMember m = Member(name, data);
        m.crc32 = testkit::Crc32(data);
        return m;
    };
    WriteFile(root_ / "zips" / "A.ZIP",
              testkit::ZipBuilder({real("one/BIG.BIN", big), real("SMALL.TXT", "small"),
                                   real("EMPTY.TXT", ""), real("dir/", "")})
                  .Build());
    WriteFile(root_ / "zips" / "B.ZIP",
              testkit::ZipBuilder({real("two/BIG.BIN", big), real("COPY.TXT", "small"),
                                   real("NIL.TXT", ""), real("OTHER.TXT", "other")})
                  .Build());
    WriteFile(root_ / "zips" / "C.ZIP", testkit::ZipBuilder({real("BIG.BAK", big)}).Build());
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    EXPECT_EQ(w.Menus().mnuSearchDupContents->text(), "Duplicate &Contents");
    w.Menus().mnuSearchDupContents->trigger();
    FindWindow& f = Find();
    EXPECT_EQ(f.windowTitle(), "Duplicate Contents");
    EXPECT_TRUE(f.DuplicateContentsShown());
    EXPECT_EQ(f.model->GroupRowCount(), 2u);
    // The big group first: three copies, two of them to save.
    ASSERT_EQ(f.model->rowCount(), 2 + 3 + 2);
    // A group's heading row stands for no member, so MemberAt gives nothing. Row 0 heads the three
    // big copies in rows 1 to 3, and row 4 heads the two small ones in rows 5 and 6.
    EXPECT_FALSE(f.model->MemberAt(0).has_value());
    EXPECT_EQ(Cell(0, FindColumn::COPIES), "3");
    // One copy has to stay, so the saving is (3 - 1) * 40,000 bytes. The small group saves (2 - 1)
    // * 5, and the two add up to 80,005.
    EXPECT_EQ(Cell(0, FindColumn::SAVED), "80,000");
    EXPECT_FALSE(f.model->MemberAt(4).has_value());
    EXPECT_EQ(Cell(4, FindColumn::COPIES), "2");
    EXPECT_EQ(Cell(4, FindColumn::SAVED), "5");
    EXPECT_EQ(f.model->ShownSavedBytes(), 80005u);
    // Find Elements shows the same window as the plain table.
    w.Menus().mnuSearchFind->trigger();
    EXPECT_FALSE(Find().DuplicateContentsShown());
    // The plain table has all the members, 4 + 4 + 1, including the empty files and the folder
    // left out of the groups.
    EXPECT_EQ(Find().model->rowCount(), 9);
}

// Find is opened once only. Afterwards the visible window has to read again by itself, since
// FindCatalogChanged loads at once when the window is showing.
TEST_F(FindInWindowTest, ANewSearchAndANewCodePageShowInTheOpenFindWindow) {
    fs::copy_file(kFixtures / "bsdtar-cp866.zip", root_ / "zips" / "RU.ZIP");
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    w.Menus().mnuSearchFind->trigger();
    ASSERT_EQ(Find().model->rowCount(), 1);
    EXPECT_EQ(Cell(0, FindColumn::NAME), u"\u00C5\u03B1\u00BF\u00F3\u00D1\u0393.txt"_qs);
    // The answer the code page dialog will give. The stored name bytes stay the same; only their
    // decoding changes.
    codePages_.answer = platform::CodePage::FromNumber(866);
    w.Menus().mnuOptionsCodePage->trigger();
    ASSERT_EQ(Find().model->rowCount(), 1);
    EXPECT_EQ(Cell(0, FindColumn::NAME), u"\u041F\u0440\u0438\u0432\u0435\u0442.txt"_qs);

    fs::copy_file(kFixtures / "bsdtar-cp932.zip", root_ / "zips" / "JA.ZIP");
    w.StartDiskSearch();
    // Makes sure the second archive added elements; otherwise the old table of one row would pass
    // the next check.
    ASSERT_GT(p_.catalog.zrMBA.count, 1u);
    EXPECT_EQ(Find().model->rowCount(), static_cast<int>(p_.catalog.zrMBA.count));
}

TEST_F(FindInWindowTest, WhileASearchRunsFindAndItsWindowWait) {
    Arklist& w = StartWithSearch();
    w.Menus().mnuSearchFind->trigger();
    ASSERT_TRUE(Find().isEnabled());
    // At every yield of the second search: the commands and the window are
    // off, so that no double-click reaches the store being rebuilt.
    size_t seen = 0;
    // Runs inside the search. It asks FindElements() for the window, as Find() would wait for a
    // read in the middle of the search.
    events_.onYield = [&](size_t) {
        ++seen;
        EXPECT_FALSE(w.Menus().mnuSearchFind->isEnabled());
        EXPECT_FALSE(w.Menus().mnuSearchDupContents->isEnabled());
        EXPECT_FALSE(w.FindElements()->isEnabled());
    };
    w.StartDiskSearch();
    // The hook refers to locals of this test, so it must not outlive them.
    events_.onYield = nullptr;
    // Without a yield the checks in the hook would never have run.
    EXPECT_GT(seen, 0u);
    EXPECT_TRUE(w.Menus().mnuSearchFind->isEnabled());
    EXPECT_TRUE(w.Menus().mnuSearchDupContents->isEnabled());
    EXPECT_TRUE(Find().isEnabled());
    EXPECT_EQ(Find().model->rowCount(), 5);
}

// ShowFindWindow returns before it makes the window when neither a temporary nor a saved catalog
// is open, so FindElements() stays null after both commands. Each command uses up one answer.
TEST_F(FindInWindowTest, WithoutACatalogFindSaysNoneIsOpen) {
    Start();
    boxes_.onUnscripted = nullptr;
    boxes_.answers = {mb::IDOK, mb::IDOK};
    for (QAction* command :
         {window_->Menus().mnuSearchFind, window_->Menus().mnuSearchDupContents}) {
        command->trigger();
        EXPECT_EQ(window_->FindElements(), nullptr);
    }
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[0].text, "No Catalog file is open");
    EXPECT_EQ(boxes_.asked[1].text, "No Catalog file is open");
}

TEST_F(FindInWindowTest, TheCatalogIsReadOffTheWindowsThreadWithItsProgressAndACancel) {
    Arklist& w = StartWithSearch();
    w.Menus().mnuSearchFind->trigger();
    FindWindow* f = w.FindElements();
    ASSERT_NE(f, nullptr);
    // The command returns while the read runs: the window is painted meanwhile.
    ASSERT_TRUE(f->Loading());
    EXPECT_EQ(f->lblStatus->text(), u"Reading the catalog\u2026"_qs);
    EXPECT_TRUE(f->barLoad->isVisible());
    EXPECT_TRUE(f->cmdCancelLoad->isVisible());
    QTest::mouseClick(f->cmdCancelLoad, Qt::LeftButton);
    EXPECT_FALSE(f->Loading());
    // A canceled read leaves no table at all, and that is how the next Find command knows that it
    // must read again although the catalog has not changed.
    EXPECT_EQ(f->Catalog(), nullptr);
    EXPECT_EQ(f->lblStatus->text(), "Reading the catalog was canceled.");
    EXPECT_FALSE(f->barLoad->isVisible());
    EXPECT_FALSE(f->cmdCancelLoad->isVisible());
    // Lets anything the canceled read had queued for the window arrive before the second check.
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Catalog(), nullptr);  // what the read still sent is dropped
    // Find again reads it again.
    w.Menus().mnuSearchFind->trigger();
    EXPECT_TRUE(f->Loading());
    EXPECT_EQ(Find().model->rowCount(), 5);
    EXPECT_EQ(f->lblStatus->text(), "5 elements");
    EXPECT_FALSE(f->barLoad->isVisible());
}

// Tables are kept by path, data change count and code page. Comparing addresses shows that the
// same table came back, not an equal one read anew.
TEST_F(FindInWindowTest, ATableReadOnceInACodePageIsShownAgainWithoutAnotherRead) {
    Arklist& w = StartWithSearch();
    w.Menus().mnuSearchFind->trigger();
    const MemberTable* first = Find().Catalog();
    ASSERT_NE(first, nullptr);
    const platform::CodePage former = p_.settings.CodePage;
    codePages_.answer = platform::CodePage::FromNumber(866);
    w.Menus().mnuOptionsCodePage->trigger();
    EXPECT_NE(Find().Catalog(), first);
    codePages_.answer = former;
    w.Menus().mnuOptionsCodePage->trigger();
    // Asked of the window directly, because Find() would wait and so hide a second read.
    EXPECT_FALSE(w.FindElements()->Loading());
    EXPECT_EQ(w.FindElements()->Catalog(), first);
    // A new search is another catalog.
    w.StartDiskSearch();
    EXPECT_NE(Find().Catalog(), first);
    EXPECT_EQ(Find().model->rowCount(), 5);
}

TEST_F(FindInWindowTest, AReadThatRunsWhenTheCatalogIsReSortedIsMadeAgainAfterIt) {
    Arklist& w = StartWithSearch();
    // An order other than the present one, so that the command really has to sort.
    const int16_t other = p_.settings.SortOption == SORT_LENGTH ? SORT_NAME : SORT_LENGTH;
    w.Menus().mnuSearchFind->trigger();
    ASSERT_TRUE(w.FindElements()->Loading());
    w.RunCommand(w.Menus().mnuOptionsSortOption[other]);
    ASSERT_EQ(p_.settings.SortOption, other);
    EXPECT_TRUE(w.FindElements()->isEnabled());
    // The read that ran before the sort was for the former order of the catalog; the one running
    // now was started by the change.
    EXPECT_TRUE(w.FindElements()->Loading());
    EXPECT_EQ(Find().model->rowCount(), 5);
}

TEST_F(FindInWindowTest, AWindowClosedWhileItReadsReadsNothingUntilItShowsAgain) {
    Arklist& w = StartWithSearch();
    w.Menus().mnuSearchFind->trigger();
    FindWindow* f = w.FindElements();
    ASSERT_TRUE(f->Loading());
    f->close();
    // The hidden window gets no new read: the one under way is canceled and the catalog only
    // marked stale, which makes the next Find command load it.
    w.StartDiskSearch();
    EXPECT_FALSE(f->Loading());
    EXPECT_EQ(f->Catalog(), nullptr);
    w.Menus().mnuSearchFind->trigger();
    EXPECT_EQ(Find().model->rowCount(), 5);
}

TEST_F(FindInWindowTest, AFileErrorOfTheReadIsAskedOnceOnTheWindowsThread) {
    Arklist& w = StartWithSearch();
    // The catalog still counts as open, so the command goes ahead and it is the read that fails.
    // The question comes from the second, asking read, which runs from the event loop.
    fs::remove(p_.catalog.TempCatalogPath);
    boxes_.onUnscripted = nullptr;
    boxes_.answers = {mb::IDIGNORE};
    w.Menus().mnuSearchFind->trigger();
    FindWindow& f = Find();
    EXPECT_EQ(boxes_.asked.size(), 1u);
    // After Ignore the window holds a table with no rows. That differs from the null of a canceled
    // read: the catalog counts as read.
    ASSERT_NE(f.Catalog(), nullptr);
    EXPECT_EQ(f.model->rowCount(), 0);
    EXPECT_FALSE(f.Loading());
}

}  // namespace
