// Tab stops of list boxes, as SendTabStops (window_handles.h) sets them:
// in dialog units, of which one horizontal unit is a quarter of the list
// font's average character width.
#pragma once

#include "win16/tab_stop_target.h"

namespace platform {

// What makes a widget a list box for SendTabStops: a widget that also
// derives from this class receives the stops, in the order sent (none to
// clear them).
using TabStopTarget = win16::TabStopTarget;

// Without tab stops, and past the last one, a list box expands tabs every
// this many dialog units.
constexpr int DEFAULT_TAB_UNITS = 32;

// Pixels of `dialogUnits` horizontal dialog units for a font whose average
// character width is `averageCharWidth` pixels.
int DialogUnitsToPixels(int dialogUnits, int averageCharWidth);

}  // namespace platform
