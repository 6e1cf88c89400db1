// The window's layout: the design places at the design size, the list and
// the pane growing with a larger window, the page refilled for the list's
// new height, and the size kept in the settings.
#include <QScrollArea>

#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/elided_label.h"

namespace {

using namespace window;
using namespace window::testing;

// Measures where the window's controls stand, and how many lines a page holds, as the window
// changes size. Expected places are written in twips and turned into pixels of the screen the test
// runs on. A test that resizes calls StartAtDesignSize first, because Grow and the expected sizes
// count from the designSize_ it records. ResizeTo waits for the platform, so the checks after it
// see the finished layout. PageRefillTest adds the selection and the page's contents to this, and
// the later tests read the settings file and the labels' right edges.
class LayoutTest : public WindowTest {
  protected:
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: 240 gives 16 and 6135
    // gives 409. A value between pixels is rounded to the nearest: 1812 is 120.8 and gives 121.
    int Px(int twips) const {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        return static_cast<int>(std::lround(twips * dpi / 1440));
    }
    // The inverse of Px. Rounding to a whole twip is off by half a twip at most, far less than
    // half a pixel at usual screen resolutions, so a size that goes from pixels to twips and back
    // comes out unchanged.
    int Twips(int pixels) const {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        return static_cast<int>(std::lround(pixels * 1440 / dpi));
    }
    // Each of the four numbers is rounded by itself. The right edge is therefore Px(left) +
    // Px(width), which can differ by a pixel from Px(left + width).
    QRect TwipsBox(int left, int top, int width, int height) const {
        return QRect(Px(left), Px(top), Px(width), Px(height));
    }
    // Resizes the shown window and waits until the platform has done it.
    void ResizeTo(QSize size) {
        window_->resize(size);
        // A failed ASSERT leaves only this helper, not the test that called it; the size printed
        // here then explains the failures that follow.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->size() == size; }))
            << window_->width() << "x" << window_->height();
    }
    // The growth counts from the design size and not from the present one, so calls don't add up:
    // Grow(200, 0) followed by Grow(0, 150) leaves the width at the design's.
    void Grow(int dw, int dh) { ResizeTo(designSize_ + QSize(dw, dh)); }
    int ExpectedLinesPerPage() const {
        // The same rounding as in CatalogList::FitPageToList, and the two must change together. A
        // list 158 pixels high with a text height of 15 gives 10.53, so 11 lines.
        return static_cast<int>(
            std::lround(static_cast<double>(window_->List().lstZipNames->height()) /
                        window_->List().lstZipNames->fontMetrics().height()));
    }
    Arklist& StartAtDesignSize() {
        Arklist& w = Start();
        // Taken from the window as it starts, so this is the design size only if the settings hold
        // no kept size.
        designSize_ = w.size();
        return w;
    }
    // The design places of the controls that a larger window moves or grows.
    void ExpectDesignPlaces() {
        Arklist& w = *window_;
        EXPECT_EQ(w.List().lstZipNames->geometry(), TwipsBox(240, 600, 6135, 2370));
        // The bar's height is compared with the list's actual height, since FitPageToList copies
        // it from there.
        EXPECT_EQ(w.List().lstZipNamesvs->geometry(),
                  QRect(Px(6360), Px(600), Px(255), w.List().lstZipNames->height()));
        EXPECT_EQ(w.Pane().frmZipElement->geometry(), TwipsBox(240, 3120, 6252, 1812));
    }
    // Invalid (-1 x -1) until StartAtDesignSize sets it, so Grow has no meaningful base before
    // that call.
    QSize designSize_;
};

TEST_F(LayoutTest, EveryLabelStandsAtItsDesignPlace) {
    Arklist& w = StartAtDesignSize();
    const struct {
        QLabel* label;
        int left, top;
    } labels[] = {
        {w.Progress().Label1, 240, 120},       {w.Progress().lblStartingDir, 2040, 120},
        {w.Progress().Label9, 240, 360},       {w.Progress().lblRecCnt, 1320, 360},
        {w.Progress().lblProgress, 2040, 360}, {w.Pane().Label2, 120, 360},
        {w.Pane().lblElement, 1080, 360},      {w.Pane().Label5, 120, 600},
        {w.Pane().lblZipFile, 1080, 600},      {w.Pane().Label3, 120, 840},
        {w.Pane().lblSize, 1320, 840},         {w.Pane().Label6, 120, 1080},
        {w.Pane().lblCompSize, 1320, 1080},    {w.Pane().Label4, 2880, 1080},
        {w.Pane().lblModified, 3840, 1080},    {w.Pane().Label10, 120, 1320},
        {w.Pane().lblPercent, 1320, 1320},     {w.Pane().Label8, 2880, 1320},
        {w.Pane().lblCompMethod, 3840, 1320},  {w.Pane().Label7, 120, 1560},
        {w.Pane().lblComment, 1080, 1560},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label->text().toStdString() + " at " + std::to_string(l.left));
        // pos() is relative to the label's parent. The pane's labels therefore count from the
        // frame, and keep these numbers when a higher window moves the frame down.
        EXPECT_EQ(l.label->pos(), QPoint(Px(l.left), Px(l.top)));
        // Sized to its text, as every label is.
        EXPECT_EQ(l.label->size(), l.label->sizeHint());
    }
    ExpectDesignPlaces();
}

