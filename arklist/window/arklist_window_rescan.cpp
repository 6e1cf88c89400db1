// Search -> Re-scan Catalog.
#include <algorithm>

#include "arklist/engine/catalog/program.h"
#include "arklist/export/export_error.h"
#include "arklist/library/library.h"
#include "arklist/library/rescan_catalog.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_files.h"

namespace window {

namespace {

std::string LibraryOf(const Program& p) {
    return LibraryTarget(p.settings.Library, p.values.AppDir);
}

}  // namespace

bool Arklist::OpenCatalogInLibrary() const {
    // An unsaved search is not the file the library knows.
    if (!p_.catalog.CatalogFileOpen || p_.catalog.TempCatalogOpen) return false;
    try {
        const std::string key = LibraryCatalogKey(p_.catalog.CatalogFilePath);
        const std::vector<LibraryEntry> entries = ListLibrary(LibraryOf(p_));
        return std::any_of(entries.begin(), entries.end(),
                           [&](const LibraryEntry& e) { return e.catalog == key; });
    } catch (const ExportError&) {
        // A library that cannot be read holds nothing to re-scan.
        return false;
    }
}

void Arklist::RescanCatalogCommand() {
    if (!OpenCatalogInLibrary()) return;
    std::string message;
    SetRecordCountText("None");
    const bool done = RescanCatalog(p_, LibraryOf(p_), p_.catalog.CatalogFilePath, false, message);
    UpdateCaption();
    if (done) files_->RememberCatalog(p_.catalog.CatalogFilePath);
    if (!message.empty())
        p_.services.boxes->MsgBox(
            message, done ? platform::mb::ICONINFORMATION : platform::mb::ICONEXCLAMATION,
            p_.values.AppTitle);
    // A quiet search told nothing of what it could not read.
    if (p_.settings.QuietSearch && !p_.catalog.Report.empty()) ScanReportCommand();
}

}  // namespace window
