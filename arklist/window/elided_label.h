// A label that sizes itself to its text as the window's other labels do,
// but never grows wider than its room: a text too long for it is shown cut,
// ending in an ellipsis, and the whole text is then its tooltip. text() is
// always the whole text; only the painting is cut.
#pragma once

#include <QLabel>

namespace window {

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // The widest the label may be, in pixels from its left edge (negative:
    // no limit; 0 is taken as 0). Sizes the label to its text within it.
    void SetRoom(int pixels);
    int Room() const { return room_; }

    // Whether the text is too wide for the label, and what it then shows:
    // each line of the text cut to the label's width, ending in "…".
    bool Elided() const;
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize WithinRoom(QSize size) const;

    int room_ = -1;
};

}  // namespace window
