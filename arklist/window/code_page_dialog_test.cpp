// The code page dialog: one line per offered code page, the current one
// chosen at first.
#include "arklist/window/code_page_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

namespace {

using window::CodePageDialog;
using window::CodePageLine;

// Each offered page takes its turn as the current one, so the preselection is checked at every row
// and not just at the first.
TEST(CodePageDialog, OffersEveryCodePageWithTheCurrentOneChosen) {
    const auto pages = platform::OfferedCodePages();
    for (const platform::CodePage current : pages) {
        SCOPED_TRACE(current.Number());
        CodePageDialog dialog(current);
        // A fatal check, because item() returns null for a row the list does not have and the loop
        // below dereferences it.
        ASSERT_EQ(dialog.lstCodePages->count(), static_cast<int>(pages.size()));
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(dialog.lstCodePages->item(static_cast<int>(i))->text(),
                      CodePageLine(pages[i]));
        EXPECT_EQ(dialog.Chosen(), current);
        EXPECT_EQ(dialog.windowTitle(), "Code Page");
    }
}

TEST(CodePageDialog, TheChosenLineIsTheChosenCodePage) {
    CodePageDialog dialog(platform::CodePage{});
    // The label names what the list chooses, and its mnemonic goes to the list (C stays for
    // Cancel).
    const auto* label = dialog.findChild<QLabel*>("lblCodePage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Code &page of names stored without the UTF-8 flag:");
    EXPECT_EQ(label->buddy(), dialog.lstCodePages);
    // Setting the row in code stands in for a click: row 3, counted from 0, must give the fourth
    // offered page.
    dialog.lstCodePages->setCurrentRow(3);
    EXPECT_EQ(dialog.Chosen(), platform::OfferedCodePages()[3]);
}

TEST(CodePageLine, NamesTheNumberAndWhatItIs) {
    const struct {
        int number;
        const char16_t* line;
    } cases[] = {
        {437, u"437 \u2014 DOS Latin US"},
        {866, u"866 \u2014 DOS Cyrillic (Russian)"},
        {932, u"932 \u2014 Japanese (Shift JIS)"},
        {28591, u"28591 \u2014 ISO Latin 1 (ISO-8859-1)"},
    };
    // The first three cases expect no name after the description; 28591 covers the branch that
    // adds one. FromNumber's result is dereferenced, so a number added to the table must be one it
    // accepts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CodePageLine(*platform::CodePage::FromNumber(c.number)),
                  QString::fromUtf16(c.line));
    }
}

}  // namespace
