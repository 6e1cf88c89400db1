// The Search menu's Scan Report: what the last search could not read fully,
// one row per damaged, truncated or empty archive, archive or folder passed
// by, and the stop, under the search's summary line; Show information adds
// the rows of information (archives read in full by a fallback). The table
// can be copied (all of it, or the selected rows) and saved as text.
#pragma once

#include <QDialog>
#include <cstddef>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class ScanReport;

namespace window {

class ScanReportWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ScanReportWindow(QWidget* parent = nullptr);
    ~ScanReportWindow() override;

    // Shows `report` (copied: the window keeps what it was given).
    void ShowReport(const ScanReport& report);

    // The text the window copies and saves: the summary line, then the
    // report's line of each row (ScanReportEntry::Line).
    QString ReportText(bool selectedOnly = false) const;
    void CopyToClipboard();
    // Writes ReportText to `path`; false when it cannot be written.
    bool SaveTo(const QString& path);

    QLabel* lblSummary = nullptr;
    QCheckBox* chkInformation = nullptr;
    QTableWidget* grdReport = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    void SaveAs();
    void FillTable();

    std::unique_ptr<ScanReport> report_;
    std::vector<size_t> rowEntries_;  // the entry of the report each row shows
};

}  // namespace window
