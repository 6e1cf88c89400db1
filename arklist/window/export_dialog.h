// The File menu's Export dialog: the format of the export (CSV, JSON Lines,
// SQLite, PostgreSQL) and where it goes (a file, or for PostgreSQL a
// connection URL). The window exports the open catalog to the choice.
#pragma once

#include <QDialog>

#include "arklist/catalog_export/catalog_export.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace window {

// The seam the window asks through, so that tests can script the choice.
class ExportDialogs {
  public:
    virtual ~ExportDialogs() = default;
    // Modal over `owner`, starting from `choice`; true when left with OK,
    // `choice` then holding a destination with a target.
    virtual bool ChooseExport(QWidget* owner, ExportDestination& choice) = 0;
};

// The real dialog behind ExportDialogs.
class ExportDialogChooser final : public ExportDialogs {
  public:
    bool ChooseExport(QWidget* owner, ExportDestination& choice) override;
};

class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ExportDialog(const ExportDestination& start, QWidget* parent = nullptr);

    // The format and target as the controls hold them now.
    ExportDestination Choice() const;

    QComboBox* cboFormat = nullptr;
    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblUrl = nullptr;
    QLineEdit* txtUrl = nullptr;
    QDialogButtonBox* buttons = nullptr;

  private:
    ExportFormat Format() const;
    // Shows the file or the URL field as the format needs, and allows OK
    // once the one shown is filled in.
    void FormatChanged();
    void UpdateOk();
    void Browse();
};

}  // namespace window