TEST_F(LayoutTest, TheListAndThePaneGrowWithTheWindow) {
    Arklist& w = StartAtDesignSize();
    // The rows are not in rising order: {0, 150} after {200, 0} also has the width go back. The
    // row {1, 1} shows that growth is added in whole pixels and is not rounded through twips once
    // more.
    const struct { int dw, dh; } growths[] = {{0, 0}, {200, 0}, {0, 150}, {320, 260}, {1, 1}};
    for (const auto& g : growths) {
        SCOPED_TRACE(std::to_string(g.dw) + "x" + std::to_string(g.dh));
        Grow(g.dw, g.dh);
        // Only the right and bottom edges move, so the list takes the whole growth. At 96 dots per
        // inch its 409 x 158 pixels become 729 x 418 for the row {320, 260}.
        const QRect list = TwipsBox(240, 600, 6135, 2370).adjusted(0, 0, g.dw, g.dh);
        EXPECT_EQ(w.List().lstZipNames->geometry(), list);
        // The bar moves right by the added width and keeps its own; it grows only in height,
        // together with the list.
        EXPECT_EQ(w.List().lstZipNamesvs->geometry(),
                  QRect(Px(6360) + g.dw, Px(600), Px(255), list.height()));
        // The pane moves down by the added height and widens by the added width; its height stays.
        EXPECT_EQ(w.Pane().frmZipElement->geometry(),
                  TwipsBox(240, 3120, 6252, 1812).translated(0, g.dh).adjusted(0, 0, g.dw, 0));
        // The labels stay where they are.
        EXPECT_EQ(w.Progress().lblProgress->pos(), QPoint(Px(2040), Px(360)));
        EXPECT_EQ(w.Pane().lblComment->pos(), QPoint(Px(1080), Px(1560)));
        EXPECT_EQ(w.LinesPerPage(), ExpectedLinesPerPage());
        // ScrollChange and the paging keys take the page from the bar's step, so it must follow
        // the line count at every size.
        EXPECT_EQ(w.List().lstZipNamesvs->pageStep(), w.LinesPerPage());
    }
}

