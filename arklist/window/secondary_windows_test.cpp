// The main window's secondary windows, the Find window and the scan report:
// one that something else has deleted (a close that deletes it, the end of
// its owner) is seen as gone, and the next command makes it anew.
#include <QPointer>

#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/find_window.h"
#include "arklist/window/scan_report_window.h"

namespace {

using namespace window;
using namespace window::testing;

TEST_F(WindowTest, ADeletedFindWindowIsMadeAgainByTheNextFindCommand) {
    Arklist& w = StartWithSearch();
    w.FindElementsCommand();
    ASSERT_NE(w.FindElements(), nullptr);
    delete w.FindElements();
    EXPECT_EQ(w.FindElements(), nullptr);

    w.FindElementsCommand();
    ASSERT_NE(w.FindElements(), nullptr);
    EXPECT_TRUE(w.FindElements()->isVisible());
    w.FindElements()->WaitForFilter();
}

TEST_F(WindowTest, ADeletedScanReportIsMadeAgainByTheNextReportCommand) {
    Arklist& w = StartWithSearch();
    w.ScanReportCommand();
    ASSERT_NE(w.ScanReportShown(), nullptr);
    delete w.ScanReportShown();
    EXPECT_EQ(w.ScanReportShown(), nullptr);

    w.ScanReportCommand();
    ASSERT_NE(w.ScanReportShown(), nullptr);
    EXPECT_TRUE(w.ScanReportShown()->isVisible());
}

TEST_F(WindowTest, TheFindWindowEndsWithTheMainWindow) {
    Arklist& w = StartWithSearch();
    w.FindElementsCommand();
    ASSERT_NE(w.FindElements(), nullptr);
    w.FindElements()->WaitForFilter();
    const QPointer<FindWindow> find = w.FindElements();
    window_.reset();
    EXPECT_TRUE(find.isNull());
}

}  // namespace
