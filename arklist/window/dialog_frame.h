// What the program's small dialogs share: their face in the desktop's
// window colour, their size and control positions in twips, and centring on
// the screen.
#pragma once

#include <initializer_list>

class QLabel;
class QPushButton;
class QWidget;

namespace window {

// Gives `dialog` its face (the palette's window colour, the light grey of a
// classic desktop, the dark face of a dark one) and an inner size of
// width x height twips,
// converted with the screen's logical dots per inch; returns those dots
// per inch for placing the controls.
double PrepareDialog(QWidget* dialog, int widthTwips, int heightTwips);
// Places `control` at left, top, width, height twips.
void PlaceTwips(QWidget* control, double dpi, int left, int top, int width, int height);
// Centres `dialog` on the screen it will show on.
void CentreOnScreen(QWidget* dialog);

// A label named `name` (its control name) with `text` ("&" before the access letter).
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text);
// A command button as the dialogs have them: none is the default button, so
// Enter acts only where a dialog's handlers say.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text);
// The Tab order of the controls, first to last.
void SetTabChain(std::initializer_list<QWidget*> order);

}  // namespace window
