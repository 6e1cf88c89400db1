// Twips (1440 to the inch) to device pixels, with the logical dots per inch
// of the screen the window is drawn on.
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace window {

// Pixels for `twips` at `dpi` dots per inch, rounded to the nearest pixel.
int TwipsToPixels(int twips, double dpi);

// A rectangle given as left, top, width, height in twips.
QRect TwipsRect(int left, int top, int width, int height, double dpi);

// A label of plain `text` at left, top twips of `parent`, sized to its text.
QLabel* TwipsLabel(QWidget* parent, const QString& text, int left, int top, double dpi);
// Places `label` as TwipsLabel places its labels: a plain-text label at
// left, top twips of its parent, sized to its text.
void PlaceLabel(QLabel* label, int left, int top, double dpi);

}  // namespace window
