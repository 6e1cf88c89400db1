/*
 * Asks for an export format and a target and returns both as an ExportDestination. kFormats feeds
 * the format box and the file dialog; the chosen format decides which of two fields is shown, the
 * file or the URL, and Choice reads the target from that one. A change of format or text ends in
 * UpdateOk, which allows Export only with a target. ChooseExport runs the dialog and copies the
 * choice out on acceptance.
 */
#include "arklist/window/export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace window {

namespace {

struct FormatItem {
    ExportFormat format;
    const char* caption;
    const char* filter;     // for the file dialog; nullptr: no file
    const char* extension;  // given to a chosen name without one
};

// The order here is the order in the format box. A format without an entry could not be selected,
// and ItemOf would fall back to CSV for it.
const FormatItem kFormats[] = {
    {ExportFormat::Csv, "CSV (comma-separated values)", "CSV files (*.csv)", "csv"},
    {ExportFormat::JsonLines, "JSON Lines", "JSON Lines files (*.jsonl)", "jsonl"},
    {ExportFormat::Sqlite, "SQLite database", "SQLite databases (*.db *.sqlite)", "db"},
    {ExportFormat::Postgres, "PostgreSQL database", nullptr, nullptr},
};

const FormatItem& ItemOf(ExportFormat format) {
    for (const FormatItem& item : kFormats)
        if (item.format == format) return item;
    return kFormats[0];
}

}  // namespace

bool ExportDialogChooser::ChooseExport(QWidget* owner, ExportDestination& choice) {
    ExportDialog dialog(choice, owner);
    // On Cancel the caller's choice stays as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}

ExportDialog::ExportDialog(const ExportDestination& start, QWidget* parent) : QDialog(parent) {
    setObjectName("ExportDialog");
    setWindowTitle("Export Catalog");
    auto* form = new QFormLayout;
    cboFormat = new QComboBox(this);
    cboFormat->setObjectName("cboFormat");
    // The format travels as item data, so Format reads it from there and does not depend on the
    // line's position.
    for (const FormatItem& item : kFormats)
        cboFormat->addItem(item.caption, static_cast<int>(item.format));
    auto* formatLabel = new QLabel("&Format:", this);
    formatLabel->setBuddy(cboFormat);
    form->addRow(formatLabel, cboFormat);

    txtFile = new QLineEdit(this);
    txtFile->setObjectName("txtFile");
    txtFile->setMinimumWidth(320);
    cmdBrowse = new QPushButton("&Browse...", this);
    cmdBrowse->setObjectName("cmdBrowse");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile);
    fileRow->addWidget(cmdBrowse);
    lblFile = new QLabel("&Output file:", this);
    lblFile->setBuddy(txtFile);
    form->addRow(lblFile, fileRow);

    txtUrl = new QLineEdit(this);
    txtUrl->setObjectName("txtUrl");
    txtUrl->setPlaceholderText("postgresql://user@host/database");
    lblUrl = new QLabel("Database &URL:", this);
    lblUrl->setBuddy(txtUrl);
    form->addRow(lblUrl, txtUrl);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("E&xport");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Set before the signals are connected, so the start values trigger no slot; the call of
    // FormatChanged at the end then brings the fields and the button into line once.
    cboFormat->setCurrentIndex(cboFormat->findData(static_cast<int>(start.format)));
    (start.format == ExportFormat::Postgres ? txtUrl : txtFile)
        ->setText(QString::fromStdString(start.target));
    connect(cboFormat, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });
    connect(txtFile, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(txtUrl, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FormatChanged();
}

ExportFormat ExportDialog::Format() const {
    return static_cast<ExportFormat>(cboFormat->currentData().toInt());
}

ExportDestination ExportDialog::Choice() const {
    ExportDestination choice{.format = Format(), .target = {}};
    const QLineEdit* field = choice.format == ExportFormat::Postgres ? txtUrl : txtFile;
    // Blanks around the target are dropped, so a field of blanks counts as empty and keeps Export
    // disabled.
    choice.target = field->text().trimmed().toStdString();
    return choice;
}

void ExportDialog::FormatChanged() {
    const bool database = Format() == ExportFormat::Postgres;
    // Hidden fields keep their text, so switching the format to and fro loses nothing.
    lblFile->setVisible(!database);
    txtFile->setVisible(!database);
    cmdBrowse->setVisible(!database);
    lblUrl->setVisible(database);
    txtUrl->setVisible(database);
    UpdateOk();
}

void ExportDialog::UpdateOk() {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!Choice().target.empty());
}

void ExportDialog::Browse() {
    const FormatItem& item = ItemOf(Format());
    // The Browse button is hidden for PostgreSQL, the one format whose filter and extension are
    // null, so both are set here.
    QFileDialog dialog(this, "Export To", txtFile->text(), item.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed as "out" becomes "out.csv" for CSV.
    dialog.setDefaultSuffix(item.extension);
    // A database takes more catalogs: choosing an existing one is no
    // replacement, so only the stream formats ask first.
    if (IsDatabaseFormat(item.format)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancel leaves the field alone; a new text fires textChanged, which updates the Export
    // button.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        txtFile->setText(dialog.selectedFiles().first());
}

}  // namespace window
