// What makes a widget a list box for LB_SETTABSTOPS (window.h): a widget
// that also derives from TabStopTarget gets the decoded stops. One
// horizontal dialog unit is a quarter of the list font's average character
// width.
#pragma once

#include <vector>

namespace win16 {

class TabStopTarget {
  public:
    virtual ~TabStopTarget() = default;
    // Stops in dialog units, in the order sent; empty clears them.
    virtual void SetTabStops(const std::vector<int>& dialogUnits) = 0;
};

}  // namespace win16
