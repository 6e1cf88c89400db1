#include "arklist/platform/gui/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <memory>
#include <vector>

#include "arklist/platform/application.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/platform/text_decode.h"

namespace platform {
namespace {

QMessageBox::StandardButton ButtonFor(int16_t answer) {
    switch (answer) {
        case mb::IDOK:
            return QMessageBox::Ok;
        case mb::IDCANCEL:
            return QMessageBox::Cancel;
        case mb::IDABORT:
            return QMessageBox::Abort;
        case mb::IDRETRY:
            return QMessageBox::Retry;
        case mb::IDIGNORE:
            return QMessageBox::Ignore;
        case mb::IDYES:
            return QMessageBox::Yes;
        case mb::IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconFor(int16_t flags) {
    switch (flags & 0xF0) {
        case mb::ICONSTOP:
            return QMessageBox::Critical;
        case mb::ICONQUESTION:
            return QMessageBox::Question;
        case mb::ICONEXCLAMATION:
            return QMessageBox::Warning;
        case mb::ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A box whose Escape key and close button may be refused: QMessageBox would
// otherwise pick an escape button of its own (Abort) for them.
class StrictMessageBox : public QMessageBox {
  public:
    StrictMessageBox(bool escapeAllowed, QWidget* parent)
        : QMessageBox(parent), escapeAllowed_(escapeAllowed) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!escapeAllowed_ && e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!escapeAllowed_) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

  private:
    bool escapeAllowed_;
};

// Qt 6.4 sizes a box by its text and buttons alone, so a short text (the
// second box of a damaged archive) leaves the frame too narrow for the
// title, which the window manager then cuts ("AR…ST"). A spacer across the
// box's grid keeps it as wide as the title and, beside it, the frame's icon
// and three buttons, each taken as a square of twice the font's height.
void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int least = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QMessageBox* BuildMessageBox(const std::string& text, int16_t flags, const std::string& title,
                             QWidget* parent, const std::vector<std::string>& captions) {
    const int16_t escape = EscapeAnswer(flags);
    auto* box = new StrictMessageBox(escape != 0, parent);
    box->setWindowTitle(QString::fromStdString(ShownPath(title.empty() ? APP_TITLE : title)));
    // Plain text: a name in the message must never be taken for markup, nor
    // its controls act on the line it stands in.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(ShownMessage(text)));
    box->setIcon(IconFor(flags));
    const std::vector<int16_t> answers = ButtonAnswers(flags);
    std::vector<QPushButton*> buttons;
    for (int16_t a : answers) buttons.push_back(box->addButton(ButtonFor(a)));
    for (size_t i = 0; i < captions.size() && i < buttons.size(); ++i) {
        buttons[i]->setText(QString::fromStdString(captions[i]));
        // The standard button's icon says Yes or No, not what it now does.
        buttons[i]->setIcon(QIcon());
    }
    size_t def = 0;
    if ((flags & 0x0F00) == mb::DEFBUTTON2) def = 1;
    if ((flags & 0x0F00) == mb::DEFBUTTON3) def = 2;
    if (def < buttons.size()) box->setDefaultButton(buttons[def]);
    // Escape and the close button answer Cancel, No or, in an OK box, OK;
    // in an Abort/Retry/Ignore box they do nothing, so a choice must be made.
    box->setEscapeButton(escape != 0 ? box->button(ButtonFor(escape)) : nullptr);
    if (escape == 0) box->setWindowFlags(box->windowFlags() & ~Qt::WindowCloseButtonHint);
    KeepTitleWhole(*box);
    return box;
}

int16_t AnswerOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return 0;
    for (int16_t a = mb::IDOK; a <= mb::IDNO; ++a)
        if (box.button(ButtonFor(a)) == clicked) return a;
    return 0;
}

int16_t QtMessageBoxes::MsgBox(const std::string& text, int16_t flags, const std::string& title) {
    return MsgBoxCaptioned(text, flags, title, {});
}

int16_t QtMessageBoxes::MsgBoxCaptioned(const std::string& text, int16_t flags,
                                        const std::string& title,
                                        const std::vector<std::string>& captions) {
    std::unique_ptr<QMessageBox> box(BuildMessageBox(text, flags, title, parent_, captions));
    // A box without Escape must not be closed without an answer; the close
    // event is refused by running again until a button was pressed.
    int16_t answer = 0;
    while (answer == 0) {
        box->exec();
        answer = AnswerOf(*box);
        if (answer == 0 && EscapeAnswer(flags) != 0) answer = EscapeAnswer(flags);
    }
    return answer;
}

WaitCursorPointer::~WaitCursorPointer() {
    if (waiting_ && qApp) QApplication::restoreOverrideCursor();
}

void WaitCursorPointer::SetMousePointer(int16_t pointer) {
    const bool wait = pointer == HOURGLASS;
    if (wait == waiting_ || !qApp) return;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    waiting_ = wait;
}

}  // namespace platform