TEST_F(LayoutTest, BackAtTheDesignSizeOrBelowItEverythingIsWhereItWas) {
    Arklist& w = StartAtDesignSize();
    const int designLines = w.LinesPerPage();
    // The window is enlarged first so that a control which fails to come back from the larger
    // layout is noticed.
    Grow(300, 200);
    ResizeTo(designSize_);
    ExpectDesignPlaces();
    EXPECT_EQ(w.LinesPerPage(), designLines);
    // A window smaller than the design shows what fits; nothing moves.
    ResizeTo(designSize_ - QSize(100, 80));
    ExpectDesignPlaces();
    // The list keeps its design height in a smaller window, so the page keeps its line count too;
    // what doesn't fit is reached by scrolling.
    EXPECT_EQ(w.LinesPerPage(), designLines);
}

TEST_F(LayoutTest, BelowTheDesignSizeScrollBarsReachTheListsRightEndAndThePane) {
    Arklist& w = StartAtDesignSize();
    // With 200 elements the catalog is longer than a page, so its own scroll bar is shown and has
    // a place that can be checked below.
    FillNumbered(200);
    auto* scroller = w.findChild<QScrollArea*>("scroller");
    ASSERT_NE(scroller, nullptr);
    // Makes sure that this is the scroll area around the list; the checks of its bars would mean
    // nothing for another one.
    ASSERT_TRUE(scroller->isAncestorOf(w.List().lstZipNames));
    // At the design size and above the window is the classic one.
    for (const QSize grow : {QSize(120, 90), QSize(0, 0)}) {
        Grow(grow.width(), grow.height());
        // The bars come and go a little after the resize. That a bar stays away can't be waited
        // for as a condition, so the layout gets a short fixed time.
        QTest::qWait(20);
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    }
    // Across and down tell which bars must appear. In the first two rows the spare 40 pixels of
    // the other direction hold the bar that the missing pixels bring, so a second bar isn't
    // needed.
    const struct {
        const char* name;
        QSize size;
        bool across, down;
    } cases[] = {
        {"narrower", designSize_ + QSize(-90, 40), true, false},
        {"lower", designSize_ + QSize(40, -70), false, true},
        // A bar takes its room from a page that had none to spare.
        {"narrower only", designSize_ - QSize(90, 0), true, true},
        {"both", QSize(300, 220), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeTo(c.size);
        // Nothing shrinks below its design: the list keeps its size column.
        const QRect list = TwipsBox(240, 600, 6135, 2370);
        // The position is relative to the list's parent, so it stays the same however far the area
        // is scrolled. Width and height are only lower bounds, because the first two cases leave
        // 40 pixels to grow into in one direction.
        EXPECT_EQ(w.List().lstZipNames->pos(), list.topLeft());
        EXPECT_GE(w.List().lstZipNames->width(), list.width());
        EXPECT_GE(w.List().lstZipNames->height(), list.height());
        // The scroll area shows its bars once it has laid itself out again.
        QScrollBar* across = scroller->horizontalScrollBar();
        QScrollBar* down = scroller->verticalScrollBar();
        // Both bars are waited for in one condition, since the first bar to appear can bring the
        // second. A failure prints the two states, across before down.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return across->isVisible() == c.across && down->isVisible() == c.down;
        })) << across->isVisible()
            << down->isVisible();
        // Scrolled to the far corner, the catalog's scroll bar and the pane's
        // bottom edge are in view, and the list's keys still page.
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        const QRect view = scroller->viewport()->rect();
        for (QWidget* control :
             std::initializer_list<QWidget*>{w.List().lstZipNamesvs, w.Pane().frmZipElement}) {
            SCOPED_TRACE(control->objectName().toStdString());
            const QRect shown(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
            // Only the bottom right corner is tested: a view narrower than 300 pixels can't hold
            // the whole pane. right() and bottom() name the last pixel inside the rectangle, so
            // the corner itself must be in view.
            EXPECT_TRUE(view.contains(QPoint(shown.right(), shown.bottom())))
                << shown.right() << "," << shown.bottom();
        }
        // Home sets the value to 0, whatever the case before left. PageDown then moves by a page
        // less one line, so a page of 11 lines gives 10.
        Key(Qt::Key_Home);
        Key(Qt::Key_PageDown);
        EXPECT_EQ(Value(), w.LinesPerPage() - 1);
    }
}

