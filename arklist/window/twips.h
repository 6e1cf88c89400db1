// Twips (1440 to the inch) to device pixels, with the logical dots per inch
// of the screen the window is drawn on.
#pragma once

#include <QRect>

namespace window {

// Pixels for `twips` at `dpi` dots per inch, rounded to the nearest pixel.
int TwipsToPixels(int twips, double dpi);

// A rectangle given as left, top, width, height in twips.
QRect TwipsRect(int left, int top, int width, int height, double dpi);

}  // namespace window
