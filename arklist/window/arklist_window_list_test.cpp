// The main window's paged catalog list: search and paging, and the
// first-letter search.
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// --- search and paging ----------------------------------------------------

TEST_F(WindowTest, CtrlZSearchesAndFillsTheList) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    EXPECT_FALSE(p_.catalog.NewSearch);
    EXPECT_EQ(Caption(), "Arklist  (UnNamed) modified");
    ASSERT_TRUE(w.lstZipNames->isVisible());
    EXPECT_TRUE(w.frmZipElement->isVisible());
    EXPECT_FALSE(w.lstZipNamesvs->isVisible());  // five lines fit on a page
    EXPECT_FALSE(w.lblProgress->isVisible());
    EXPECT_EQ(w.lblRecCnt->text(), "5");
    ASSERT_EQ(w.lstZipNames->count(), 5);
    EXPECT_EQ(Line(0), "CHESS.EXE\tGAMES.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(3), "README.TXT\tGAMES.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(4), "README.TXT\tTOOLS.ZIP\t01-01-1995\t12k");
    EXPECT_EQ(w.lstZipNames->selectedItems().size(), 0);
    EXPECT_TRUE(w.lstZipNames->hasFocus());
    EXPECT_TRUE(w.mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(w.mnuSearchStop->isEnabled());
}

TEST_F(WindowTest, DownAtTheBottomShiftsThePageByOneLine) {
    Start();
    FillNumbered(100);
    const int page = window_->LinesPerPage();
    ASSERT_GT(page, 2);
    EXPECT_TRUE(window_->lstZipNamesvs->isVisible());
    EXPECT_EQ(window_->lstZipNamesvs->maximum(), 99);
    for (int i = 0; i < page - 1; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(Value(), page - 1);
    EXPECT_EQ(Selected(), page - 1);
    EXPECT_EQ(window_->PageTop(), 0);

    Key(Qt::Key_Down);
    EXPECT_EQ(Value(), page);
    EXPECT_EQ(window_->PageTop(), 1);
    EXPECT_EQ(window_->lstZipNames->count(), page);
    EXPECT_EQ(Selected(), page - 1);
    EXPECT_TRUE(Line(0).startsWith("E0000001"));
    EXPECT_TRUE(Line(page - 1).startsWith(QString::asprintf("E%07d", page)));

    Key(Qt::Key_Up);  // inside the page: only the selection moves
    EXPECT_EQ(window_->PageTop(), 1);
    EXPECT_EQ(Selected(), page - 2);
}

TEST_F(WindowTest, EndRebuildsThePageAndHomeReturnsToTheStart) {
    Start();
    FillNumbered(100);
    const int page = window_->LinesPerPage();
    Key(Qt::Key_End);
    EXPECT_EQ(Value(), 99);
    EXPECT_EQ(window_->PageTop(), 100 - page);
    EXPECT_EQ(window_->lstZipNames->count(), page);
    EXPECT_EQ(Selected(), page - 1);
    EXPECT_TRUE(Line(page - 1).startsWith("E0000099"));

    Key(Qt::Key_Home);
    EXPECT_EQ(Value(), 0);
    EXPECT_EQ(window_->PageTop(), 0);
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(Line(0).startsWith("E0000000"));
    EXPECT_EQ(window_->lstZipNames->count(), page);
}

TEST_F(WindowTest, PageDownAndUpMoveByOneLineLessThanAPage) {
    Start();
    FillNumbered(100);
    const int page = window_->LinesPerPage();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Value(), page - 1);
    EXPECT_EQ(window_->PageTop(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Value(), 2 * (page - 1));
    // A jump below the page puts the element on the last line.
    EXPECT_EQ(Selected(), window_->lstZipNames->count() - 1);
    EXPECT_TRUE(Line(Selected()).startsWith(QString::asprintf("E%07d", 2 * (page - 1))));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Value(), page - 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Value(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Value(), 0);
}

TEST_F(WindowTest, ShortCatalogHidesTheScrollBarAndPageDownGoesToTheLast) {
    Start();
    FillStore({"A.TXT", "B.TXT", "C.TXT"});
    EXPECT_FALSE(window_->lstZipNamesvs->isVisible());
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Value(), 2);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(WindowTest, ClickInsideThePageMovesTheScrollBar) {
    Start();
    FillNumbered(100);
    Key(Qt::Key_End);
    const int top = window_->PageTop();
    QListWidget* list = window_->lstZipNames;
    const QRect rect = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Value(), top + 2);
    EXPECT_EQ(window_->PageTop(), top);
    EXPECT_EQ(window_->lblElement->text(), "");  // a click shows no details
}

