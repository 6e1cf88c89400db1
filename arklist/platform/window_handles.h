// Window handles: the system names the program's windows and list boxes by
// handles (never 0 for a live window) that stay the same for as long as the
// window lives (gui/widget_handles.h gives a widget's). What is sent to a
// window through its handle is handled at once, in the calling thread.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

using WindowHandle = uint16_t;

// The program's active top-level window; 0 when none of its windows is
// active.
WindowHandle ActiveWindow();

// Gives `window` the keyboard focus (0 takes it from every window). Returns
// the window that had it before, 0 when none had or `window` names no
// window (the focus then stays where it is).
WindowHandle SetFocus(WindowHandle window);

// Sends the list box `list` its tab stops, in dialog units (gui/tab_stops.h);
// none clears them. True when `list` is a list box and took them.
bool SendTabStops(WindowHandle list, const std::vector<int16_t>& dialogUnits);

}  // namespace platform
