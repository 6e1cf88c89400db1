// The three printing commands of the File menu.
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/gui/printer.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/print_catalog.h"
#include "arklist/window/printer_dialogs.h"

namespace window {

// Dereferences services_.printer unchecked, as do the two commands below, so it must be set before
// any of them runs.
void Arklist::PrintCommand() {
    UnderErrorReport([this] {
        // Either flag is enough: an unsaved search result prints without being saved first.
        if (p_.catalog.TempCatalogOpen || p_.catalog.CatalogFileOpen)
            PrintCatalog(p_, *services_.printer);
        else
            ::ReportNoInformation(p_);
    });
}

// Unlike PrintCommand, this and the font command run with no catalog open.
void Arklist::PrinterSetupCommand() {
    UnderErrorReport([this] { PrinterSetupDialog(p_, *services_.printer); });
}

void Arklist::PrinterFontCommand() {
    UnderErrorReport([this] { PrinterFontSetup(p_, *services_.printer); });
}

}  // namespace window
