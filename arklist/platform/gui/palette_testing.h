// Test support: a dark palette without pure black or white, the checks that
// a window takes its colours from the palette, and pictures of windows.
// With ARKLIST_SCREENSHOTS set to a folder, every picture taken is saved
// there as NAME.png, to be looked at. Not for the program.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace palette_testing {

// The palette of a dark desktop. No role is pure black, so that a colour
// drawn from no role stands out in a picture.
inline QPalette DarkPalette() {
    QPalette dark;
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, QColor(45, 45, 48)},
        {QPalette::WindowText, QColor(230, 230, 230)},
        {QPalette::Base, QColor(30, 30, 32)},
        {QPalette::AlternateBase, QColor(40, 40, 44)},
        {QPalette::Text, QColor(225, 225, 225)},
        {QPalette::Button, QColor(55, 55, 60)},
        {QPalette::ButtonText, QColor(230, 230, 230)},
        {QPalette::BrightText, QColor(255, 90, 90)},
        {QPalette::Light, QColor(80, 80, 86)},
        {QPalette::Midlight, QColor(66, 66, 70)},
        {QPalette::Mid, QColor(38, 38, 40)},
        {QPalette::Dark, QColor(24, 24, 27)},
        {QPalette::Shadow, QColor(12, 12, 14)},
        {QPalette::Highlight, QColor(42, 130, 218)},
        {QPalette::HighlightedText, QColor(250, 250, 250)},
        {QPalette::ToolTipBase, QColor(60, 60, 64)},
        {QPalette::ToolTipText, QColor(230, 230, 230)},
        {QPalette::PlaceholderText, QColor(140, 140, 140)},
        {QPalette::Link, QColor(90, 160, 255)},
    };
    for (const auto& r : roles) dark.setColor(r.role, r.colour);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    return dark;
}

// The application's palette is the dark one while the object lives.
class DarkDesktop {
  public:
    DarkDesktop() : saved_(QApplication::palette()) { QApplication::setPalette(DarkPalette()); }
    ~DarkDesktop() { QApplication::setPalette(saved_); }
    DarkDesktop(const DarkDesktop&) = delete;
    DarkDesktop& operator=(const DarkDesktop&) = delete;

  private:
    QPalette saved_;
};

// Every control of `top` (itself included) has the colours of `palette` for
// its texts, faces, fields and selection; its window colour is the
// palette's Dark (the workspace colour) on `workspace` and below it, else
// the palette's Window.
inline void ExpectColoursOf(const QPalette& palette, QWidget* top, QWidget* workspace = nullptr) {
    QList<QWidget*> controls = top->findChildren<QWidget*>();
    controls.prepend(top);
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->objectName().toStdString() + " " + c->metaObject()->className());
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
              QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText})
            EXPECT_EQ(c->palette().color(role), palette.color(role)) << role;
        const bool onWorkspace =
            workspace != nullptr && (c == workspace || workspace->isAncestorOf(c));
        EXPECT_EQ(c->palette().color(QPalette::Window),
                  palette.color(onWorkspace ? QPalette::Dark : QPalette::Window));
    }
}

// The picture of `widget` as it is drawn now, saved when asked for.
inline QImage Picture(QWidget* widget, const std::string& name) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const char* folder = std::getenv("ARKLIST_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    return image;
}

// How many pixels of `image` outside `leaveOut` have each colour (RGB).
inline std::map<QRgb, int> Colours(const QImage& image, const QRect& leaveOut = QRect()) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (!leaveOut.contains(x, y)) ++colours[line[x] & 0xFFFFFF];
    }
    return colours;
}

inline int CountPixels(const QImage& image, const QColor& colour, const QRect& leaveOut = QRect()) {
    const std::map<QRgb, int> colours = Colours(image, leaveOut);
    const auto found = colours.find(colour.rgb() & 0xFFFFFF);
    return found == colours.end() ? 0 : found->second;
}

// The colour most of the picture has: a dialog's face.
inline QColor FaceColour(const QImage& image) {
    const std::map<QRgb, int> colours = Colours(image);
    const auto most =
        std::max_element(colours.begin(), colours.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor(most->first);
}

// The mean lightness (0 to 255) of the picture's pixels.
inline double MeanLightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightness();
    return sum / (image.width() * image.height());
}

}  // namespace palette_testing
