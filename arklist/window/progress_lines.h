// The two lines of the main window above the list: the scope line
// ("Starting Directory:" and the scope a search would search) and the
// progress line ("Elements:", the element count, the progress text and, at
// its right end, the bar of a long sort). The component owns their labels,
// the bar and the pacing of the count and progress texts. The widgets are
// public so that tests can reach them by their names.
#pragma once

#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QWidget;

namespace platform {
class MonotonicClock;
}  // namespace platform

namespace window {

class PacedTexts;

class ProgressLines {
  public:
    // The labels and the hidden bar on `page`, placed at `dpi`; `clock`
    // paces the texts and must outlive the object.
    ProgressLines(QWidget* page, double dpi, platform::MonotonicClock& clock);
    ~ProgressLines();

    // The engine's texts (bytes), shown as Shown shows them. The progress
    // and count texts are paced while SetPaced(true) holds.
    void SetProgressText(const std::string& text);
    void SetProgressVisible(bool visible);
    void SetRecordCountText(const std::string& text);
    void SetStartingDirText(const std::string& text);
    // The bar as the engine's percentage asks (PROGRESS_BUSY, a percentage,
    // or below 0 for none); true when the bar was shown or hidden by it.
    bool SetProgressBar(int percent);
    void SetPaced(bool paced);
    // The scope and the progress line reach `right` (pixels in the page);
    // the bar ends there, and the progress text before it while it shows.
    void LayOut(int right, double dpi);

    QLabel* Label1 = nullptr;
    QLabel* lblStartingDir = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* lblRecCnt = nullptr;
    QLabel* lblProgress = nullptr;
    // The bar of a long sort, on the progress line (hidden otherwise).
    QProgressBar* prgProgress = nullptr;

  private:
    // Shows the engine's `text` (bytes) on `label`, sized to its text.
    void ShowText(QLabel* label, const std::string& text);
    // A count of a million elements and more is wider than its design room:
    // the progress text then starts a space after it.
    void PlaceProgressText();

    std::unique_ptr<PacedTexts> pacedTexts_;
    int progressText_ = 0;
    int countText_ = 0;
    // Where the last layout let the progress text reach, and at what dpi.
    int right_ = 0;
    double dpi_ = 96;
};

}  // namespace window
