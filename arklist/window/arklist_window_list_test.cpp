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
    EXPECT_EQ(Caption(), "Arklist  (UnNamed) modified");
    ASSERT_TRUE(w.List().lstZipNames->isVisible());
    EXPECT_TRUE(w.Pane().frmZipElement->isVisible());
    EXPECT_FALSE(w.List().lstZipNamesvs->isVisible());  // five lines fit on a page
    EXPECT_FALSE(w.Progress().lblProgress->isVisible());
    EXPECT_EQ(w.Progress().lblRecCnt->text(), "5");
    ASSERT_EQ(w.List().lstZipNames->count(), 5);
    EXPECT_EQ(Line(0), "CHESS.EXE\tGAMES.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(3), "README.TXT\tGAMES.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(4), "README.TXT\tTOOLS.ZIP\t01-01-1995\t12k");
    EXPECT_EQ(w.List().lstZipNames->selectedItems().size(), 0);
    EXPECT_TRUE(w.List().lstZipNames->hasFocus());
    EXPECT_TRUE(w.Menus().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchStop->isEnabled());
}

TEST_F(WindowTest, TheSizeOrderShowsMembersOf4GiBAndMoreLastWithTheirSizes) {
    // Central records only, the sizes in the ZIP64 field; 200 TB is past
    // what the record holds, and the list reads it in the catalog.
    auto big = [](const std::string& name, uint64_t size) {
        return testkit::ZipMember{.name = name,
                                  .versionNeeded = 45,
                                  .compressedSize = 0,
                                  .uncompressedSize = ZIP64_SIZE_MARK,
                                  .centralExtra = testkit::Zip64Extra({size}),
                                  .localHeader = false};
    };
    WriteFile(
        root_ / "zips" / "BIG.ZIP",
        testkit::ZipBuilder({big("A.IMG", 200'000'000'000'000), big("B.ISO", uint64_t{5} << 30),
                             testkit::ZipMember{.name = "EMPTY"},
                             testkit::ZipMember{.name = "C.TXT", .data = "ccc"}})
            .Build());
    Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\nSORT=4\n");
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_EQ(w.List().lstZipNames->count(), 4);
    EXPECT_EQ(Line(0), "EMPTY\tBIG.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(1), "C.TXT\tBIG.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(2), "B.ISO\tBIG.ZIP\t01-01-1995\t5368709k");
    EXPECT_EQ(Line(3), "A.IMG\tBIG.ZIP\t01-01-1995\t200000000000k");
}

// The paging of a catalog, one row for each way of moving through it. How
// many lines a page holds depends on the window, so a row writes a line
// number as it depends on the page: "kPage - 1" is the page's last line,
// "100 - kPage" the first line of the last page of 100 elements.
struct Lines {
    int fixed = 0;
    int pages = 0;                        // times the lines of a page
    constexpr Lines(int n) : fixed(n) {}  // a plain number of lines
    constexpr Lines(int n, int p) : fixed(n), pages(p) {}
    int For(int page) const { return fixed + pages * page; }
};
constexpr Lines kPage{0, 1};
constexpr Lines operator+(Lines a, int n) { return {a.fixed + n, a.pages}; }
constexpr Lines operator-(Lines a, int n) { return {a.fixed - n, a.pages}; }
constexpr Lines operator-(int n, Lines a) { return {n - a.fixed, -a.pages}; }
constexpr Lines operator*(int k, Lines a) { return {k * a.fixed, k * a.pages}; }

// What one step does: a key on the list (`times` times), a value set on the
// scroll bar, or a click on a line of the page.
struct Input {
    enum Kind { Key, ScrollTo, ClickLine } kind = Key;
    int what = 0;
    Lines times = 1;
};
Input Press(Qt::Key key, Lines times = 1) { return {Input::Key, key, times}; }
Input ScrollTo(int value) { return {Input::ScrollTo, value}; }
Input ClickLine(int line) { return {Input::ClickLine, line}; }

// The state after a step, where the row says it: the scroll bar's value
// (the element's number from 0), the page's first element, the selected
// line, the lines of the page, the element label.
struct PagingStep {
    const char* what = "";
    Input input{};
    std::optional<Lines> value{};
    std::optional<Lines> top{};
    std::optional<Lines> selected{};
    std::optional<Lines> count{};
    std::optional<std::string> elementLabel{};
    bool topKept = false;     // the page's first element as before the step
    bool onLastLine = false;  // the selection on the page's last line
};

struct PagingCase {
    const char* name = "";
    int elements = 0;                  // E0000000, E0000001, ... in the store
    std::vector<std::string> names{};  // in place of the numbered elements
    bool scrollBarShown = true;
    std::optional<int> maximum{};
    std::vector<PagingStep> steps{};
};

void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

