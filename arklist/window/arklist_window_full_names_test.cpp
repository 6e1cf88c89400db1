// The table of whole names in the main window (Options, Full Names).
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// The user's locale of these tests: one with thousands separators and a
// date order of its own.
class FullNamesTest : public WindowTest {
  protected:
    // The default QLocale is shared by the whole process, so it is swapped here for each test and
    // put back in TearDown. The base class sets up first and tears down last.
    void SetUp() override {
        WindowTest::SetUp();
        // A QLocale built without arguments is a copy of the present default, so it has to be
        // taken before setDefault replaces it.
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        QLocale::setDefault(saved_);
        WindowTest::TearDown();
    }

    // Reads a cell as text through the table's model, not from the painted widget, so it needs a
    // started window. Rows and columns count from 0: Cell(1, 3) is the size in the second row.
    QString Cell(int row, int column, int role = Qt::DisplayRole) const {
        const QAbstractItemModel* m = window_->List().tblFullNames->model();
        return m->data(m->index(row, column), role).toString();
    }

    QLocale saved_;
};

TEST_F(FullNamesTest, OffByDefaultTheClassicListShowsAndNothingIsWritten) {
    Arklist& w = StartWithSearch();
    EXPECT_FALSE(w.Menus().mnuOptionsFullNames->isChecked());
    EXPECT_TRUE(w.List().lstZipNames->isVisible());
    EXPECT_FALSE(w.List().tblFullNames->isVisible());
    EXPECT_EQ(Line(1), "MANUAL.DOC\tTOOLS.ZIP\t01-01-1995\t3k");
    // The key must be absent, not "False": starting and searching alone leave the setting
    // unwritten.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "FULLNAMES"), "<missing>");
}

TEST_F(FullNamesTest, TheTableShowsWholeNamesArchivesAndTheLocalesDatesAndSizes) {
    Arklist& w = StartWithSearch();
    w.RunCommand(w.Menus().mnuOptionsFullNames);
    EXPECT_TRUE(w.Menus().mnuOptionsFullNames->isChecked());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "FULLNAMES"), "True");
    ASSERT_TRUE(w.List().tblFullNames->isVisible());
    EXPECT_FALSE(w.List().lstZipNames->isVisible());
    EXPECT_FALSE(w.List().lstZipNamesvs->isVisible());
    // An ASSERT, because the cells read below go up to row 4, the last of five.
    ASSERT_EQ(w.List().tblFullNames->model()->rowCount(), 5);
    // The same row reads MANUAL.DOC in the classic list, which drops the folder.
    EXPECT_EQ(Cell(1, 0), "docs/MANUAL.DOC");
    EXPECT_EQ(Cell(1, 1), "TOOLS.ZIP");
    // The cell shows the archive's bare file name; its full path is found in the tooltip.
    EXPECT_EQ(Cell(1, 1, Qt::ToolTipRole),
              QString::fromStdString((root_ / "zips" / "TOOLS.ZIP").string()));
    EXPECT_EQ(Cell(4, 0), "README.TXT");
    // The month/day/year order without leading zeros comes from the locale set in SetUp; the
    // classic lines write such a date as 01-01-1995.
    EXPECT_EQ(Cell(4, 2), "1/1/1995");
    // The full byte count with the locale's separator, where the classic list rounds to k. The 999
    // of row 0 has too few digits for a separator.
    EXPECT_EQ(Cell(4, 3), "12,345");
    EXPECT_EQ(Cell(0, 3), "999");
    const QStringList titles = {"Name", "Zip File", "Date", "Size"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(w.List().tblFullNames->model()->headerData(c, Qt::Horizontal).toString(),
                  titles[c]);
    QHeaderView* header = w.List().tblFullNames->horizontalHeader();
    EXPECT_TRUE(header->sectionsClickable());
    EXPECT_TRUE(header->sectionsMovable());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);

    // Off again, the lines are back as they were.
    w.RunCommand(w.Menus().mnuOptionsFullNames);
    // Switching off writes the value "False"; the key isn't removed, so the file now differs from
    // that of a user who never touched the option.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "FULLNAMES"), "False");
    EXPECT_TRUE(w.List().lstZipNames->isVisible());
    EXPECT_FALSE(w.List().tblFullNames->isVisible());
    EXPECT_EQ(Line(1), "MANUAL.DOC\tTOOLS.ZIP\t01-01-1995\t3k");
}

