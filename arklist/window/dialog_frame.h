// What the program's small dialogs share: their light grey face, their
// size and control positions in twips, and centring on the screen.
#pragma once

#include <QColor>
#include <initializer_list>

class QLabel;
class QPushButton;
class QWidget;

namespace window {

// The face colour of the dialogs and their labels (&H00C0C0C0).
inline const QColor DIALOG_GREY(0xC0, 0xC0, 0xC0);

// Gives `dialog` the grey face and an inner size of width x height twips,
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
