// A list box whose lines expand TAB characters at tab stops given in dialog
// units, as the system's list boxes do (the stops arrive through
// platform::SendTabStops). Without stops, and past the last one, tabs expand
// every 32 units. Every line has the same height.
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

    // Height of one line in pixels; every line has this height.
    void SetLineHeight(int pixels);
    int LineHeight() const { return lineHeight_; }

    // The x offset in pixels at which the field after tab number `tabIndex`
    // (0-based) starts, measured from the left edge of the line's text.
    int TabPosition(int tabIndex, int textWidthSoFar) const;

  private:
    std::vector<int> stops_;
    int lineHeight_;
};

}  // namespace window
