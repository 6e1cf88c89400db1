// The File menu's Export, the Search menu's Scan Report and the Options
// menu's Quiet Search: the commands that show what a search could not read
// and hand the catalog to other programs.
#include <QAction>
#include <QApplication>
#include <QCursor>

#include "arklist/engine/catalog/program.h"
#include "arklist/export/export_error.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/export_dialog.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/scan_report_window.h"

namespace window {

namespace mb = platform::mb;

namespace {

// The wait pointer for as long as the object lives.
struct WaitPointer {
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace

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
    // A failure is said over the dialog, which stays open with the choices
    // for the user to mend.
    const auto run = [&](const ExportDestination& choice) {
        lastExport_ = choice;
        std::string failure;
        {
            WaitPointer wait;
            try {
                CatalogExport exporting(choice);
                const CatalogMembersResult read = exporting.Add(catalog, p_.settings.CodePage);
                exporting.Finish();
                members = read.members;
            } catch (const ExportError& e) {
                failure = e.what();  // names a database only with its password masked
            } catch (const platform::RuntimeError& e) {
                failure = std::string("The catalog could not be read: ") + e.what();
            }
        }
        if (failure.empty()) return true;
        p_.services.boxes->MsgBox("Export failed: " + failure, mb::ICONEXCLAMATION,
                                  p_.values.AppTitle);
        return false;
    };
    ExportDestination choice = lastExport_;
    if (!dialogs->ChooseExport(this, choice, run)) return;
    p_.services.boxes->MsgBox(std::to_string(members) + " elements exported", mb::ICONINFORMATION,
                              p_.values.AppTitle);
}

}  // namespace window
