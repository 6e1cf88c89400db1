// Window handles and the few window messages the program and its library
// send. Every window and control the program names gets a 16-bit handle,
// never 0, from one table; the handle stays the same for as long as the
// widget lives and is never reused while it does. Everything here runs on
// the thread of the Qt application; there is no message queue: SendMessage
// calls the handler at once and returns its result.
#pragma once

#include <cstdint>
#include <functional>

#include "win16/tab_stop_target.h"
#include "win16/win16.h"

class QWidget;

// Messages.
constexpr UINT WM_WININICHANGE = 0x001A;  // a system setting changed; lParam: its section name
constexpr UINT LB_SETTABSTOPS = 0x0413;   // wParam: count; lParam: const int16_t* stops
// The receiver that stands for every top-level window.
constexpr HWND HWND_BROADCAST = 0xFFFF;
// Without tab stops a list box expands tabs every this many dialog units.
constexpr int LB_DEFAULT_TAB_UNITS = 32;

extern "C" {
// The program's active top-level window; 0 when none of its windows is active.
HWND GetActiveWindow();
// The window that has the keyboard focus; 0 when none has.
HWND GetFocus();
// Gives `hwnd` the keyboard focus (0 takes it from every window). Returns the
// window that had it before, 0 when none had or `hwnd` names no window (the
// focus then stays where it is).
HWND SetFocus(HWND hwnd);
// Delivers a message. On this platform lParam is as wide as a pointer, so
// that it can carry one.
//   LB_SETTABSTOPS to a list box: wParam stops, in dialog units, from the
//     array at lParam (count 0 clears them: tabs then every 32 units).
//     TRUE when the list box took them, FALSE when `hwnd` is no list box.
//   HWND_BROADCAST: calls the handler of every top-level window that has
//     one, in the calling thread, before it returns; the result is 0.
//   Anything else goes to the window's handler; 0 when it has none.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, intptr_t lParam);
}

namespace win16 {

// A window's handler of the messages sent to it (LB_SETTABSTOPS excepted,
// which goes to the TabStopTarget).
using WindowProc = std::function<LRESULT(HWND hwnd, UINT message, WPARAM wParam, intptr_t lParam)>;

// The handle of `widget`, given on first use; 0 for nullptr. The handle is
// released when the widget is destroyed.
HWND HandleOf(QWidget* widget);
// The widget of a live handle; nullptr for 0, HWND_BROADCAST or a released handle.
QWidget* WidgetOf(HWND hwnd);
// Sets (or, with an empty one, removes) the handler of `hwnd`. False when
// the handle names no widget.
bool SetWindowProc(HWND hwnd, WindowProc proc);
// Pixels of `dialogUnits` horizontal dialog units for a font whose average
// character width is `averageCharWidth` pixels.
int DialogUnitsToPixels(int dialogUnits, int averageCharWidth);

}  // namespace win16
