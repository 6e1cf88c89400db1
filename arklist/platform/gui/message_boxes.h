// The real message boxes and mouse pointer, on Qt widgets.
#pragma once

#include "arklist/platform/services.h"

class QMessageBox;
class QWidget;

namespace platform {

// QMessageBox with the buttons, icon and default button of `flags`. Escape
// and the close button give what EscapeAnswer gives: Cancel where the box
// has it, else No, OK in an OK box, and nothing in Abort/Retry/Ignore boxes
// (the box stays open until a button is pressed). An empty title shows
// "ARKLIST".
class QtMessageBoxes : public MessageBoxes {
  public:
    // `parent` (may be nullptr) is the window the boxes are modal over.
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    int16_t MsgBox(const std::string& text, int16_t flags, const std::string& title) override;
    int16_t MsgBoxCaptioned(const std::string& text, int16_t flags, const std::string& title,
                            const std::vector<std::string>& captions) override;

  private:
    QWidget* parent_;
};

// Builds the box MsgBox (or, with `captions`, MsgBoxCaptioned) shows,
// without showing it (for tests).
QMessageBox* BuildMessageBox(const std::string& text, int16_t flags, const std::string& title,
                             QWidget* parent, const std::vector<std::string>& captions = {});
// The answer (mb::IDOK ...) for the button the user pressed in `box`; 0 when
// none.
int16_t AnswerOf(const QMessageBox& box);

// HOURGLASS shows Qt's wait cursor, DEFAULT_POINTER restores the normal one;
// repeated settings do not pile up.
class WaitCursorPointer : public Pointer {
  public:
    ~WaitCursorPointer() override;
    void SetMousePointer(int16_t pointer) override;

  private:
    bool waiting_ = false;
};

}  // namespace platform