// The design size at the screen's logical dots per inch; a screen of fewer
// than 96 gives the window its size at 96 and the list and the pane the rest.
TEST_F(LayoutTest, TheFirstSizeIsTheDesignAtTheScreensDotsPerInchAndNeverLess) {
    // The same conversion as Px, but for the resolution of the loop instead of the real screen's.
    const auto at = [](int twips, double dpi) {
        return static_cast<int>(std::lround(twips * dpi / 1440));
    };
    for (const double dpi : {72.0, 96.0, 120.0, 144.0}) {
        SCOPED_TRACE(dpi);
        // Has to be set before Start, so that the window is laid out with it from the beginning.
        services_.logicalDpi = dpi;
        Arklist& w = Start();
        // At 72 dots per inch the design is 336 pixels wide and at 96 it is 448, so the window
        // takes 448 and `grown` is 112. From 96 upward `grown` is 0: at 120 both widths are 560.
        const int width = std::max(at(6720, dpi), at(6720, 96));
        EXPECT_EQ(w.width(), width);
        // The height has only a lower bound here, which is why the list's own height is put into
        // the expected rectangle below.
        EXPECT_GE(w.height(), std::max(at(5130, dpi), at(5130, 96)));
        const int grown = width - at(6720, dpi);
        EXPECT_EQ(w.List().lstZipNames->geometry(),
                  QRect(at(240, dpi), at(600, dpi), at(6135, dpi) + grown,
                        w.List().lstZipNames->height()));
        EXPECT_GE(w.List().lstZipNames->height(), at(2370, dpi));
        // The bar's right edge in the design is 6360 + 255 = 6615 twips. right() is the last pixel
        // inside, hence the 1.
        EXPECT_EQ(w.List().lstZipNamesvs->geometry().right() + 1, at(6615, dpi) + grown);
        EXPECT_EQ(w.Pane().frmZipElement->pos().x(), at(240, dpi));
        EXPECT_EQ(w.Progress().lblRecCnt->pos(), QPoint(at(1320, dpi), at(360, dpi)));
        // That first size is no size of the user's: none is kept.
        w.KeepWindowSize();
        EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_WIDTH_KEY), "<missing>");
        // The window goes before the next round starts another one at the next resolution.
        window_.reset();
    }
}

// --- the page after a resize ----------------------------------------------

// Where the selection is before the resize: the keys that put it there.
struct PageCase {
    const char* name;
    // 200 is far more than a page at the sizes tested, 5 is less than one.
    int elements;
    // Sent in this order once the catalog is filled. With no keys the page is resized with no line
    // selected.
    std::vector<int> keys;
};

class PageRefillTest : public LayoutTest, public ::testing::WithParamInterface<PageCase> {
  protected:
    // The page shows elements PageTop().. in order, as many as fit, and the
    // scroll bar spans the whole catalog.
    void ExpectPage(int elements) {
        Arklist& w = *window_;
        const int top = w.PageTop();
        // What is left of the catalog from the top line on, but no more than a page: 5 elements on
        // a page of 11 give 5 lines.
        const int lines = std::min(w.LinesPerPage(), elements - top);
        // Stops here on a wrong count, because the loop below reads the lines by number.
        ASSERT_EQ(w.List().lstZipNames->count(), lines);
        for (int k = 0; k < lines; ++k) {
            char name[13];
            // The numbered names have seven digits: the line for element 7 starts with E0000007.
            // Only the start is compared, since the element's other values follow it.
            std::snprintf(name, sizeof name, "E%07d", top + k);
            EXPECT_TRUE(Line(k).startsWith(name)) << k << ": " << Line(k).toStdString();
        }
        // A full page whenever the catalog can fill one, and a full page
        // fills the list to its bottom edge.
        EXPECT_EQ(lines, std::min(w.LinesPerPage(), elements));
        if (lines == w.LinesPerPage()) {
            QListWidget* list = w.List().lstZipNames;
            // The lines share the list's inner height, so the last one must end exactly at the
            // viewport's last pixel, with neither a gap nor a cut line.
            EXPECT_EQ(list->visualItemRect(list->item(lines - 1)).bottom() + 1,
                      list->viewport()->height());
        }
        // The bar's value is the selected element counted from 0 and not the top line, so its end
        // is the last element: 199 for 200.
        EXPECT_EQ(w.List().lstZipNamesvs->maximum(), elements - 1);
        EXPECT_EQ(w.List().lstZipNamesvs->pageStep(), w.LinesPerPage());
        // A catalog that fits on the page has no use for the bar; a resize can therefore show it
        // or hide it.
        EXPECT_EQ(w.List().lstZipNamesvs->isVisible(), elements > w.LinesPerPage());
    }
};

