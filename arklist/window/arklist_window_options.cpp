// The Options commands: the search scope, the sort order and the code page
// of names, each written to the settings file at once.
#include <QAction>
#include <QListWidget>

#include "arklist/engine/catalog/element_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/element_pane.h"
#include "arklist/window/find_window_holder.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/tab_list_box.h"

namespace window {

namespace mb = platform::mb;

// Each scope command calls this last, once its settings, marks and label are in place, so that a
// Yes searches the new scope. Without IDYES the catalog stays as it is.
void Arklist::AskNewSearch() {
    const int16_t answer = p_.services.boxes->MsgBox("Do you want to start a new search",
                                                     mb::YESNO + mb::ICONQUESTION, "");
    if (answer == mb::IDYES) StartDiskSearch();
}

void Arklist::SearchAllCommand() {
    ShowAllDrivesScope(!menus_->mnuOptionsSearchAll->isChecked());
    menus_->mnuOptionsSearchMult->setChecked(false);
    p_.settings.SearchSelectedDrives = false;
    p_.settings.SearchAllDrives = menus_->mnuOptionsSearchAll->isChecked();
    WriteFlagSetting("ALLDRIVES", p_.settings.SearchAllDrives);
    AskNewSearch();
}

void Arklist::SearchMultCommand() {
    std::string selected;
    if (!services_.scope->ChooseDrives(p_, this, selected)) return;
    menus_->mnuOptionsSearchAll->setChecked(false);
    p_.settings.SearchAllDrives = false;
    WriteFlagSetting("ALLDRIVES", false);
    menus_->mnuOptionsSearchMult->setChecked(true);
    p_.settings.SearchSelectedDrives = true;
    SetStartingDirText(selected);
    AskNewSearch();
}

void Arklist::StartDirCommand() {
    // A StartDir that no longer exists (read from a catalog of another
    // machine) leaves the dialog at the present current directory.
    try {
        platform::ChangeDrive(p_.settings.StartDir);
        platform::ChangeDirectory(p_.settings.StartDir);
    } catch (const platform::RuntimeError&) {
    }
    if (!services_.scope->ChooseStartDirectory(p_, this)) return;
    menus_->mnuOptionsSearchAll->setChecked(false);
    p_.settings.SearchAllDrives = false;
    WriteFlagSetting("ALLDRIVES", false);
    menus_->mnuOptionsSearchMult->setChecked(false);
    p_.settings.SearchSelectedDrives = false;
    p_.settings.StartDir = platform::CurrentDirectory();
    SetStartingDirText(p_.settings.StartDir);
    WriteSetting("STARTDIR", p_.settings.StartDir);
    AskNewSearch();
}

void Arklist::SortOptionCommand(int16_t k) { ChooseSortOption(p_, k); }

void Arklist::CodePageCommand() {
    const std::optional<platform::CodePage> chosen =
        services_.codePages->Choose(p_.settings.CodePage, this);
    if (!chosen || *chosen == p_.settings.CodePage) return;
    const platform::CodePage previous = p_.settings.CodePage;
    p_.settings.CodePage = *chosen;
    WriteSetting("CODEPAGE", std::to_string(chosen->Number()));
    // A name that the search cut at a byte the new code page reads as part
    // of a character is named again; the list then shows the store anew.
    MenusBusy();
    const bool renamed = DeriveElementNamesAgain(p_, previous);
    if (renamed) FillFirstPage();
    MenusIdle();
    if (!renamed) ShowNamesAgain();
    finder_->FindCatalogChanged();
}

void Arklist::ShowNamesAgain() {
    // The lines stay where they are, the selection with them.
    list_->ShowLinesAgain();
    list_->ShowListKind();
    if (pane_->ShowsElement()) ShowElementInfo();
}

void Arklist::DeleteToTrashCommand() {
    p_.settings.DeleteToTrash = !menus_->mnuOptionsDeleteToTrash->isChecked();
    menus_->mnuOptionsDeleteToTrash->setChecked(p_.settings.DeleteToTrash);
    WriteFlagSetting("TRASH", p_.settings.DeleteToTrash);
}

void Arklist::SearchHiddenCommand() {
    p_.settings.SearchHidden = !menus_->mnuOptionsSearchHidden->isChecked();
    menus_->mnuOptionsSearchHidden->setChecked(p_.settings.SearchHidden);
    WriteFlagSetting("HIDDEN", p_.settings.SearchHidden);
}

}  // namespace window
