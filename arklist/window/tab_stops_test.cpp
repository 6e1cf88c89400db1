// LB_SETTABSTOPS as the catalog list receives it: stops in dialog units of
// a quarter of the list font's average character width.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "arklist/window/tab_list_box.h"
#include "win16/window.h"

namespace window {
namespace {

TEST(TabStopsTest, TheListTakesItsStopsThroughTheListBoxMessage) {
    TabListBox list;
    const HWND h = win16::HandleOf(&list);
    const int average = list.fontMetrics().averageCharWidth();
    const int16_t stops[] = {72, 144, 196};
    ASSERT_EQ(SendMessage(h, LB_SETTABSTOPS, 3, reinterpret_cast<intptr_t>(stops)), TRUE);
    EXPECT_EQ(list.TabStops(), (std::vector<int>{72, 144, 196}));
    const struct {
        int tab;
        int units;
    } cases[] = {{0, 72}, {1, 144}, {2, 196}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        EXPECT_NEAR(list.TabPosition(c.tab, 0), win16::DialogUnitsToPixels(c.units, average), 1);
    }
}

TEST(TabStopsTest, CountZeroClearsThemAndTabsFallEveryThirtyTwoUnits) {
    TabListBox list;
    const HWND h = win16::HandleOf(&list);
    const int16_t stops[] = {72, 144, 196};
    SendMessage(h, LB_SETTABSTOPS, 3, reinterpret_cast<intptr_t>(stops));
    ASSERT_EQ(SendMessage(h, LB_SETTABSTOPS, 0, 0), TRUE);
    EXPECT_TRUE(list.TabStops().empty());
    const int step =
        win16::DialogUnitsToPixels(LB_DEFAULT_TAB_UNITS, list.fontMetrics().averageCharWidth());
    EXPECT_NEAR(list.TabPosition(0, 0), step, 1);
    EXPECT_NEAR(list.TabPosition(0, step + 1), 2 * step, 1);
}

}  // namespace
}  // namespace window
