/*
 * Hands the lookup of a widget's handle straight on to win16.
 */
#include "arklist/platform/gui/widget_handles.h"

#include "win16/window.h"

namespace platform {

WindowHandle HandleOf(QWidget* widget) { return win16::HandleOf(widget); }

}  // namespace platform
