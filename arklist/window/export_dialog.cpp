/*
 * Drives the modal export dialog: the user picks a format and a target, and the export runs from
 * inside the dialog, which closes only once it succeeds. The kFormats table feeds the format list,
 * the file filter and the swapping of extensions. A change of format goes through FormatChanged
 * and an edit of either field through UpdateOk; both end by asking Choice() whether there is a
 * target. Choice() also gives the run its destination, so the button's state and the export rest
 * on the same reading. The URL field may hold masked text, which is turned back through secrets_.
 */
#include "arklist/window/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace window {

namespace {

struct FormatItem {
    ExportFormat format;
    const char* caption;
    const char* filter;     // for the file dialog; nullptr: no file
    const char* extension;  // given to a chosen name without one
};

// The order here is the order of the combo box, and the first entry is what ItemOf falls back to.
// An entry without a file has null for both filter and extension, so code that uses these must
// first rule out such a format.
const FormatItem kFormats[] = {
    {ExportFormat::Csv, "CSV (comma-separated values)", "CSV files (*.csv)", "csv"},
    {ExportFormat::JsonLines, "JSON Lines", "JSON Lines files (*.jsonl)", "jsonl"},
    {ExportFormat::Sqlite, "SQLite database", "SQLite databases (*.db *.sqlite)", "db"},
    {ExportFormat::Postgres, "PostgreSQL database", nullptr, nullptr},
};

const FormatItem& ItemOf(ExportFormat format) {
    for (const FormatItem& item : kFormats)
        if (item.format == format) return item;
    // Reached only for a format that has no entry in the table.
    return kFormats[0];
}

// The length of `name`'s extension (its dot included) when it is one that
// the file filter of `item` names ("*.db *.sqlite"), in any case; 0 when
// it is none of them.
qsizetype FilteredExtension(const QString& name, const FormatItem& item) {
    // A format without a file has no filter to search, and its null pointer must not reach the
    // pattern.
    if (item.filter == nullptr) return 0;
    // Captures the dot and the word after each star: "SQLite databases (*.db *.sqlite)" yields
    // ".db", then ".sqlite".
    static const QRegularExpression kPattern(R"(\*(\.\w+))");
    for (auto m = kPattern.globalMatch(item.filter); m.hasNext();) {
        const QString extension = m.next().captured(1);
        // The name must be longer than the extension, so a bare ".csv" counts as a name without
        // one and is not cut down to nothing.
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return extension.size();
    }
    return 0;
}

}  // namespace

