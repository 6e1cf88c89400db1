// A list box whose lines expand TAB characters at tab stops given in dialog
// units, as the system's list boxes do (the stops arrive through
// platform::SendTabStops). Without stops, and past the last one, tabs expand
// every 32 units. A page of lines fills the list's inner height exactly:
// the lines share it, the pixels that do not divide evenly going one each to
// the lines spread over the page.
#pragma once

#include <QListWidget>
#include <vector>

#include "arklist/platform/gui/tab_stops.h"

namespace window {

class TabListBox : public QListWidget, public platform::TabStopTarget {
    Q_OBJECT
  public:
    explicit TabListBox(QWidget* parent = nullptr);

    // Stops in dialog units, ascending; an empty list clears them.
    void SetTabStops(const std::vector<int>& dialogUnits) override;
    const std::vector<int>& TabStops() const { return stops_; }

    // A page of `lines` lines in `innerHeight` pixels (both at least 1).
    void SetPageHeight(int lines, int innerHeight);
    // The height in pixels of line `row` (0-based) of a page: the inner
    // height divided by the lines, or one more.
    int LineHeight(int row) const;

    // The x offset in pixels at which the field after tab number `tabIndex`
    // (0-based) starts, measured from the left edge of the line's text.
    int TabPosition(int tabIndex, int textWidthSoFar) const;

  private:
    std::vector<int> stops_;
    int pageLines_ = 1;
    int innerHeight_;
};

}  // namespace window
