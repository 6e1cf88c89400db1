/*
 * Checks the label's size, shown text and tooltip in rooms measured mostly from the label's own
 * font. TooltipOf sends the label a tooltip event and reads back what QToolTip displays, so the
 * tests cover the event handling as well as the text functions.
 */
#include "arklist/window/elided_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace window {
namespace {

constexpr QChar kEllipsis(0x2026);

// What a tooltip request over the label shows; empty when it shows none.
QString TooltipOf(ElidedLabel& label) {
    QToolTip::hideText();
    // Hiding a tooltip may take effect with a delay; without the wait, one left from an earlier
    // call would be taken for this label's answer.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint at(2, 2);
    QHelpEvent help(QEvent::ToolTip, at, label.mapToGlobal(at));
    QApplication::sendEvent(&label, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

TEST(ElidedLabel, FitsItsTextIntoItsRoom) {
    QWidget parent;
    parent.resize(600, 100);
    ElidedLabel probe("", &parent);
    // The rooms in the table are derived from this font, so "exactly fits" keeps its meaning
    // whatever font is in use.
    const QFontMetrics metrics = probe.fontMetrics();
    const QString path = "/home/user/archives/of/many/years/and/many/folders/TOOLS.ZIP";
    const int pathWidth = metrics.horizontalAdvance(path);
    const struct {
        const char* name;
        QString text;
        int room;
        bool elided;
    } cases[] = {
        {"fits", path, pathWidth + 40, false},
        {"exactly fits", path, pathWidth, false},
        {"too long", path, pathWidth / 2, true},
        {"no limit", path, -1, false},
        {"no room", path, 0, true},
        {"empty", "", 10, false},
        {"a long line among short ones", "short\n" + path + "\nshort", pathWidth / 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElidedLabel label(c.text, &parent);
        label.show();
        // The qualified call goes past the override and gives the size without a room, the
        // reference for the height and for the uncut cases.
        const QSize natural = label.QLabel::sizeHint();
        label.SetRoom(c.room);
        EXPECT_EQ(label.text(), c.text);
        EXPECT_EQ(label.Elided(), c.elided);
        EXPECT_EQ(label.height(), natural.height());
        if (c.elided) {
            EXPECT_EQ(label.width(), c.room);
            EXPECT_NE(label.ShownText(), c.text);
            // A room of 0 has no space even for the ellipsis, so only wider ones must show it.
            if (c.room > 0) {
                EXPECT_TRUE(label.ShownText().contains(kEllipsis));
            }
            for (const QString& line : label.ShownText().split('\n'))
                EXPECT_LE(metrics.horizontalAdvance(line), c.room) << line.toStdString();
            EXPECT_EQ(TooltipOf(label), c.text);
        } else {
            EXPECT_EQ(label.size(), natural);
            EXPECT_EQ(label.ShownText(), c.text);
            EXPECT_EQ(TooltipOf(label), "");
        }
    }
}

TEST(ElidedLabel, ANewTextOrRoomIsFittedAgain) {
    QWidget parent;
    ElidedLabel label("short", &parent);
    label.show();
    label.SetRoom(label.fontMetrics().horizontalAdvance("short") + 4);
    EXPECT_FALSE(label.Elided());
    const QString longer = "a text much longer than the room it has";
    label.setText(longer);
    // setText alone does not resize a label outside a layout; adjustSize then stops at the room
    // set for the short text.
    label.adjustSize();
    EXPECT_TRUE(label.Elided());
    // Without its last character, the ellipsis, the shown text must be a beginning of the whole
    // one.
    EXPECT_TRUE(longer.startsWith(label.ShownText().chopped(1))) << label.ShownText().toStdString();
    EXPECT_TRUE(label.ShownText().endsWith(kEllipsis));
    EXPECT_EQ(TooltipOf(label), longer);
    label.SetRoom(label.fontMetrics().horizontalAdvance(longer) + 4);
    EXPECT_FALSE(label.Elided());
    EXPECT_EQ(label.width(), label.QLabel::sizeHint().width());
    EXPECT_EQ(TooltipOf(label), "");
}

// A tooltip set by hand is shown as any label's, elided or not.
TEST(ElidedLabel, AnOwnTooltipIsKept) {
    QWidget parent;
    ElidedLabel label("a text longer than its room", &parent);
    label.show();
    // Narrow enough to cut the text, so without a tooltip of its own the label would show the
    // whole text instead.
    label.SetRoom(20);
    label.setToolTip("own");
    EXPECT_EQ(TooltipOf(label), "own");
}

}  // namespace
}  // namespace window
