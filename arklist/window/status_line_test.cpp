// The status line: its text for each phase, and the window's long jobs
// naming their phase on it while they run, with its Stop.
#include "arklist/window/status_line.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "arklist/engine/catalog/duplicates.h"
#include "arklist/platform/gui/palette_testing.h"
#include "arklist/window/arklist_window_test_fixture.h"

namespace window::testing {
namespace {

// Checks the status text on its own from a table of cases, then the line itself in a running
// window. Two tests start real jobs, a disk search and the duplicate finder, and look at the line
// through the events_.onYield hook, which is called while the job is still inside its call. The
// last two drive StatusLine by hand with Begin, SetPhase and End, and wait in the event loop until
// it shows.
TEST(StatusText, SaysThePhaseHowFarItCameAndHowLongItRan) {
    const struct {
        JobPhase phase;
        uint64_t done, total;
        // -1 means no percentage. The text then gives the counts: "8,192 of 20,000" with a total,
        // "4,096" when the total is 0, and neither when done is 0 too.
        int percent;
        // Cut down to whole seconds, so 7900 gives 0:07 and 600 gives 0:00. Hours appear once they
        // are needed: 3723000 is 3723 seconds, or 1:02:03.
        qint64 ms;
        const char* text;
    } cases[] = {
        {JobPhase::Searching, 0, 0, -1, 400, "Reading archives - 0:00"},
        {JobPhase::Searching, 12345, 0, -1, 7900, "Reading archives: 12,345 - 0:07"},
        {JobPhase::ReadingCatalog, 0, 0, 45, 61000, "Reading the catalog: 45% - 1:01"},
        {JobPhase::Sorting, 0, 1000000, 3, 3000, "Sorting 1,000,000 elements: 3% - 0:03"},
        {JobPhase::Copying, 0, 20000, -1, 0, "Re-sorting: 0 of 20,000 - 0:00"},
        {JobPhase::FindingDuplicates, 8192, 20000, -1, 600,
         "Finding duplicates: 8,192 of 20,000 - 0:00"},
        {JobPhase::Exporting, 4096, 0, -1, 3723000, "Exporting: 4,096 - 1:02:03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusText(c.phase, c.done, c.total, c.percent, c.ms).toStdString(), c.text);
}

class StatusLineTest : public WindowTest {};

TEST_F(StatusLineTest, ASearchNamesItsPhaseAndTheLineGoesWithTheJob) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    std::vector<std::string> seen;
    events_.onYield = [&](size_t) {
        EXPECT_TRUE(w.Status()->Running());
        seen.push_back(w.Status()->Text().toStdString());
    };
    w.StartDiskSearch();
    // The hook refers to locals of this test, so it must be cleared before they go out of scope.
    events_.onYield = nullptr;
    // Must stop the test here, since front() and back() of an empty vector are undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Reading archives - 0:00");
    // While the second archive is read, the first is done.
    EXPECT_EQ(seen.back(), "Reading archives: 1 - 0:00");
    EXPECT_FALSE(w.Status()->Running());
    EXPECT_FALSE(w.Status()->Shown());
}

TEST_F(StatusLineTest, TheDuplicateFinderNamesItsPhaseAndItsStopEndsIt) {
    Arklist& w = StartWithSearch();
    std::string seen;
    events_.onYield = [&](size_t) {
        // Only the first yield counts: a later one would overwrite the text and click Stop again.
        if (!seen.empty()) return;
        seen = w.Status()->Text().toStdString();
        w.Status()->StopButton()->click();
    };
    ASSERT_EQ(p_.settings.SortOption, SORT_NAME);
    w.DuplicateElementNames();
    events_.onYield = nullptr;
    EXPECT_EQ(seen, "Finding duplicates: 0 of 5 - 0:00");
    EXPECT_TRUE(p_.catalog.CancelRequested);
    EXPECT_FALSE(p_.catalog.DupsShown);
    // Stopping leaves the catalog whole: the five elements of the "0 of 5" above are still there.
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    EXPECT_EQ(w.Progress().lblProgress->text().toStdString(), DUPLICATES_STOPPED_STATUS);
    EXPECT_FALSE(w.Status()->Running());
    EXPECT_TRUE(w.Menus().mnuSearchStart->isEnabled());
}

// A job that runs past half a second shows the line along the bottom of the
// window, over it: no control moves and no scroll bar comes.
TEST_F(StatusLineTest, TheLineShowsOverTheWindowsBottomAndMovesNothing) {
    Arklist& w = StartWithSearch();
    // Copies taken before the line appears, to compare with the geometry once it is up.
    const QRect list = w.List().lstZipNames->geometry();
    const QRect pane = w.Pane().frmZipElement->geometry();
    StatusLine& status = *w.Status();
    status.Begin();
    status.SetPhase(JobPhase::Exporting, 0, 5);
    EXPECT_FALSE(status.Shown());
    // Waiting this way runs the event loop, and it ends as soon as the line shows; 5000 ms is only
    // the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.Shown(); }, 5000));
    const auto* line = w.centralWidget()->findChild<QWidget*>("statusLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geometry().bottom(), w.centralWidget()->rect().bottom());
    EXPECT_EQ(line->width(), w.centralWidget()->width());
    EXPECT_EQ(w.List().lstZipNames->geometry(), list);
    EXPECT_EQ(w.Pane().frmZipElement->geometry(), pane);
    for (const QScrollBar* bar : w.centralWidget()->findChildren<QScrollBar*>()) {
        // The list's own scroll bar is left out of the check; the others must stay hidden.
        if (bar != w.List().lstZipNamesvs) {
            EXPECT_FALSE(bar->isVisible());
        }
    }
    status.End();
    EXPECT_FALSE(status.Shown());
}

// On a dark desktop the line takes its colours from the palette as the
// window does.
TEST_F(StatusLineTest, OnADarkDesktopTheLineIsDarkToo) {
    // Set up before the window starts, so that its widgets are made under the dark palette.
    palette_testing::DarkDesktop dark;
    const QPalette palette = palette_testing::DarkPalette();
    Arklist& w = StartWithSearch();
    StatusLine& status = *w.Status();
    status.Begin();
    status.SetPhase(JobPhase::Sorting, 0, 1000000);
    status.SetPercent(45);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.Shown(); }, 5000));
    palette_testing::ExpectColoursOf(palette, &w, w.centralWidget());
    auto* line = w.centralWidget()->findChild<QWidget*>("statusLine");
    ASSERT_NE(line, nullptr);
    const QImage picture = palette_testing::Picture(line, "dark-status-line");
    EXPECT_LT(palette_testing::MeanLightness(picture), 90);
    // The mean alone would miss text drawn in plain black, which only lowers it.
    EXPECT_EQ(palette_testing::CountPixels(picture, Qt::black), 0);
    status.End();
}

}  // namespace
}  // namespace window::testing
