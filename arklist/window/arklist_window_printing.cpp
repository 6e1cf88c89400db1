// The three printing commands of the File menu.
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/gui/printer.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/print_catalog.h"
#include "arklist/window/printer_dialogs.h"

namespace window {

namespace {

platform::Printer& PrinterOf(const WindowServices& services) {
    static platform::SystemPrinter systemPrinter;
    return services.printer != nullptr ? *services.printer : systemPrinter;
}

}  // namespace

void Arklist::PrintCommand() {
    UnderErrorReport([this] {
        if (p_.catalog.TempCatalogOpen || p_.catalog.CatalogFileOpen)
            PrintCatalog(p_, PrinterOf(services_));
        else
            ::ReportNoInformation(p_);
    });
}

void Arklist::PrinterSetupCommand() {
    UnderErrorReport([this] { PrinterSetupDialog(p_, PrinterOf(services_)); });
}

void Arklist::PrinterFontCommand() {
    UnderErrorReport([this] { PrinterFontSetup(p_, PrinterOf(services_)); });
}

}  // namespace window
