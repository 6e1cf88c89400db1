#include "arklist/window/dialog_frame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "arklist/window/twips.h"

namespace window {

double PrepareDialog(QWidget* dialog, int widthTwips, int heightTwips) {
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // The face follows the desktop's palette; a fixed grey would stand out
    // on every desktop but the classic one, and hide dark text on a dark one.
    dialog->setAutoFillBackground(true);
    // The design sizes are taken as the inner size: the lowest controls
    // reach further down than the outer height less a title bar would allow.
    dialog->setFixedSize(TwipsToPixels(widthTwips, dpi), TwipsToPixels(heightTwips, dpi));
    return dpi;
}

void PlaceTwips(QWidget* control, double dpi, int left, int top, int width, int height) {
    control->setGeometry(TwipsRect(left, top, width, height, dpi));
}

void CentreOnScreen(QWidget* dialog) {
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    dialog->move(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void SetTabChain(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

}  // namespace window