const PagingCase kPagingCases[] = {
    {.name = "DownAtTheBottomShiftsThePageByOneLine",
     .elements = 100,
     .maximum = 99,
     .steps = {{.what = "down to the page's last line",
                .input = Press(Qt::Key_Down, kPage - 1),
                .value = kPage - 1,
                .top = 0,
                .selected = kPage - 1},
               {.what = "down below it: the page shifts",
                .input = Press(Qt::Key_Down),
                .value = kPage,
                .top = 1,
                .selected = kPage - 1,
                .count = kPage},
               {.what = "inside the page: only the selection moves",
                .input = Press(Qt::Key_Up),
                .top = 1,
                .selected = kPage - 2}}},
    {.name = "EndRebuildsThePageAndHomeReturnsToTheStart",
     .elements = 100,
     .steps = {{.what = "end",
                .input = Press(Qt::Key_End),
                .value = 99,
                .top = 100 - kPage,
                .selected = kPage - 1,
                .count = kPage},
               {.what = "home",
                .input = Press(Qt::Key_Home),
                .value = 0,
                .top = 0,
                .selected = 0,
                .count = kPage}}},
    {.name = "PageDownAndUpMoveByOneLineLessThanAPage",
     .elements = 100,
     .steps =
         {{.what = "page down", .input = Press(Qt::Key_PageDown), .value = kPage - 1, .top = 0},
          {.what = "a jump below the page puts the element on the last line",
           .input = Press(Qt::Key_PageDown),
           .value = 2 * (kPage - 1),
           .onLastLine = true},
          {.what = "page up", .input = Press(Qt::Key_PageUp), .value = kPage - 1},
          {.what = "page up to the first", .input = Press(Qt::Key_PageUp), .value = 0},
          {.what = "page up at the first", .input = Press(Qt::Key_PageUp), .value = 0}}},
    {.name = "ShortCatalogHidesTheScrollBarAndPageDownGoesToTheLast",
     .names = {"A.TXT", "B.TXT", "C.TXT"},
     .scrollBarShown = false,
     .steps = {{.what = "page down", .input = Press(Qt::Key_PageDown), .value = 2, .selected = 2}}},
    {.name = "ClickInsideThePageMovesTheScrollBar",
     .elements = 100,
     .steps = {{.what = "end", .input = Press(Qt::Key_End)},
               {.what = "a click shows no details",
                .input = ClickLine(2),
                .selected = 2,
                .elementLabel = "",
                .topKept = true}}},
    {.name = "DraggingTheScrollBarInsideThePageOnlyMovesTheSelection",
     .elements = 100,
     .steps = {{.what = "inside the page", .input = ScrollTo(3), .top = 0, .selected = 3},
               {.what = "a jump below: the element is the last line",
                .input = ScrollTo(60),
                .top = 60 - (kPage - 1)},
               {.what = "a jump above: the element is the first line",
                .input = ScrollTo(20),
                .top = 20,
                .selected = 0}}},
    {.name = "AHundredThousandElementsScrollToTheLast",
     .elements = 100000,
     .maximum = 99999,
     .steps =
         {{.what = "end", .input = Press(Qt::Key_End), .value = 99999, .top = 100000 - kPage}}},
};

class WindowPagingTest : public WindowTest, public ::testing::WithParamInterface<PagingCase> {
  protected:
    QString Numbered(int element) const { return QString::asprintf("E%07d", element); }
};

TEST_P(WindowPagingTest, MovesThroughTheCatalogAsTheRowSays) {
    const PagingCase& c = GetParam();
    Start();
    if (c.names.empty()) {
        FillNumbered(c.elements);
    } else {
        FillStore(c.names);
    }
    const int page = window_->LinesPerPage();
    ASSERT_GT(page, 2);
    EXPECT_EQ(window_->List().lstZipNamesvs->isVisible(), c.scrollBarShown);
    if (c.maximum) {
        EXPECT_EQ(window_->List().lstZipNamesvs->maximum(), *c.maximum);
    }
    for (const PagingStep& step : c.steps) {
        SCOPED_TRACE(step.what);
        const int topBefore = window_->PageTop();
        switch (step.input.kind) {
            case Input::Key:
                for (int i = 0; i < step.input.times.For(page); ++i) Key(step.input.what);
                break;
            case Input::ScrollTo:
                window_->List().lstZipNamesvs->setValue(step.input.what);
                break;
            case Input::ClickLine: {
                QListWidget* list = window_->List().lstZipNames;
                const QRect rect = list->visualItemRect(list->item(step.input.what));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                break;
            }
        }
        if (step.value) {
            EXPECT_EQ(Value(), step.value->For(page));
        }
        if (step.top) {
            EXPECT_EQ(window_->PageTop(), step.top->For(page));
        }
        if (step.topKept) {
            EXPECT_EQ(window_->PageTop(), topBefore);
        }
        if (step.selected) {
            EXPECT_EQ(Selected(), step.selected->For(page));
        }
        if (step.onLastLine) {
            EXPECT_EQ(Selected(), window_->List().lstZipNames->count() - 1);
        }
        if (step.count) {
            EXPECT_EQ(window_->List().lstZipNames->count(), step.count->For(page));
        }
        if (step.elementLabel) {
            EXPECT_EQ(window_->Pane().lblElement->text().toStdString(), *step.elementLabel);
        }
        // Every page holds at most a page of lines, the elements from its
        // first on, and the selected line is the scroll bar's element.
        const int count = window_->List().lstZipNames->count();
        EXPECT_LE(count, page);
        if (c.names.empty() && count > 0) {
            EXPECT_EQ(Selected(), Value() - window_->PageTop());
            EXPECT_TRUE(Line(0).startsWith(Numbered(window_->PageTop())));
            EXPECT_TRUE(Line(count - 1).startsWith(Numbered(window_->PageTop() + count - 1)));
            EXPECT_TRUE(Line(Selected()).startsWith(Numbered(Value())));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paging, WindowPagingTest, ::testing::ValuesIn(kPagingCases),
                         [](const ::testing::TestParamInfo<PagingCase>& tested) {
                             return std::string(tested.param.name);
                         });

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
    QTest::keyClicks(window_->List().lstZipNames, "~");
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
    QTest::keyClick(window_->List().lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 20);
    QTest::keyClick(window_->List().lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 21);
    QTest::keyClick(window_->List().lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 20);  // past the last K the scan starts again from the top

    window_->List().lstZipNamesvs->setValue(0);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->List().lstZipNames->viewport(), &wheel);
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