TEST_P(PageRefillTest, KeepsTheSelectedElementAndAFullPage) {
    const PageCase& c = GetParam();
    Arklist& w = StartAtDesignSize();
    FillNumbered(c.elements);
    for (int key : c.keys) Key(key);
    // Taken once before the first resize: all four sizes are compared with this same selection, so
    // a drift that adds up over several resizes is found too.
    const int value = Value();
    const bool selected = !w.List().lstZipNames->selectedItems().isEmpty();
    // Larger, larger still, back to the design and larger again, so that the page is refilled both
    // for more lines and for fewer.
    for (const QSize grow : {QSize(0, 200), QSize(150, 420), QSize(0, 0), QSize(0, 90)}) {
        SCOPED_TRACE(std::to_string(grow.height()));
        Grow(grow.width(), grow.height());
        EXPECT_EQ(w.LinesPerPage(), ExpectedLinesPerPage());
        ExpectPage(c.elements);
        // A resize moves the page under the selection. Were the bar's value to change, another
        // element would be selected.
        EXPECT_EQ(Value(), value);
        if (!selected) {
            // A refill must not select a line by itself when none was selected.
            EXPECT_TRUE(w.List().lstZipNames->selectedItems().isEmpty());
        } else {
            // Without a selected line the sum below would mean nothing, so the test ends here.
            ASSERT_GE(Selected(), 0);
            // The rule that ties page and bar together: the top element plus the selected line is
            // the bar's value, for example 175 + 24 = 199.
            EXPECT_EQ(w.PageTop() + Selected(), value);
        }
    }
    // The keys go on from there as on any page.
    Key(Qt::Key_Home);
    EXPECT_EQ(Value(), 0);
    EXPECT_EQ(w.PageTop(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(Value(), c.elements - 1);
    // After End the last element stands on the last line, on a full page as well as on a short
    // one.
    EXPECT_EQ(Selected(), w.List().lstZipNames->count() - 1);
    ExpectPage(c.elements);
}

// With 11 lines to a page, two PageDown keys give 10 and then 20. In BottomLineOfAPage the keys
// give 10, 9, 10 and 11, and the last step shifts the page by one line, so the selection is on its
// bottom line. Twenty elements are more than the 11 lines of the design but fit once the list is
// high enough, so the bar comes and goes. The names become part of the test names and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layout, PageRefillTest,
    ::testing::Values(PageCase{"NothingSelected", 200, {}},
                      PageCase{"NearTheTop", 200, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}},
                      PageCase{"AtTheEnd", 200, {Qt::Key_End}},
                      PageCase{"InTheMiddle", 200, {Qt::Key_PageDown, Qt::Key_PageDown}},
                      PageCase{"BottomLineOfAPage",
                               200,
                               {Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}},
                      PageCase{"FewerThanAPage", 5, {Qt::Key_Down}},
                      PageCase{"AboutOnePage", 20, {Qt::Key_End}}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

TEST_F(LayoutTest, AResizeDuringALoadGivesItsFillTheNewPage) {
    Arklist& w = StartAtDesignSize();
    FillNumbered(300);
    const int designLines = w.LinesPerPage();
    // Puts the window in the state of a running load: the list hidden, and its old lines still in
    // it.
    w.HideList();
    Grow(0, 300);
    // The line count follows the resize at once, even while hidden; only the refilling waits.
    // FillFirstPage then has the right number to work with.
    EXPECT_GT(w.LinesPerPage(), designLines);
    EXPECT_EQ(w.List().lstZipNames->count(), designLines);  // not refilled while hidden
    w.FillFirstPage();
    EXPECT_EQ(w.List().lstZipNames->count(), w.LinesPerPage());
    EXPECT_EQ(w.List().lstZipNamesvs->pageStep(), w.LinesPerPage());
}

// --- the size in the settings ----------------------------------------------

// Waits until the settings file has `key`, for at most two seconds.
bool WaitForKey(const fs::path& ini, const std::string& key) {
    // IniValue gives "<missing>" for a key the file doesn't have. The result is false if the key
    // is still missing when the time is over.
    return QTest::qWaitFor([&] { return IniValue(ini, key) != "<missing>"; }, 2000);
}

TEST_F(LayoutTest, AResizedWindowKeepsItsSizeUnderKeysOfItsOwn) {
    SearchZipsOnly();
    // Read before the window starts, as the state that the later writing must preserve.
    const std::string before = ReadFile(app_ / "Arklist.ini");
    StartAtDesignSize();
    Grow(180, 120);
    // The size isn't written during the resize but some time after it, so the test waits for the
    // key instead of reading at once.
    ASSERT_TRUE(WaitForKey(app_ / "Arklist.ini", WINDOW_WIDTH_KEY));
    // The file holds twips, not pixels. At 96 dots per inch a design width of 448 pixels grown by
    // 180 is 628, written as 9420.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_WIDTH_KEY),
              std::to_string(Twips(designSize_.width() + 180)));
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_HEIGHT_KEY),
              std::to_string(Twips(designSize_.height() + 120)));
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_MAXIMIZED_KEY), "False");
    // The file's other lines are as they were.
    const std::string after = ReadFile(app_ / "Arklist.ini");
    // Comparing the start of the file means that the new keys have to come after the old lines,
    // and that those lines keep their order and their text.
    EXPECT_EQ(after.substr(0, before.size()), before);

    // The next start has that size.
    window_.reset();
    Arklist& again = Start();
    // Exact to the pixel, although the size went through whole twips in the file.
    EXPECT_EQ(again.size(), designSize_ + QSize(180, 120));
    EXPECT_EQ(again.List().lstZipNames->height(), Px(2370) + 120);
}

