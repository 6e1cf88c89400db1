// The main window's information pane: the frame " Zip Element File
// Information " with a caption and a value label per field of ElementInfo,
// at their design places in the frame. The pane owns its labels and knows
// whether they show an element; the window decides which element that is.
// The labels are public so that tests can reach them by their names.
#pragma once

class QGroupBox;
class QLabel;
class QWidget;
struct ElementInfo;

namespace window {

class ElementPane {
  public:
    // The frame on `page`, its labels placed at `dpi` and showing "n/a".
    ElementPane(QWidget* page, double dpi);

    // Every value label shows its field of `info`.
    void Show(const ElementInfo& info);
    // Every value label is empty.
    void Clear();
    // Show ran since the last Clear.
    bool ShowsElement() const { return showsElement_; }
    // The values that may be long end `right` pixels from the frame's left
    // edge, cut with an ellipsis there.
    void SetValuesRight(int right);

    QGroupBox* frmZipElement = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* lblElement = nullptr;
    QLabel* lblZipFile = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblCompSize = nullptr;
    QLabel* lblModified = nullptr;
    QLabel* lblPercent = nullptr;
    QLabel* lblCompMethod = nullptr;
    QLabel* lblComment = nullptr;

  private:
    bool showsElement_ = false;
};

}  // namespace window
