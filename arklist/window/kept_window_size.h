// The main window's size kept in the settings (WINDOW_WIDTH_KEY,
// WINDOW_HEIGHT_KEY, WINDOW_MAXIMIZED_KEY): read at the start, and written
// where it differs from the kept one once the user has stopped resizing.
// The component owns the kept size and the timer that waits for the end of
// a resize.
#pragma once

#include <QSize>
#include <functional>
#include <memory>

class QMainWindow;
class QTimer;
struct Program;

namespace window {

class SettingsWriter;

class KeptWindowSize {
  public:
    // For `window` drawn at `dpi`; every argument must outlive the object.
    KeptWindowSize(QMainWindow& window, Program& p, SettingsWriter& settings, double dpi);
    ~KeptWindowSize();

    // The window takes the size the last run kept, cut to the screen, or
    // keeps `firstSize` (pixels) when none was kept; `resized` runs after
    // a resize, before the window is maximized as it was.
    void Restore(QSize firstSize, const std::function<void()>& resized);
    // The window's size has changed: it is written once resizing stops.
    void Resized();
    // Writes the size where it differs from the kept one; one that is still
    // waiting is written now.
    void Keep();

  private:
    QMainWindow& window_;
    Program& p_;
    SettingsWriter& settings_;
    double dpi_;
    // The size (twips) and state last read from or written to the settings.
    QSize keptSize_;
    bool keptMaximized_ = false;
    std::unique_ptr<QTimer> keepSizeTimer_;
};

}  // namespace window
