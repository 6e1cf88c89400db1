/*
 * Passes the conversion on to win16 and stops the build if the two default tab widths differ.
 */
#include "arklist/platform/gui/tab_stops.h"

#include "win16/window.h"

namespace platform {

static_assert(DEFAULT_TAB_UNITS == LB_DEFAULT_TAB_UNITS);

int DialogUnitsToPixels(int dialogUnits, int averageCharWidth) {
    return win16::DialogUnitsToPixels(dialogUnits, averageCharWidth);
}

}  // namespace platform
