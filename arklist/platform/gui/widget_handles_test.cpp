/*
 * Checks that HandleOf gives stable, distinct handles and that SendTabStops reaches a widget
 * through its handle only if that widget can take tab stops.
 */
#include "arklist/platform/gui/widget_handles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "arklist/platform/gui/tab_stops.h"
#include "arklist/platform/window_handles.h"

namespace platform {
namespace {

// A list box as far as tab stops go: it keeps what it is given.
class StopList : public QWidget, public TabStopTarget {
  public:
    void SetTabStops(const std::vector<int>& dialogUnits) override { stops = dialogUnits; }
    // Starts at a value that no test sends, so an untouched list differs from both a set and a
    // cleared one.
    std::vector<int> stops{-1};
};

TEST(WidgetHandlesTest, AWidgetKeepsItsHandleWhileItLives) {
    QWidget a, b;
    const WindowHandle ha = HandleOf(&a);
    EXPECT_NE(ha, 0);
    EXPECT_NE(HandleOf(&b), ha);
    EXPECT_EQ(HandleOf(&a), ha);
    EXPECT_EQ(HandleOf(nullptr), 0);
}

TEST(WidgetHandlesTest, TabStopsReachOnlyAListBox) {
    StopList list;
    QWidget plain;
    EXPECT_TRUE(SendTabStops(HandleOf(&list), {72, 144, 196}));
    EXPECT_EQ(list.stops, (std::vector<int>{72, 144, 196}));
    EXPECT_TRUE(SendTabStops(HandleOf(&list), {}));
    EXPECT_TRUE(list.stops.empty());
    EXPECT_FALSE(SendTabStops(HandleOf(&plain), {72}));
    auto gone = std::make_unique<QWidget>();
    // The handle has to be taken while the widget lives; after the reset it leads to no widget.
    const WindowHandle goneHandle = HandleOf(gone.get());
    gone.reset();
    EXPECT_FALSE(SendTabStops(goneHandle, {72}));
}

TEST(WidgetHandlesTest, DialogUnitsAreQuartersOfTheAverageCharacter) {
    // 72 units at width 8 are 72 * 8 / 4 = 144 pixels, and 32 units at width 6 are 32 * 6 / 4 =
    // 48.
    EXPECT_EQ(DialogUnitsToPixels(72, 8), 144);
    EXPECT_EQ(DialogUnitsToPixels(DEFAULT_TAB_UNITS, 6), 48);
}

}  // namespace
}  // namespace platform
