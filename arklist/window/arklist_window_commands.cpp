// The File, Search and Help commands of the main window, the way every menu
// command is run, and the settings writes of the engine.
#include <QLabel>

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/duplicates.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/profile_strings.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_files.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/settings_writer.h"

namespace window {

namespace mb = platform::mb;

void Arklist::UnderErrorReport(const std::function<void()>& command) {
    // Counted, so that a catalog handed in meanwhile (a drop, a second
    // start, both served by the event loop a long command yields to) waits.
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    } running(commandsRunning_);
    try {
        command();
    } catch (const platform::RuntimeError& e) {
        // An error the user chose to raise again has released the store
        // already; whatever else was raised has no handler of its own. Both
        // end here rather than in the event loop, which cannot take them.
        platform::ReportUnhandledError(*p_.services.boxes, *p_.services.ending, e);
    }
}

void Arklist::RunCommand(QAction* item) {
    if (const std::function<void()>* command = menus_->CommandOf(item)) UnderErrorReport(*command);
}

void Arklist::StartDiskSearch() {
    if (!AskFirstScope()) return;
    SetRecordCountText("None");
    files_->SearchStarts();
    SearchDisks(p_, SearchJobOf(p_.settings));
    // A quiet search told nothing of what it could not read: the report
    // does, once the search is done.
    if (p_.settings.QuietSearch && !p_.catalog.Report.empty()) ScanReportCommand();
}

void Arklist::StopCurrentProcess() {
    CancelOf(p_).Request();
    p_.services.boxes->MsgBox(StopRequestText(p_), mb::ICONINFORMATION, "");
}

void Arklist::DuplicateElementNames() { FindDuplicates(p_); }

void Arklist::ReloadCatalogFile() {
    if (!p_.catalog.CatalogFileOpen && !p_.catalog.TempCatalogOpen) {
        OpenCatalog();
    } else if (p_.catalog.CatalogFileOpen) {
        BuildCatalog(p_);
    } else {
        StartDiskSearch();
    }
    UpdateCaption();
}

void Arklist::OpenCatalog() {
    if (services_.catalogs->ChooseCatalogToOpen(p_) == 0) return;
    p_.dialogs.DialogDir = platform::CurrentDirectory();
    if (!files_->MayDropUnsavedSearch(p_.dialogs.DialogFileName)) return;
    files_->OpenCatalogAt(p_.dialogs.DialogFileName);
}

void Arklist::SaveCatalog() {
    if (!p_.catalog.TempCatalogOpen) {
        ::ReportNoInformation(p_);
    } else if (p_.catalog.CatalogFileOpen) {
        if (files_->MayReplaceCatalogFile()) files_->CatalogSaved(SaveCatalogFile(p_));
    } else {
        SaveCatalogAs();
    }
}

void Arklist::SaveCatalogAs() {
    if (!p_.catalog.TempCatalogOpen) {
        ::ReportNoInformation(p_);
        return;
    }
    p_.dialogs.DialogFileName = FileNameOf(p_.catalog.CatalogFilePath);
    if (services_.catalogs->ChooseCatalogToSave(p_) == 0) return;
    p_.dialogs.DialogDir = platform::CurrentDirectory();
    files_->CatalogSaved(SaveCatalogFileAs(p_, p_.dialogs.DialogFileName));
}

void Arklist::ExitCommand() {
    KeepWindowSize();
    if (p_.catalog.TempCatalogOpen) {
        const int16_t answer =
            p_.services.boxes->MsgBox("Catalog has changed. Do you really want to quit",
                                      mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, "");
        if (answer == mb::IDNO) return;
    }
    CloseCatalog(p_);
    p_.services.ending->End(0);
}

void Arklist::HelpContentsCommand() {
    const std::string helpFile = p_.values.DataDir + p_.values.AppName + ".wri";
    const std::string viewer = p_.values.ViewerDir + "write.exe";
    if (!FileExists(viewer)) {
        p_.services.boxes->MsgBox("Help program WRITE is not available.", mb::ICONEXCLAMATION, "");
        return;
    }
    if (!FileExists(helpFile)) {
        p_.services.boxes->MsgBox("No help file is available.", mb::ICONEXCLAMATION, "");
        return;
    }
    // The help file is the viewer's one argument, so a program folder with
    // blanks in its path works; no shell splits it.
    platform::TryUnderErrorPath(ProgramErrorPath(p_), [&] {
        services_.starter->Start({viewer, helpFile});
    });
}

void Arklist::AboutCommand() { services_.scope->ShowAbout(p_, this); }

void Arklist::WriteSetting(const std::string& key, const std::string& value) {
    settings_->Write(key, value);
}

void SettingsWriter::Write(const std::string& key, const std::string& value) {
    Written(platform::WriteProfileValue(p_.values.AppName, key, value, p_.values.IniFile));
}

void Arklist::WriteFlagSetting(const std::string& key, bool value) {
    // A scope written is one the user chose, which the first search does
    // not question again.
    if (key == "ALLDRIVES") scopeChosen_ = true;
    settings_->WriteFlag(key, value);
}

void SettingsWriter::WriteFlag(const std::string& key, bool value) {
    Written(WriteIniFlag(p_.values.AppName, key, value, p_.values.IniFile));
}

// Each write fails alike once one has failed, and settings that silently
// come back as they were look like a fault of the program: it is said once.
void SettingsWriter::Written(bool written) {
    if (written || notSavedSaid_) return;
    notSavedSaid_ = true;
    const std::string file = p_.values.IniFile;
    const size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? file : file.substr(0, slash);
    p_.services.boxes->MsgBox("The settings cannot be saved in " + dir +
                                  ".\nWhat you change in them lasts until Arklist ends.",
                              mb::ICONEXCLAMATION, "");
}

}  // namespace window
