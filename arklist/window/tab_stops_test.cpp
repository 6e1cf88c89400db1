// Tab stops as the catalog list receives them: stops in dialog units of a
// quarter of the list font's average character width.
#include "arklist/platform/gui/tab_stops.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "arklist/platform/gui/widget_handles.h"
#include "arklist/platform/window_handles.h"
#include "arklist/window/tab_list_box.h"

namespace window {
namespace {

TEST(TabStopsTest, TheListTakesItsStopsThroughTheListBoxMessage) {
    TabListBox list;
    const platform::WindowHandle h = platform::HandleOf(&list);
    const int average = list.fontMetrics().averageCharWidth();
    // The stops go in by window handle rather than by a call of SetTabStops, so the way to the
    // widget is tested too.
    ASSERT_TRUE(platform::SendTabStops(h, {72, 144, 196}));
    EXPECT_EQ(list.TabStops(), (std::vector<int>{72, 144, 196}));
    const struct {
        int tab;
        int units;
    } cases[] = {{0, 72}, {1, 144}, {2, 196}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // With no text before the tab, each tab lands on its own stop: 72 units are 18 average
        // characters, 126 pixels at a width of 7. One pixel is left for rounding.
        EXPECT_NEAR(list.TabPosition(c.tab, 0), platform::DialogUnitsToPixels(c.units, average), 1);
    }
}

TEST(TabStopsTest, CountZeroClearsThemAndTabsFallEveryThirtyTwoUnits) {
    TabListBox list;
    const platform::WindowHandle h = platform::HandleOf(&list);
    // Without stops set first, the check for an empty list would pass on a new list box.
    platform::SendTabStops(h, {72, 144, 196});
    ASSERT_TRUE(platform::SendTabStops(h, {}));
    EXPECT_TRUE(list.TabStops().empty());
    const int step = platform::DialogUnitsToPixels(platform::DEFAULT_TAB_UNITS,
                                                   list.fontMetrics().averageCharWidth());
    EXPECT_NEAR(list.TabPosition(0, 0), step, 1);
    // Text one pixel past the first default stop must go on to the second: at an average width of
    // 8 the step is 64, and text 65 wide moves to 128.
    EXPECT_NEAR(list.TabPosition(0, step + 1), 2 * step, 1);
}

}  // namespace
}  // namespace window
