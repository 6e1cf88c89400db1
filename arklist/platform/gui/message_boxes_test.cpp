/*
 * Checks the real Qt message boxes and the wait cursor against a live QApplication, which a global
 * test environment supplies. Boxes that need no user are built with BuildMessageBox and inspected
 * directly for buttons, icon, text, title and width. MsgBox and MsgBoxCaptioned block until they
 * have an answer, so those tests first create a BoxScript, whose timer fires inside the box's own
 * event loop and presses keys, clicks or closes it. The returned answer is then compared with the
 * expected one, so the script must exist before the call that it drives.
 */
#include "arklist/platform/gui/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
namespace {

// One application for the whole test run, made before the first test and
// destroyed after the last, while Qt's own statics still live.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    // An application that already exists is used as it is; app_ then stays empty and TearDown has
    // nothing to destroy.
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    // QApplication keeps references to argc and argv, so they are members and stand before app_:
    // members are destroyed in reverse order, and these outlive it.
    int argc_ = 1;
    char name_[32] = "platform_gui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialization, so it is in place before the tests run. GoogleTest
// takes ownership of the object and deletes it; the pointer is not read again.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

void EnsureApp() { ASSERT_NE(QCoreApplication::instance(), nullptr); }

using SB = QMessageBox::StandardButton;

// One row of the flag table. The order of `buttons` does not matter, since both sides are sorted
// before they are compared.
struct BoxCase {
    const char* name;
    int16_t flags;
    std::vector<SB> buttons;
    SB defaultButton;
    SB escapeButton;  // NoButton: Escape does nothing
    QMessageBox::Icon icon;
};

TEST(BuildMessageBox, GivesEachFlagItsButtonsDefaultEscapeAndIcon) {
    EnsureApp();
    using Q = QMessageBox;
    // Button set, icon and default are added into one number and read back by mask: 0xF0 for the
    // icon, 0x0F00 for the default. The third row thus gives a Warning icon and button index 1 of
    // Abort, Retry, Ignore, which is Retry; its escape answer is 0, so no escape button is
    // expected.
    const BoxCase cases[] = {
        {"OK", mb::OK, {Q::Ok}, Q::Ok, Q::Ok, Q::NoIcon},
        {"OK/Cancel", mb::OKCANCEL, {Q::Ok, Q::Cancel}, Q::Ok, Q::Cancel, Q::NoIcon},
        {"Abort/Retry/Ignore, Retry default, exclamation",
         mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2,
         {Q::Abort, Q::Retry, Q::Ignore},
         Q::Retry,
         Q::NoButton,
         Q::Warning},
        {"Yes/No/Cancel, third default",
         mb::YESNOCANCEL + mb::DEFBUTTON3,
         {Q::Yes, Q::No, Q::Cancel},
         Q::Cancel,
         Q::Cancel,
         Q::NoIcon},
        {"Yes/No, question",
         mb::YESNO + mb::ICONQUESTION,
         {Q::Yes, Q::No},
         Q::Yes,
         Q::No,
         Q::Question},
        {"Yes/No, No default",
         mb::YESNO + mb::DEFBUTTON2,
         {Q::Yes, Q::No},
         Q::No,
         Q::No,
         Q::NoIcon},
        {"Retry/Cancel, stop",
         mb::RETRYCANCEL + mb::ICONSTOP,
         {Q::Retry, Q::Cancel},
         Q::Retry,
         Q::Cancel,
         Q::Critical},
        {"OK, information", mb::ICONINFORMATION, {Q::Ok}, Q::Ok, Q::Ok, Q::Information},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMessageBox> box(BuildMessageBox("text", c.flags, "Title", nullptr));
        std::vector<SB> buttons;
        for (QAbstractButton* b : box->buttons()) buttons.push_back(box->standardButton(b));
        // buttons() does not promise the order in which the buttons were added, so only the set is
        // compared.
        std::sort(buttons.begin(), buttons.end());
        std::vector<SB> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(buttons, expected);
        // Compares pointers: the default must be the box's own button object, not merely one with
        // the same role.
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
        EXPECT_EQ(box->escapeButton(),
                  c.escapeButton == Q::NoButton ? nullptr : box->button(c.escapeButton));
        EXPECT_EQ(box->icon(), c.icon);
    }
}

TEST(BuildMessageBox, ShowsTheTextAsPlainLinesAndTheApplicationTitleWhenNoneIsGiven) {
    EnsureApp();
    std::unique_ptr<QMessageBox> box(BuildMessageBox("First <b>line</b>\nSecond", 0, "", nullptr));
    EXPECT_EQ(box->windowTitle(), "ARKLIST");
    EXPECT_EQ(box->text(), "First <b>line</b>\nSecond");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    std::unique_ptr<QMessageBox> titled(BuildMessageBox("x", 0, "Arklist Error #53", nullptr));
    EXPECT_EQ(titled->windowTitle(), "Arklist Error #53");
}

// A name in a box's text is bytes of the file system: its controls show
// visibly, invalid bytes as U+FFFD, and the message's own line feeds stay.
TEST(BuildMessageBox, ShowsTheControlsOfANameVisibly) {
    EnsureApp();
    // C0 controls map to U+2400 plus their code, so 1B shows as U+241B and tab as U+2409; C2 9B is
    // U+009B, a C1 control, and becomes U+FFFD. E9 followed by a full stop is not valid UTF-8. The
    // override literal is split before "exe" because the hex escape would otherwise take in the
    // "e" as another digit.
    const struct {
        const char* name;
        std::string text;
        QString shown;
    } cases[] = {
        {"C1 control", "Do you really want to delete: /z/a\xC2\x9B[2J.zip?",
         u"Do you really want to delete: /z/a\uFFFD[2J.zip?"_qs},
        {"right-to-left override",
         "Do you really want to delete: /z/txt.\xE2\x80\xAE"
         "exe.zip?",
         u"Do you really want to delete: /z/txt.\uFFFDexe.zip?"_qs},
        {"isolate", "File: \xE2\x81\xA6x\xE2\x81\xA9", u"File: \uFFFDx\uFFFD"_qs},
        {"C0 controls and a line feed of the message",
         "Invalid Record format for: /z/\x1B[31m\tx.zip\n 1 2 3 4 1",
         u"Invalid Record format for: /z/\u241B[31m\u2409x.zip\n 1 2 3 4 1"_qs},
        {"invalid byte", "/srv/caf\xE9.zip", u"/srv/caf\uFFFD.zip"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMessageBox> box(BuildMessageBox(c.text, mb::YESNO, "", nullptr));
        EXPECT_EQ(box->text(), c.shown);
    }
    // Titles take a separate path through ShownPath, so they are checked apart from the text.
    std::unique_ptr<QMessageBox> titled(BuildMessageBox("x", 0, "a\xC2\x9B\x07", nullptr));
    EXPECT_EQ(titled->windowTitle(), u"a\uFFFD\u2407"_qs);
}

// A box of a short text, as the second box of a damaged archive (" 80 75 1
// 2 1234"), is still wide enough for its whole title beside the frame's
// icon and buttons, which a window manager would otherwise squeeze to
// "AR…ST".
TEST(BuildMessageBox, IsWideEnoughForItsWholeTitle) {
    EnsureApp();
    for (const char* title : {"", "Arklist Error #53 with a longer title"}) {
        SCOPED_TRACE(title);
        std::unique_ptr<QMessageBox> box(
            BuildMessageBox(" 80 75 1 2 1234", mb::OK, title, nullptr));
        // The box settles its size when it is shown; before that, width() would not be the one the
        // user sees.
        box->show();
        // Font and allowance repeat those of KeepTitleWhole and must change with them: one icon
        // and three buttons, each two font heights wide, make 8 heights.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The frame's icon and its three buttons: a square of about twice
        // the font's height each.
        EXPECT_GE(box->width(),
                  metrics.horizontalAdvance(box->windowTitle()) + 8 * metrics.height());
        box->hide();
    }
}

using Step = std::function<void(QMessageBox&)>;

// Runs its steps one after the other on the box that MsgBox shows, each on
// a later turn of the box's event loop.
class BoxScript {
  public:
    // The timer starts at once but can fire only when an event loop runs, which exec() provides.
    // Being declared last, timer_ is destroyed first, so no tick can reach steps already gone.
    explicit BoxScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }

  private:
    void Tick() {
        // With no modal message box up yet, the tick passes without using a step, and the next one
        // tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || next_ >= steps_.size()) return;
        // next_ advances before the step is called, so a tick arriving while the step runs events
        // would not repeat it.
        steps_[next_++](*box);
        // A finished script falls silent, so it cannot disturb a later box in the same test.
        if (next_ == steps_.size()) timer_.stop();
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    QTimer timer_;
};

void Press(QMessageBox& box, Qt::Key key) { QTest::keyClick(&box, key); }

TEST(QtMessageBoxes, EscapeGivesCancelOrNoOrOk) {
    EnsureApp();
    QtMessageBoxes boxes;
    const std::pair<int16_t, int16_t> cases[] = {
        {mb::OKCANCEL, mb::IDCANCEL},
        {mb::OK, mb::IDOK},
        {mb::RETRYCANCEL + mb::ICONEXCLAMATION, mb::IDCANCEL},
        {mb::YESNOCANCEL, mb::IDCANCEL},
        {mb::YESNO, mb::IDNO},
        // Yes is the default button here: Escape still answers No.
        {mb::YESNO + mb::ICONEXCLAMATION, mb::IDNO},
        {mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, mb::IDNO},
    };
    for (const auto& [flags, answer] : cases) {
        SCOPED_TRACE(flags);
        BoxScript script({[](QMessageBox& b) { Press(b, Qt::Key_Escape); }});
        EXPECT_EQ(boxes.MsgBox("Escape me", flags, ""), answer);
    }
}

// Escape is swallowed by keyPressEvent and close() is refused by closeEvent; the third step then
// finds the box visible and clicks a real button, which lets MsgBox return.
TEST(QtMessageBoxes, EscapeDoesNothingInAbortRetryIgnoreBoxes) {
    EnsureApp();
    QtMessageBoxes boxes;
    const std::pair<int16_t, SB> cases[] = {
        {mb::ABORTRETRYIGNORE, QMessageBox::Ignore},
        {mb::ABORTRETRYIGNORE + mb::ICONEXCLAMATION + mb::DEFBUTTON2, QMessageBox::Retry},
    };
    for (const auto& [flags, button] : cases) {
        SCOPED_TRACE(flags);
        bool stillOpen = false;
        // A plain copy, because lambdas cannot capture a structured binding before C++20.
        const SB toClick = button;
        BoxScript script({[](QMessageBox& b) { Press(b, Qt::Key_Escape); },
                          [](QMessageBox& b) { b.close(); },
                          [&stillOpen, toClick](QMessageBox& b) {
                              stillOpen = b.isVisible();
                              b.button(toClick)->click();
                          }});
        const int16_t answer = boxes.MsgBox("Choose", flags, "");
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(answer, toClick == QMessageBox::Ignore ? mb::IDIGNORE : mb::IDRETRY);
    }
}

TEST(QtMessageBoxes, TheCloseButtonGivesWhatEscapeGives) {
    EnsureApp();
    QtMessageBoxes boxes;
    BoxScript script({[](QMessageBox& b) { b.close(); }});
    EXPECT_EQ(boxes.MsgBox("Close me", mb::OKCANCEL, ""), mb::IDCANCEL);
    BoxScript second({[](QMessageBox& b) { b.close(); }});
    EXPECT_EQ(boxes.MsgBox("Close me", mb::OK, ""), mb::IDOK);
    BoxScript third({[](QMessageBox& b) { b.close(); }});
    EXPECT_EQ(boxes.MsgBox("Close me", mb::YESNO + mb::ICONQUESTION, ""), mb::IDNO);
}

// The first box has DEFBUTTON2, so Return presses Retry; the second names no default, so index 0,
// Yes, is pressed.
TEST(QtMessageBoxes, EnterChoosesTheDefaultButton) {
    EnsureApp();
    QtMessageBoxes boxes;
    BoxScript script({[](QMessageBox& b) { Press(b, Qt::Key_Return); }});
    EXPECT_EQ(
        boxes.MsgBox("File not found.", mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2,
                     "Arklist Error #53"),
        mb::IDRETRY);
    BoxScript second({[](QMessageBox& b) { Press(b, Qt::Key_Return); }});
    EXPECT_EQ(boxes.MsgBox("Disk is full. Continue?", mb::ICONEXCLAMATION + mb::YESNO, ""),
              mb::IDYES);
}

// Captions change only what a button shows. Two are given for three buttons, so the third, Cancel,
// keeps its own text, and clicking No still answers IDNO.
TEST(QtMessageBoxes, CaptionedButtonsKeepTheirAnswers) {
    EnsureApp();
    QtMessageBoxes boxes;
    QStringList shown;
    BoxScript script({[&shown](QMessageBox& b) {
        for (QAbstractButton* button : b.buttons()) shown.push_back(button->text());
        b.button(QMessageBox::No)->click();
    }});
    EXPECT_EQ(boxes.MsgBoxCaptioned("Where?", mb::YESNOCANCEL + mb::ICONQUESTION, "",
                                    {"&Whole System", "&Home Folder"}),
              mb::IDNO);
    EXPECT_TRUE(shown.contains("&Whole System"));
    EXPECT_TRUE(shown.contains("&Home Folder"));
    // Whether the standard text carries a mnemonic depends on the platform's style.
    EXPECT_TRUE(shown.contains("&Cancel") || shown.contains("Cancel"));
    BoxScript escape({[](QMessageBox& b) { Press(b, Qt::Key_Escape); }});
    EXPECT_EQ(boxes.MsgBoxCaptioned("Where?", mb::YESNOCANCEL, "", {"A", "B"}), mb::IDCANCEL);
}

TEST(WaitCursorPointer, ShowsTheWaitCursorOnceAndRestoresIt) {
    EnsureApp();
    {
        WaitCursorPointer pointer;
        pointer.SetMousePointer(HOURGLASS);
        // Qt stacks override cursors. Were this repeat pushed too, the single restore below would
        // leave one behind and overrideCursor() would not be null.
        pointer.SetMousePointer(HOURGLASS);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        pointer.SetMousePointer(DEFAULT_POINTER);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Left waiting on purpose, so that the end of the block runs the destructor with a cursor
        // still to restore.
        pointer.SetMousePointer(HOURGLASS);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the destructor restores it
}

}  // namespace
}  // namespace platform
