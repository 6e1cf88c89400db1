// The window handles of widgets (window_handles.h).
#pragma once

#include "arklist/platform/window_handles.h"

class QWidget;

namespace platform {

// The handle of `widget`, given on first use and released when the widget
// is destroyed; 0 for nullptr.
WindowHandle HandleOf(QWidget* widget);

}  // namespace platform