TEST_F(WindowTest, DraggingTheScrollBarInsideThePageOnlyMovesTheSelection) {
    Start();
    FillNumbered(100);
    window_->lstZipNamesvs->setValue(3);
    EXPECT_EQ(window_->PageTop(), 0);
    EXPECT_EQ(Selected(), 3);
    window_->lstZipNamesvs->setValue(60);  // a jump below: the element is the last line
    EXPECT_EQ(window_->PageTop(), 60 - (window_->LinesPerPage() - 1));
    window_->lstZipNamesvs->setValue(20);  // a jump above: the element is the first line
    EXPECT_EQ(window_->PageTop(), 20);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(WindowTest, AHundredThousandElementsScrollToTheLast) {
    Start();
    FillNumbered(100000);
    EXPECT_EQ(window_->lstZipNamesvs->maximum(), 99999);
    Key(Qt::Key_End);
    EXPECT_EQ(Value(), 99999);
    EXPECT_EQ(window_->PageTop(), 100000 - window_->LinesPerPage());
    EXPECT_TRUE(Line(Selected()).startsWith("E0099999"));
    EXPECT_LE(window_->lstZipNames->count(), window_->LinesPerPage());
}

// --- first-letter search --------------------------------------------------

TEST_F(WindowTest, FirstLetterSearchFindsAndStepsThroughALetter) {
    Settings("SORT=1\nALLDRIVES=False\n");
    Start();
    FillStore({"APPLE", "BANANA", "MANGO", "MELON", "MINT", "PEAR", "ZEBRA"});
    struct Step {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_M, 2}, {Qt::Key_M, 3}, {Qt::Key_M, 4}, {Qt::Key_N, 5},
                 {Qt::Key_0, 0}, {Qt::Key_Z, 6}, {Qt::Key_B, 1}, {Qt::Key_A, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        Key(s.key);
        EXPECT_EQ(Value(), s.value);
    }
    // Lower case searches as upper case; '~' lies past every letter.
    Key(Qt::Key_P);
    EXPECT_EQ(Value(), 5);
    QTest::keyClicks(window_->lstZipNames, "~");
    EXPECT_EQ(Value(), 6);
}

TEST_F(WindowTest, TheScrollBarTakesLetterKeysAndTheWheelMovesTheSelection) {
    Settings("SORT=2\nALLDRIVES=False\n");
    Start();
    CreateMBA(p_);
    for (int i = 0; i < 40; ++i) {
        const std::string zip = std::string(1, static_cast<char>('A' + i / 2)) + ".ZIP";
        CatalogInsert(p_, Element("X" + std::to_string(i), zip));
    }
    window_->FillFirstPage();
    // Sorted by archive name, the key letter is the archive's.
    QTest::keyClick(window_->lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 20);
    QTest::keyClick(window_->lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 21);
    QTest::keyClick(window_->lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 20);  // past the last K the scan starts again from the top

    window_->lstZipNamesvs->setValue(0);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->lstZipNames->viewport(), &wheel);
    EXPECT_GT(Value(), 0);
    EXPECT_EQ(Selected(), Value() - window_->PageTop());
}

TEST_F(WindowTest, LetterKeysDoNothingWhenSortedByDateOrSize) {
    Settings("SORT=3\nALLDRIVES=False\n");
    Start();
    FillStore({"APPLE", "MANGO", "ZEBRA"});
    Key(Qt::Key_Down);
    Key(Qt::Key_Z);
    EXPECT_EQ(Value(), 1);
}

}  // namespace
