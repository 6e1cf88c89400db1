/*
 * Shows a scan report as a filtered table and turns the visible rows into text for the clipboard
 * or a file. ShowReport stores a copy of the report and fills the table; the check box fills it
 * again from the same copy. Each filling also rebuilds rowEntries_, which leads from a table row
 * back to its report entry. Copying and saving both go through ReportText, so they follow the
 * filter.
 */
#include "arklist/window/scan_report_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "arklist/engine/search/scan_report.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/window/shown_text.h"

namespace window {

ScanReportWindow::ScanReportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("ScanReportWindow");
    setWindowTitle("Scan Report");
    lblSummary = new QLabel(this);
    lblSummary->setObjectName("lblSummary");
    grdReport = new QTableWidget(0, 3, this);
    grdReport->setObjectName("grdReport");
    grdReport->setHorizontalHeaderLabels({"Kind", "Path", "What"});
    grdReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReport->verticalHeader()->setVisible(false);
    grdReport->verticalHeader()->setDefaultSectionSize(grdReport->fontMetrics().height() + 6);
    grdReport->horizontalHeader()->setStretchLastSection(true);
    grdReport->setWordWrap(false);
    chkInformation = new QCheckBox("Show &information", this);
    chkInformation->setObjectName("chkInformation");
    cmdCopy = new QPushButton("&Copy", this);
    cmdCopy->setObjectName("cmdCopy");
    cmdSave = new QPushButton("&Save As...", this);
    cmdSave->setObjectName("cmdSave");
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkInformation);
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(grdReport);
    layout->addLayout(buttons);
    resize(980, 420);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(chkInformation, &QCheckBox::toggled, this, [this] { FillTable(); });
    // Ctrl+C in the table copies the selected rows as text.
    auto* copy = new QShortcut(QKeySequence::Copy, grdReport);
    // The shortcut acts only while the table itself has the focus.
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this,
            [this] { QApplication::clipboard()->setText(ReportText(true)); });
}

// Defined here because the header only declares ScanReport, and unique_ptr needs the complete type
// to delete it.
ScanReportWindow::~ScanReportWindow() = default;

void ScanReportWindow::ShowReport(const ScanReport& report) {
    report_ = std::make_unique<ScanReport>(report);
    lblSummary->setText(QString::fromStdString(report.SummaryLine()));
    FillTable();
}

// Does nothing before the first ShowReport, since the check box can be toggled without a report.
void ScanReportWindow::FillTable() {
    if (!report_) return;
    const bool information = chkInformation->isChecked();
    const auto shown = [information](const ScanReportEntry& e) {
        return information || !e.information();
    };
    const std::vector<ScanReportEntry>& entries = report_->entries();
    // Table rows and rowEntries_ must stay in the same order: with entries 0 and 2 shown, row 1
    // stands for entry 2. Sorting the table by itself would break this.
    rowEntries_.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (shown(entries[i])) rowEntries_.push_back(i);
    }
    // Going through zero rows deletes the old items and drops their selection before the new rows
    // are made.
    grdReport->setRowCount(0);
    grdReport->setRowCount(static_cast<int>(rowEntries_.size()));
    for (int row = 0; row < static_cast<int>(rowEntries_.size()); ++row) {
        const ScanReportEntry& e = entries[rowEntries_[size_t(row)]];
        // The table takes ownership of the items.
        grdReport->setItem(row, 0, new QTableWidgetItem(e.KindText()));
        grdReport->setItem(row, 1, new QTableWidgetItem(Shown(e.path)));
        grdReport->setItem(row, 2, new QTableWidgetItem(Shown(e.WhatText())));
    }
    // The last column stretches: sizing it to its contents as well would
    // keep it at that width when the rows change while the window is shown.
    grdReport->resizeColumnToContents(0);
    grdReport->resizeColumnToContents(1);
}

// Builds the text from the report's entries, not from the table cells. Rows hidden by the filter
// are left out. With selectedOnly the summary line is left out too, so no selection gives an empty
// text.
QString ScanReportWindow::ReportText(bool selectedOnly) const {
    QString text;
    if (!selectedOnly) text = lblSummary->text() + "\n";
    if (!report_) return text;
    for (int row = 0; row < grdReport->rowCount(); ++row) {
        // Selection goes by whole rows, so the first cell speaks for its row.
        if (selectedOnly && !grdReport->item(row, 0)->isSelected()) continue;
        text += QString::fromStdString(report_->entries()[rowEntries_[size_t(row)]].Line());
    }
    return text;
}

void ScanReportWindow::CopyToClipboard() { QApplication::clipboard()->setText(ReportText()); }

// Writes the text as UTF-8, while the file name is encoded as the system's file names are. Only a
// platform::RuntimeError becomes false; another exception passes through to the caller.
bool ScanReportWindow::SaveTo(const QString& path) {
    const QByteArray bytes = ReportText().toUtf8();
    try {
        platform::WriteWholeFile(QFile::encodeName(path).toStdString(),
                                 std::string_view(bytes.constData(), size_t(bytes.size())));
        return true;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

void ScanReportWindow::SaveAs() {
    QFileDialog dialog(this, "Save Scan Report", "scan-report.txt", "Text files (*.txt)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    // Leaving the dialog without a file is no error: nothing is written and no message appears.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    if (!SaveTo(path))
        QMessageBox::warning(this, "Scan Report", "The report could not be saved to " + path + ".");
}

}  // namespace window
