// The File, Search and Help commands of the main window.
#include <QLabel>

#include "arklist/engine/build_catalog.h"
#include "arklist/engine/catalog_file.h"
#include "arklist/engine/common.h"
#include "arklist/engine/duplicates.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/error_path.h"
#include "arklist/window/arklist_window.h"

namespace window {

namespace mb = platform::mb;

void Arklist::UnderErrorReport(const std::function<void()>& command) {
    try {
        command();
    } catch (const platform::RuntimeError& e) {
        // An error the user chose to raise again has released the store
        // already; whatever else was raised has no handler of its own. Both
        // end here rather than in the event loop, which cannot take them.
        platform::ReportUnhandledError(*p_.boxes, *p_.ending, e);
    }
}

void Arklist::RunCommand(QAction* item) {
    const auto command = commands_.find(item);
    if (command != commands_.end()) UnderErrorReport(command->second);
}

void Arklist::StartDiskSearch() {
    p_.NewSearch = true;
    SetRecordCountText("None");
    BuildCatalog(p_);
    p_.NewSearch = false;
    UpdateCaption();
}

void Arklist::StopCurrentProcess() {
    p_.CancelRequested = true;
    p_.boxes->MsgBox("Current process has been canceled by User request", mb::ICONINFORMATION, "");
}

void Arklist::DuplicateElementNames() { FindDuplicates(p_); }

void Arklist::ReloadCatalogFile() {
    if (!p_.CatalogFileOpen && !p_.TempCatalogOpen) {
        OpenCatalog();
    } else if (p_.CatalogFileOpen) {
        BuildCatalog(p_);
    } else {
        StartDiskSearch();
    }
    UpdateCaption();
}

void Arklist::OpenCatalog() {
    if (services_.catalogs->ChooseCatalogToOpen(p_) == 0) return;
    p_.DialogDir = platform::CurrentDirectory();
    p_.CatalogFilePath = p_.DialogFileName;
    p_.CatalogFileOpen = true;
    DiscardTempCatalog(p_);
    p_.DupsShown = false;
    UpdateCaption();
    SetRecordCountText("None");
    BuildCatalog(p_);
}

void Arklist::SaveCatalog() {
    if (!p_.TempCatalogOpen) {
        ::ReportNoInformation(p_);
    } else if (p_.CatalogFileOpen) {
        SaveCatalogFile(p_);
    } else {
        SaveCatalogAs();
    }
}

void Arklist::SaveCatalogAs() {
    if (!p_.TempCatalogOpen) {
        ::ReportNoInformation(p_);
        return;
    }
    p_.DialogFileName = FileNameOf(p_.CatalogFilePath);
    if (services_.catalogs->ChooseCatalogToSave(p_) == 0) return;
    p_.DialogDir = platform::CurrentDirectory();
    p_.CatalogFilePath = p_.DialogFileName;
    p_.CatalogFileOpen = true;
    UpdateCaption();
    SaveCatalogFile(p_);
}

void Arklist::ExitCommand() {
    if (p_.TempCatalogOpen) {
        const int16_t answer = p_.boxes->MsgBox("Catalog has changed. Do you really want to quit",
                                                mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, "");
        if (answer == mb::IDNO) return;
    }
    DiscardTempCatalog(p_);
    FreeMBA(p_);
    FreeTempMBA(p_);
    p_.ending->End(0);
}

void Arklist::HelpContentsCommand() {
    const std::string helpFile = p_.DataDir + p_.AppName + ".wri";
    const std::string viewer = p_.ViewerDir + "write.exe";
    if (!FileExists(viewer)) {
        p_.boxes->MsgBox("Help program WRITE is not available.", mb::ICONEXCLAMATION, "");
        return;
    }
    if (!FileExists(helpFile)) {
        p_.boxes->MsgBox("No help file is available.", mb::ICONEXCLAMATION, "");
        return;
    }
    // The help file is the viewer's one argument, so a program folder with
    // blanks in its path works; no shell splits it.
    platform::TryUnderErrorPath(ProgramErrorPath(p_), [&] {
        services_.starter->Start({viewer, helpFile});
    });
}

void Arklist::AboutCommand() { services_.scope->ShowAbout(p_, this); }

}  // namespace window

#include "arklist/platform/profile_strings.h"

namespace window {

void Arklist::WriteSetting(const std::string& key, const std::string& value) {
    // Write errors of the profile service are not reported.
    platform::WriteProfileValue(p_.AppName, key, value, p_.IniFile);
}

}  // namespace window