TEST_F(LayoutTest, AWindowLeftAtItsDesignSizeWritesNoSize) {
    StartAtDesignSize();
    // Leaves time for a delayed writing, so that a size waiting to be kept would have reached the
    // file by now.
    QTest::qWait(500);
    // Leaving the program shows itself to the test as this exception, so the file can still be
    // read afterwards.
    EXPECT_THROW(window_->ExitCommand(), platform::ProgramEnded);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_WIDTH_KEY), "<missing>");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_HEIGHT_KEY), "<missing>");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_MAXIMIZED_KEY), "<missing>");
}

TEST_F(LayoutTest, ExitWritesASizeThatIsStillWaiting) {
    StartAtDesignSize();
    Grow(60, 40);
    // Read right after the resize: the key isn't there yet, which proves that the size below was
    // written by the exit and not by the delay.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_WIDTH_KEY), "<missing>");
    EXPECT_THROW(window_->ExitCommand(), platform::ProgramEnded);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_WIDTH_KEY),
              std::to_string(Twips(designSize_.width() + 60)));
}

TEST_F(LayoutTest, AKeptSizeIsTakenWhenItIsOne) {
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // The sizes are in twips: 7500 x 6000 is 500 x 400 pixels at 96 dots per inch, and 50 is about
    // 3. One unusable value discards both, but a width beyond the screen is only cut to it and the
    // height stays. That last row needs a screen narrower than 30000 twips, which is 2000 pixels
    // at 96.
    const struct {
        const char* name;
        std::string width, height;
        std::optional<QSize> expected;  // nothing: the design size
    } cases[] = {
        {"a size", "7500", "6000", QSize(Px(7500), Px(6000))},
        {"not a number", "abc", "6000", std::nullopt},
        {"only one", "7500", "", std::nullopt},
        {"too small", "50", "6000", std::nullopt},
        {"negative", "-7500", "6000", std::nullopt},
        {"larger than the screen", "30000", "6000", QSize(screen.width(), Px(6000))},
    };
    Settings("STARTDIR=" + app_.string() + "\n");
    // The size without any size keys is measured here, and the rejected cases are compared with
    // it.
    const QSize design = Start().size();
    window_.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines = "STARTDIR=" + app_.string() + "\n";
        // An empty string leaves the whole line out, so "only one" tests a missing key and not an
        // empty value.
        if (!c.width.empty()) lines += std::string(WINDOW_WIDTH_KEY) + "=" + c.width + "\n";
        if (!c.height.empty()) lines += std::string(WINDOW_HEIGHT_KEY) + "=" + c.height + "\n";
        Settings(lines);
        Arklist& w = Start();
        EXPECT_EQ(w.size(), c.expected.value_or(design));
        window_.reset();
    }
}

