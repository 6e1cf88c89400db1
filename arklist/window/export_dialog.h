// The File menu's Export dialog: the format of the export (CSV, JSON Lines,
// SQLite, PostgreSQL) and where it goes (a file, or for PostgreSQL a
// connection URL). The window exports the open catalog to the choice.
#pragma once

#include <QDialog>
#include <functional>

#include "arklist/catalog_export/catalog_export.h"
#include "arklist/export/postgres/connection_password.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace window {

// Runs the export to a destination that has a target; false when it failed
// (and said so), true when it is done.
using ExportRun = std::function<bool(const ExportDestination&)>;

// The seam the window asks through, so that tests can script the choice.
class ExportDialogs {
  public:
    virtual ~ExportDialogs() = default;
    // Modal over `owner`, starting from `choice`: each Export runs `run`
    // with the choice the dialog holds, and the dialog stays open with
    // every choice as it was while `run` fails. True once `run` succeeded,
    // `choice` then holding that destination; false when cancelled.
    virtual bool ChooseExport(QWidget* owner, ExportDestination& choice, const ExportRun& run) = 0;
};

// The real dialog behind ExportDialogs.
class ExportDialogChooser final : public ExportDialogs {
  public:
    bool ChooseExport(QWidget* owner, ExportDestination& choice, const ExportRun& run) override;
};

class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    // Export runs `run` (none: accepts at once) and closes the dialog only
    // when it succeeds.
    explicit ExportDialog(const ExportDestination& start, ExportRun run = {},
                          QWidget* parent = nullptr);

    // The format and target as the controls hold them now.
    ExportDestination Choice() const;

    QComboBox* cboFormat = nullptr;
    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblUrl = nullptr;
    QLineEdit* txtUrl = nullptr;
    QCheckBox* chkSpreadsheetSafe = nullptr;
    QDialogButtonBox* buttons = nullptr;

  private:
    ExportFormat Format() const;
    // Shows the file or the URL field as the format needs, gives the file
    // name the format's extension where it had the one of the format
    // before, and allows OK once the field shown is filled in.
    void FormatChanged();
    void UpdateOk();
    void Browse();
    void Export();
    // Shows a password the URL field holds as ****, keeping it in secrets_
    // for the connection.
    void MaskPassword();

    QFormLayout* form_ = nullptr;
    ExportRun run_;
    // The passwords of the connection text, which the URL field shows as ****.
    ConnectionSecrets secrets_;
    // The format whose extension the file name was given, for the next
    // change of format to replace.
    ExportFormat fileFormat_ = ExportFormat::Csv;
};

}  // namespace window
