/*
 * Hands active-window, focus and tab-stop requests on to the window calls, one call each and no
 * state kept.
 */
#include "arklist/platform/window_handles.h"

#include "win16/window.h"

namespace platform {

WindowHandle ActiveWindow() { return GetActiveWindow(); }

WindowHandle SetFocus(WindowHandle window) { return ::SetFocus(window); }

bool SendTabStops(WindowHandle list, const std::vector<int16_t>& dialogUnits) {
    // With no stops the pointer sent is 0, whatever data() returns.
    const intptr_t stops = dialogUnits.empty() ? 0 : reinterpret_cast<intptr_t>(dialogUnits.data());
    return SendMessage(list, LB_SETTABSTOPS, static_cast<WPARAM>(dialogUnits.size()), stops) !=
           FALSE;
}

}  // namespace platform
