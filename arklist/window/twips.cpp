/*
 * Turns twips into whole pixels through one conversion, which the rectangle and label helpers
 * share.
 */
#include "arklist/window/twips.h"

#include <QLabel>
#include <cmath>

namespace window {

int TwipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

QRect TwipsRect(int left, int top, int width, int height, double dpi) {
    // Width is rounded apart from left, so the right edge can be a pixel off the converted sum: at
    // 96 dpi, 7 + 7 twips give 0 + 0, but 14 give 1.
    return QRect(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                 TwipsToPixels(height, dpi));
}

QLabel* TwipsLabel(QWidget* parent, const QString& text, int left, int top, double dpi) {
    auto* label = new QLabel(text, parent);
    PlaceLabel(label, left, top, dpi);
    return label;
}

void PlaceLabel(QLabel* label, int left, int top, double dpi) {
    label->move(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi));
    // Set before adjustSize, which measures the text in the current format; markup characters must
    // count as text.
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
}

}  // namespace window