TEST_F(FullNamesTest, TheNamesTakeTheWindowsWidthUntilTheUserSizesAColumn) {
    Arklist& w = StartWithSearch();
    w.RunCommand(w.Menus().mnuOptionsFullNames);
    QHeaderView* header = w.List().tblFullNames->horizontalHeader();
    // Header length is the sum of the section widths, so equality with the viewport means that the
    // columns leave neither a gap at the right nor a part to scroll to.
    const auto filled = [&] {
        return header->length() == w.List().tblFullNames->viewport()->width();
    };
    // The resize events must be delivered before the widths are measured, here and after each
    // resize below.
    QApplication::processEvents();
    EXPECT_TRUE(filled());
    w.resize(w.width() + 300, w.height());
    QApplication::processEvents();
    EXPECT_TRUE(filled());
    // Sets the width of column 0 from code in place of a drag by the user. From then on the total
    // must stay as it is, even though the window grows by another 200 pixels.
    header->resizeSection(0, 100);
    const int sized = header->length();
    w.resize(w.width() + 200, w.height());
    QApplication::processEvents();
    EXPECT_EQ(header->length(), sized);
}

TEST_F(FullNamesTest, AHeaderClickSortsAsTheOptionsSortAndChecksIt) {
    Settings("FULLNAMES=True\n");
    MakeArchives();
    Settings("STARTDIR=" + (root_ / "zips").string() +
             "\nALLDRIVES=False\nSORT=1\nFULLNAMES=True\n");
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_TRUE(w.List().tblFullNames->isVisible());
    QHeaderView* header = w.List().tblFullNames->horizontalHeader();
    // SORT=1 from the settings file already puts the indicator on the name column before any
    // click.
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    // Each click must change the sort, so column 0, the order at the start, comes last. By length
    // README.TXT leads with 12,345 bytes, ahead of CHESS.EXE with 999: larger sizes come first.
    const struct {
        int column;
        int16_t sort;
        const char* firstName;
    } cases[] = {{3, SORT_LENGTH, "README.TXT"},
                 {1, SORT_ZIP, "CHESS.EXE"},
                 {2, SORT_DATE, "CHESS.EXE"},
                 {0, SORT_NAME, "CHESS.EXE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The header's viewport receives the mouse, so the point is in its coordinates: 4 pixels
        // right of the section's left edge, at half the header's height.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(c.column) + 4, header->height() / 2));
        EXPECT_EQ(p_.settings.SortOption, c.sort);
        // The sort value is also the index of its menu entry, so the setting, the check mark and
        // the SORT key can be compared from one number.
        EXPECT_TRUE(w.Menus().mnuOptionsSortOption[c.sort]->isChecked());
        EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), std::to_string(c.sort));
        EXPECT_EQ(header->sortIndicatorSection(), c.column);
        EXPECT_EQ(Cell(0, 0), c.firstName);
        // The row the pane shows is the one highlighted.
        const QModelIndexList selected = w.List().tblFullNames->selectionModel()->selectedRows();
        // A sort may leave no current row; the highlight is compared just when there is one.
        if (w.List().tblFullNames->currentIndex().isValid()) {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().row(), w.List().tblFullNames->currentIndex().row());
        }
    }
    // The Options sort moves the header's indicator too; the catalog order has none.
    w.RunCommand(w.Menus().mnuOptionsSortOption[SORT_NONE]);
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST_F(FullNamesTest, ThePaneFollowsTheSelectionAndTheScrollBarFollowsTheTable) {
    Arklist& w = StartWithSearch();
    w.RunCommand(w.Menus().mnuOptionsFullNames);
    QTest::keyClick(w.List().tblFullNames, Qt::Key_Down);
    // The row reached by the first key press is read, not assumed; the later checks count from it.
    const int first = w.List().tblFullNames->currentIndex().row();
    EXPECT_EQ(Value(), first);
    QTest::keyClick(w.List().tblFullNames, Qt::Key_Down);
    EXPECT_EQ(w.List().tblFullNames->currentIndex().row(), first + 1);
    EXPECT_EQ(Value(), first + 1);
    EXPECT_EQ(w.Pane().lblElement->text().toStdString(), Cell(first + 1, 0).toStdString());
    EXPECT_EQ(w.Pane().lblSize->text(), Cell(first + 1, 3));
    QTest::keyClick(w.List().tblFullNames, Qt::Key_End);
    EXPECT_EQ(Value(), 4);
    EXPECT_EQ(w.Pane().lblSize->text(), "12,345");
    // A movement of the scroll bar (Find's Show moves it) moves the table.
    w.List().lstZipNamesvs->setValue(1);
    EXPECT_EQ(w.List().tblFullNames->currentIndex().row(), 1);
    EXPECT_EQ(w.Pane().lblElement->text(), "docs/MANUAL.DOC");
    // Find's Show leaves the focus on the table.
    ElementRecord e{};
    // Record 3 is expected in row 2. ShowElementAt looks the element up by its central position,
    // so the record is read first to obtain it.
    CatalogGet(p_, e, 3);
    w.ShowElementAt(static_cast<uint64_t>(e.centralPos));
    EXPECT_EQ(w.List().tblFullNames->currentIndex().row(), 2);
    EXPECT_TRUE(w.List().tblFullNames->hasFocus());
}

