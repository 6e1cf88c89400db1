/*
 * Lets the user pick one code page from a modal list and hands the choice back by position. The
 * constructor adds one row per entry of OfferedCodePages, in that order, and Chosen looks the
 * current row up in the same sequence, so the rows must not be sorted or filtered. Choose builds a
 * new dialog for each call and reads the row only after the dialog was accepted.
 */
#include "arklist/window/code_page_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace window {

namespace {

// A string_view need not end in a null character, so its length goes along with the pointer.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString CodePageLine(platform::CodePage page) {
    const QString number = QString::number(page.Number());
    QString line = number + QString::fromUtf8(" \u2014 ") + FromView(page.Description());
    // ISO-8859-1 is known by its name better than by its Windows number.
    const QString name = FromView(page.Name());
    // Page 866 is named "CP866", which repeats the number and is left out; "ISO-8859-1" differs
    // from "CP28591" and is added in parentheses.
    if (name != "CP" + number) line += " (" + name + ")";
    return line;
}

CodePageDialog::CodePageDialog(platform::CodePage current, QWidget* parent) : QDialog(parent) {
    setObjectName("CodePage");
    setWindowTitle("Code Page");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Code &page of names stored without the UTF-8 flag:", this);
    label->setObjectName("lblCodePage");
    layout->addWidget(label);

    lstCodePages = new QListWidget(this);
    lstCodePages->setObjectName("lstCodePages");
    label->setBuddy(lstCodePages);
    const std::span<const platform::CodePage> pages = platform::OfferedCodePages();
    for (size_t i = 0; i < pages.size(); ++i) {
        lstCodePages->addItem(CodePageLine(pages[i]));
        if (pages[i] == current) lstCodePages->setCurrentRow(static_cast<int>(i));
    }
    // Every line shows without a scroll bar.
    const int rows = static_cast<int>(pages.size());
    lstCodePages->setMinimumHeight(lstCodePages->sizeHintForRow(0) * rows +
                                   2 * lstCodePages->frameWidth());
    lstCodePages->setMinimumWidth(lstCodePages->sizeHintForColumn(0) +
                                  2 * lstCodePages->frameWidth() + 8);
    layout->addWidget(lstCodePages);
    connect(lstCodePages, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    lstCodePages->setFocus();
}

platform::CodePage CodePageDialog::Chosen() const {
    const std::span<const platform::CodePage> pages = platform::OfferedCodePages();
    const int row = lstCodePages->currentRow();
    // Qt gives row -1 when no line is current; the range check then yields a default CodePage
    // instead of an index outside the span.
    return row >= 0 && static_cast<size_t>(row) < pages.size() ? pages[row] : platform::CodePage();
}

std::optional<platform::CodePage> QtCodePageChooser::Choose(platform::CodePage current,
                                                            QWidget* owner) {
    CodePageDialog dialog(current, owner);
    // Leaving by Cancel gives nullopt, which the caller can tell from accepting the page that was
    // already current.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace window