TEST_F(LayoutTest, AMaximizedWindowStartsMaximizedAndKeepsItsNormalSize) {
    Settings(std::string(WINDOW_WIDTH_KEY) + "=7000\n" + WINDOW_HEIGHT_KEY + "=5500\n" +
             WINDOW_MAXIMIZED_KEY + "=True\n");
    Arklist& w = Start();
    EXPECT_TRUE(w.isMaximized());
    w.KeepWindowSize();
    // The width kept while maximized is the one to return to, not the width of the screen;
    // otherwise showNormal at a later start would have no smaller size to restore.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_WIDTH_KEY), "7000");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_MAXIMIZED_KEY), "True");
    w.showNormal();
    // The window system may take a while to restore the window, and the state must have changed
    // before it is kept again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isMaximized(); }));
    w.KeepWindowSize();
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", WINDOW_MAXIMIZED_KEY), "False");
}

// --- labels too long for their place ----------------------------------------

// The right edge of a label in the coordinates of its parent.
int RightOf(const QLabel* label) { return label->x() + label->width(); }

TEST_F(LayoutTest, AStartingDirectoryTooLongEndsAtTheScrollBarsEdge) {
    Arklist& w = StartAtDesignSize();
    const std::string shortDir = "/srv/zips";
    // 107 characters, too long for the place at the design width, with three parts between the
    // slashes.
    const std::string longDir =
        "/srv/" + std::string(30, 'a') + "/" + std::string(40, 'b') + "/" + std::string(30, 'c');
    w.SetStartingDirText(shortDir);
    // The handle is declared as a plain QLabel. The cast isn't checked at run time, so it holds
    // only as long as the window makes an ElidedLabel here.
    auto* label = static_cast<ElidedLabel*>(w.Progress().lblStartingDir);
    EXPECT_FALSE(label->Elided());
    // Naming QLabel asks the base class for the size of the whole text, whatever the derived label
    // returns for its own hint.
    EXPECT_EQ(label->size(), label->QLabel::sizeHint());

    w.SetStartingDirText(longDir);
    const int edge = w.List().lstZipNamesvs->geometry().right() + 1;
    // text() still gives the whole path while ShownText() gives the shortened one, so code that
    // reads the label gets the real directory.
    EXPECT_EQ(label->text().toStdString(), longDir);
    EXPECT_TRUE(label->Elided());
    EXPECT_EQ(RightOf(label), edge);
    EXPECT_TRUE(label->ShownText().endsWith(QChar(0x2026)));

    // A wider window gives it the room it needs.
    Grow(label->QLabel::sizeHint().width(), 0);
    EXPECT_FALSE(label->Elided());
    EXPECT_LE(RightOf(label), w.List().lstZipNamesvs->geometry().right() + 1);
    ResizeTo(designSize_);
    EXPECT_TRUE(label->Elided());
    // The edge measured before the growth: a label that kept its wider limit would end further
    // right.
    EXPECT_EQ(RightOf(label), edge);
}