TEST_F(FullNamesTest, DeleteAndEnterWorkOnTheTablesRow) {
    Arklist& w = StartWithSearch();
    w.RunCommand(w.Menus().mnuOptionsFullNames);
    // End comes first so that Home has a way to go; Return must then act on row 0, CHESS.EXE.
    QTest::keyClick(w.List().tblFullNames, Qt::Key_End);
    QTest::keyClick(w.List().tblFullNames, Qt::Key_Home);
    QTest::keyClick(w.List().tblFullNames, Qt::Key_Return);
    EXPECT_EQ(w.Pane().lblElement->text(), "CHESS.EXE");
    QTest::keyClick(w.List().tblFullNames, Qt::Key_End);
    boxes_.asked.clear();
    // The answer No is laid ready before the key press, since the question is asked while the key
    // is handled.
    boxes_.answers = {mb::IDNO};
    QTest::keyClick(w.List().tblFullNames, Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    const std::string tools = (root_ / "zips" / "TOOLS.ZIP").string();
    // rfind with position 0 tests the start of the text alone: it gives 0 when the question begins
    // so, whatever follows.
    EXPECT_EQ(
        boxes_.asked[0].text.rfind("Do you really want to move to the Trash: " + tools + "?", 0),
        0u);
    EXPECT_TRUE(fs::exists(tools));
}

TEST_F(FullNamesTest, LettersTypedQuicklySearchTogetherAndARepeatedOneSteps) {
    Settings("SORT=1\nALLDRIVES=False\nFULLNAMES=True\n");
    Start();
    // The last name begins with é in code page 437.
    FillStore({"APPLE", "MANGO", "MELON", "MINT", "MINUS", "MIRROR", "PEAR", "ZEBRA",
               "\x82"
               "CLAIR"});
    ASSERT_TRUE(window_->List().tblFullNames->isVisible());
    const int saved = QApplication::keyboardInputInterval();
    // Keys closer together than this interval count as one search. The waits of 150 ms below
    // outlast it, so no case inherits the letters of the one before.
    QApplication::setKeyboardInputInterval(100);
    // Rows run from APPLE 0 to ZEBRA 7, then the é name 8. "minu" finds MINUS, row 4. A repeated
    // letter steps: "mm" goes to 1, then 2. Nothing begins with "mo", so the next name after it,
    // PEAR in row 6, is taken. "~" sorts after Z but below the byte 0x82, so it lands on 8; "0"
    // sorts before A and gives 0.
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"minu", 4}, {"mir", 5}, {"mm", 2}, {"mmm", 3}, {"mo", 6}, {"~", 8}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        window_->List().lstZipNamesvs->setValue(0);
        QTest::qWait(150);
        QTest::keyClicks(window_->List().tblFullNames, c.typed);
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(window_->List().tblFullNames->currentIndex().row(), c.value);
    }
    // A character beyond ASCII, which the sort field holds in its code
    // page, searches nothing (the table's own search would read every row).
    window_->List().lstZipNamesvs->setValue(2);
    QTest::qWait(150);
    QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier,
                     QString::fromUtf8("\xc3\xa9"));
    QApplication::sendEvent(window_->List().tblFullNames, &eacute);
    EXPECT_EQ(Value(), 2);
    // Sorted by size, letters search nothing.
    window_->RunCommand(window_->Menus().mnuOptionsSortOption[SORT_LENGTH]);
    window_->List().lstZipNamesvs->setValue(0);
    QTest::qWait(150);
    // In name order "z" would go to ZEBRA; here the value has to stay 0.
    QTest::keyClicks(window_->List().tblFullNames, "z");
    EXPECT_EQ(Value(), 0);
    // The interval belongs to the whole application. Only EXPECTs stand between its change and
    // this line, so a failed check still gets here.
    QApplication::setKeyboardInputInterval(saved);
}

}  // namespace
