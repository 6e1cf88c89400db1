// The File menu's Export, the Search menu's Scan Report and the Options
// menu's Quiet Search: the commands that show what a search could not read
// and hand the catalog to other programs.
#include <QAction>
#include <QApplication>

#include "arklist/catalog_export/export_job.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/export_dialog.h"
#include "arklist/window/export_progress.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/scan_report_window.h"

namespace window {

namespace mb = platform::mb;

void Arklist::QuietSearchCommand() {
    p_.settings.QuietSearch = !menus_->mnuOptionsQuietSearch->isChecked();
    menus_->mnuOptionsQuietSearch->setChecked(p_.settings.QuietSearch);
    WriteFlagSetting("QUIETSEARCH", p_.settings.QuietSearch);
}

ScanReportWindow* Arklist::ScanReportShown() const { return scanReport_.data(); }

void Arklist::ScanReportCommand() {
    if (!scanReport_) scanReport_ = new ScanReportWindow(this);
    scanReport_->ShowReport(p_.catalog.Report);
    scanReport_->show();
    scanReport_->raise();
    scanReport_->activateWindow();
}

void Arklist::ExportCommand() {
    // The catalog the list shows: an unsaved search's temporary file, else
    // the saved file.
    std::string catalog;
    if (p_.catalog.TempCatalogOpen)
        catalog = p_.catalog.TempCatalogPath;
    else if (p_.catalog.CatalogFileOpen)
        catalog = p_.catalog.CatalogFilePath;
    if (catalog.empty()) {
        p_.services.boxes->MsgBox("No File Opened Yet", mb::ICONEXCLAMATION, p_.values.AppTitle);
        return;
    }
    ExportDialogs* dialogs = services_.exports;
    uint64_t members = 0;
    bool stopped = false;
    // The list's count is the catalog's, unless it shows only duplicates.
    const uint64_t total = p_.catalog.DupsShown ? 0 : p_.catalog.zrMBA.count;
    // A failure is said over the dialog, which stays open with the choices
    // for the user to mend; a stop closes it.
    const auto run = [&](const ExportDestination& choice) {
        lastExport_ = choice;
        ExportJob job(choice, catalog, p_.settings.CodePage);
        QWidget* owner = QApplication::activeModalWidget();
        RunExportJob(job, owner != nullptr ? owner : this, total, *status_);
        members = job.Members();
        stopped = job.Stopped();
        if (job.Failure().empty()) return true;
        p_.services.boxes->MsgBox("Export failed: " + job.Failure(), mb::ICONEXCLAMATION,
                                  p_.values.AppTitle);
        return false;
    };
    ExportDestination choice = lastExport_;
    if (!dialogs->ChooseExport(this, choice, run)) return;
    if (stopped) {
        p_.services.boxes->MsgBox("Export stopped: nothing of it was kept", mb::ICONINFORMATION,
                                  p_.values.AppTitle);
        return;
    }
    p_.services.boxes->MsgBox(std::to_string(members) + " elements exported", mb::ICONINFORMATION,
                              p_.values.AppTitle);
}

}  // namespace window
