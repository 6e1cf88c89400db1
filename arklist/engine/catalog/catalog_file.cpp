#include "arklist/engine/catalog/catalog_file.h"

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/binary_file.h"

void ReportNoInformation(Program& p) {
    p.services.boxes->MsgBox("No information to process, command canceled",
                             platform::mb::ICONINFORMATION, p.values.AppTitle);
}

void DeleteTempCatalogFile(const Program& p) {
    try {
        platform::DeleteFile(p.catalog.TempCatalogPath);
    } catch (const platform::RuntimeError&) {
        // Never made, already gone or not ours to delete: the search result
        // is dropped either way.
    }
}

void DiscardTempCatalog(Program& p) {
    if (!p.catalog.TempCatalogOpen) return;
    DeleteTempCatalogFile(p);
    p.catalog.TempCatalogOpen = false;
    p.services.frontend->UpdateCaption();
}

bool SaveCatalogFile(Program& p) {
    if (!p.catalog.TempCatalogOpen) {
        ReportNoInformation(p);
        return false;
    }
    // CopyFile writes the copy beside the target, flushes it and renames it
    // over the target only when it is whole, so a failure leaves the old
    // catalog file as it was.
    const bool copied = platform::TryUnderErrorPath(ProgramErrorPath(p), [&] {
        platform::CopyFile(p.catalog.TempCatalogPath, p.catalog.CatalogFilePath);
    });
    if (!copied) return false;
    ++p.catalog.DataChanges;
    // Saved under its own name (or through a symbolic link to it), the
    // temporary file is the catalog now and must not be deleted with the
    // search result. A hard link keeps the bytes under its own name.
    if (platform::SamePath(p.catalog.TempCatalogPath, p.catalog.CatalogFilePath)) {
        p.catalog.TempCatalogOpen = false;
        p.services.frontend->UpdateCaption();
        return true;
    }
    DiscardTempCatalog(p);
    return true;
}