TEST_F(LayoutTest, TheProgressLineEndsAtTheScrollBarsEdgeDuringALoadAndAfter) {
    Arklist& w = StartAtDesignSize();
    const std::string file = "File: /srv/" + std::string(120, 'd') + "/TOOLS.ZIP";
    w.MenusBusy();
    w.SetProgressVisible(true);
    w.SetProgressText(file);
    auto* label = static_cast<ElidedLabel*>(w.Progress().lblProgress);
    EXPECT_TRUE(label->Elided());
    EXPECT_EQ(RightOf(label), w.List().lstZipNamesvs->geometry().right() + 1);
    // A text that follows another one quickly during a load is held back. Becoming idle has to
    // show it at once, or the line would keep the file before the last.
    w.SetProgressText("File: /srv/A.ZIP");  // waits for its time
    w.MenusIdle();
    EXPECT_EQ(label->text(), "File: /srv/A.ZIP");
    EXPECT_FALSE(label->Elided());
}

TEST_F(LayoutTest, LongValuesOfThePaneEndAtTheFramesMargin) {
    // Two folder names of 60 characters each make the path longer than the frame is wide. The
    // archive has to be there before the search starts.
    const fs::path deep = root_ / "zips" / std::string(60, 'p') / std::string(60, 'q');
    fs::create_directories(deep);
    WriteFile(
        deep / "LONG.ZIP",
        testkit::ZipBuilder({{.name = std::string(40, 'n') + "/" + std::string(30, 'm') + ".TXT",
                              .data = "x",
                              .comment = "a comment " + std::string(200, 'c')}})
            .Build());
    SearchZipsOnly();
    Arklist& w = StartAtDesignSize();
    w.StartDiskSearch();
    ASSERT_EQ(w.List().lstZipNames->count(), 1);
    // Return chooses the element and fills the pane. No line is selected yet, so ListKeyPress
    // takes the first, which is the only one.
    Key(Qt::Key_Return);
    // In the frame's own coordinates: 120 twips before its right edge, the same distance as the
    // labels on the left keep.
    const int margin = w.Pane().frmZipElement->width() - Px(120);
    for (QLabel* value : {w.Pane().lblZipFile, w.Pane().lblComment}) {
        SCOPED_TRACE(value->text().toStdString());
        auto* label = static_cast<ElidedLabel*>(value);
        EXPECT_TRUE(label->Elided());
        EXPECT_EQ(RightOf(label), margin);
    }
    EXPECT_EQ(w.Pane().lblZipFile->text().toStdString(), (deep / "LONG.ZIP").string());
    EXPECT_EQ(w.Pane().lblComment->text().toStdString(), "a comment " + std::string(200, 'c'));
    // The element's name is shortened to fit already; the short values keep
    // their size.
    EXPECT_LE(RightOf(w.Pane().lblElement), margin);
    EXPECT_EQ(w.Pane().lblSize->size(), w.Pane().lblSize->sizeHint());
    // The room grows with the frame.
    Grow(200, 0);
    // The frame widens with the window, pixel for pixel, so the limit moves by the same 200. The
    // path is still too long and ends exactly there.
    EXPECT_EQ(RightOf(w.Pane().lblZipFile), margin + 200);
}

}  // namespace
