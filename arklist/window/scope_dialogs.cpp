/*
 * Runs each dialog as a local object that ends with the call, and hands the catalog choices to the
 * engine.
 */
#include "arklist/window/scope_dialogs.h"

#include "arklist/engine/catalog/catalog_dialogs.h"
#include "arklist/window/about.h"
#include "arklist/window/dir_dialog.h"
#include "arklist/window/drv_dialog.h"

namespace window {

bool QtScopeDialogs::ChooseStartDirectory(Program& p, QWidget* owner) {
    DirectoryInfo dialog(p, owner);
    return dialog.Run();
}

bool QtScopeDialogs::ChooseDrives(Program& p, QWidget* owner, std::string& selectedText) {
    DriveSel dialog(p, owner);
    // On cancel selectedText keeps what the caller had in it.
    if (!dialog.Run()) return false;
    selectedText = dialog.SelectedDrivesText();
    return true;
}

void QtScopeDialogs::ShowAbout(Program& p, QWidget* owner) {
    About box(p, nullptr, owner);
    box.exec();
}

// The leading :: is needed: without it the method would call itself.
int16_t LibraryCatalogDialogs::ChooseCatalogToOpen(Program& p) { return ::ChooseCatalogToOpen(p); }

int16_t LibraryCatalogDialogs::ChooseCatalogToSave(Program& p) { return ::ChooseCatalogToSave(p); }

}  // namespace window