bool ExportDialogChooser::ChooseExport(QWidget* owner, ExportDestination& choice,
                                       const ExportRun& run) {
    ExportDialog dialog(choice, run, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Written only after acceptance, so a cancelled dialog leaves the caller's choice as it was.
    choice = dialog.Choice();
    return true;
}

ExportDialog::ExportDialog(const ExportDestination& start, ExportRun run, QWidget* parent)
    : QDialog(parent), run_(std::move(run)) {
    setObjectName("ExportDialog");
    setWindowTitle("Export Catalog");
    auto* form = form_ = new QFormLayout;
    cboFormat = new QComboBox(this);
    cboFormat->setObjectName("cboFormat");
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

    chkSpreadsheetSafe = new QCheckBox("&Spreadsheet-safe cells: a ' before = + - @", this);
    chkSpreadsheetSafe->setObjectName("chkSpreadsheetSafe");
    chkSpreadsheetSafe->setToolTip(
        "A text that starts with =, +, - or @ could run as a formula when the file is opened "
        "in a spreadsheet. Off, the data stay exact.");
    chkSpreadsheetSafe->setChecked(start.spreadsheetSafe);
    form->addRow(QString(), chkSpreadsheetSafe);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("E&xport");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The entry is found by its stored format, not by its position. This and the filling of the
    // fields come before the connects, so no handler runs on a half-filled dialog.
    cboFormat->setCurrentIndex(cboFormat->findData(static_cast<int>(start.format)));
    if (start.format == ExportFormat::Postgres) {
        // Masking puts the password into secrets_, from which Choice() restores it for the
        // connection.
        txtUrl->setText(QString::fromStdString(MaskedConnection(start.target, secrets_)));
    } else {
        txtFile->setText(QString::fromStdString(start.target));
    }
    // Set before the first FormatChanged, which then finds the format unchanged and leaves the
    // starting file name alone.
    if (start.format != ExportFormat::Postgres) fileFormat_ = start.format;
    connect(cboFormat, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });
    connect(txtFile, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(txtUrl, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(txtUrl, &QLineEdit::editingFinished, this, [this] { MaskPassword(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Export(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // No signal has been handled yet, so this call sets the first visibility of the rows and the
    // first state of the Export button.
    FormatChanged();
}

ExportFormat ExportDialog::Format() const {
    return static_cast<ExportFormat>(cboFormat->currentData().toInt());
}

// Reads only the field that belongs to the format; text in the hidden one stays there for a switch
// back. The check box likewise keeps its tick while hidden, but counts for CSV alone.
ExportDestination ExportDialog::Choice() const {
    ExportDestination choice{.format = Format(), .target = {}};
    const QLineEdit* field = choice.format == ExportFormat::Postgres ? txtUrl : txtFile;
    choice.target = field->text().trimmed().toStdString();
    if (choice.format == ExportFormat::Postgres)
        choice.target = UnmaskedConnection(choice.target, secrets_);
    choice.spreadsheetSafe = choice.format == ExportFormat::Csv && chkSpreadsheetSafe->isChecked();
    return choice;
}

void ExportDialog::FormatChanged() {
    const ExportFormat format = Format();
    const bool database = format == ExportFormat::Postgres;
    lblFile->setVisible(!database);
    txtFile->setVisible(!database);
    cmdBrowse->setVisible(!database);
    lblUrl->setVisible(database);
    txtUrl->setVisible(database);
    // The whole row, so that a hidden box leaves no gap.
    form_->setRowVisible(chkSpreadsheetSafe, format == ExportFormat::Csv);
    // A name the user gave another extension is theirs to keep.
    if (!database && format != fileFormat_) {
        // While PostgreSQL is selected fileFormat_ stays at the last file format, so going from
        // CSV over PostgreSQL to SQLite still turns "a.csv" into "a.db". From SQLite to JSON
        // Lines, "out.sqlite" loses its 7 characters of extension and becomes "out.jsonl", while
        // "out.txt" matches no filter and is kept.
        const QString name = txtFile->text().trimmed();
        if (const qsizetype old = FilteredExtension(name, ItemOf(fileFormat_)); old > 0)
            txtFile->setText(name.left(name.size() - old) + "." + ItemOf(format).extension);
        fileFormat_ = format;
    }
    UpdateOk();
}

void ExportDialog::MaskPassword() {
    const std::string typed = txtUrl->text().toStdString();
    // Unmasking comes first: a field that already shows **** gives its stored password again,
    // where masking it directly would take the stars for the password. The text is set only when
    // it differs, which spares the cursor and the undo history of an unchanged field.
    const std::string shown = MaskedConnection(UnmaskedConnection(typed, secrets_), secrets_);
    if (shown != typed) txtUrl->setText(QString::fromStdString(shown));
}

void ExportDialog::Export() {
    if (!run_ || run_(Choice())) accept();
}

void ExportDialog::UpdateOk() {
    // Choice() trims the text, so a field of blanks alone keeps the button disabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!Choice().target.empty());
}

void ExportDialog::Browse() {
    // The Browse button is hidden for PostgreSQL, so the item here has a filter and an extension.
    const FormatItem& item = ItemOf(Format());
    QFileDialog dialog(this, "Export To", txtFile->text(), item.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(item.extension);
    // A database takes more catalogs: choosing an existing one is no
    // replacement, so only the stream formats ask first.
    if (IsDatabaseFormat(item.format)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        txtFile->setText(dialog.selectedFiles().first());
}

}  // namespace window
