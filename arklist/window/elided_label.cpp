/*
 * Limits a label's width by capping the size hints of QLabel at room_, and cuts each line of the
 * text when painting. Elided decides for both the painting and the tooltip whether anything is
 * cut, working from the current text, font and width, so there is no stored result to keep up to
 * date.
 */
#include "arklist/window/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace window {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ElidedLabel::SetRoom(int pixels) {
    room_ = pixels < 0 ? -1 : pixels;
    // adjustSize asks sizeHint, which reads room_, so the room is stored first.
    adjustSize();
    update();
}

QSize ElidedLabel::WithinRoom(QSize size) const {
    // With room 80 a hint of 200 by 16 becomes 80 by 16, while one of 50 by 16 stays.
    if (room_ >= 0 && size.width() > room_) size.setWidth(room_);
    return size;
}

QSize ElidedLabel::sizeHint() const { return WithinRoom(QLabel::sizeHint()); }

QSize ElidedLabel::minimumSizeHint() const { return WithinRoom(QLabel::minimumSizeHint()); }

bool ElidedLabel::Elided() const {
    const int width = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    const QStringList lines = text().split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        // A line exactly as wide as the label still fits.
        return metrics.horizontalAdvance(line) > width;
    });
}

QString ElidedLabel::ShownText() const {
    const int width = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty()) return QLabel::event(event);
    // The tooltip follows the text and the width at the moment it is asked
    // for, so no setter of the text has to keep it.
    const auto* help = static_cast<QHelpEvent*>(event);
    if (Elided()) {
        QToolTip::showText(help->globalPos(), text(), this);
    } else {
        QToolTip::hideText();
        // Ignoring the event tells Qt that there is no tooltip here.
        event->ignore();
    }
    return true;
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    if (!Elided()) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel draws plain text, with the cut lines.
    QPainter painter(this);
    // Swaps left and right alignment in right-to-left layouts.
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

}  // namespace window
