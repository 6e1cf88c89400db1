#include "arklist/engine/catalog_file.h"

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/platform/binary_file.h"

void ReportNoInformation(Program& p) {
    p.boxes->MsgBox("No information to process, command canceled", platform::mb::ICONINFORMATION,
                    p.AppTitle);
}

void DiscardTempCatalog(Program& p) {
    if (!p.TempCatalogOpen) return;
    try {
        platform::DeleteFile(p.TempCatalogPath);
    } catch (const platform::RuntimeError&) {
        // Already gone or not ours to delete: the search result is dropped
        // either way.
    }
    p.TempCatalogOpen = false;
    p.frontend->UpdateCaption();
}

bool SaveCatalogFile(Program& p) {
    if (!p.TempCatalogOpen) {
        ReportNoInformation(p);
        return false;
    }
    // CopyFile writes the copy beside the target, flushes it and renames it
    // over the target only when it is whole, so a failure leaves the old
    // catalog file as it was.
    const bool copied = platform::TryUnderErrorPath(
        ProgramErrorPath(p), [&] { platform::CopyFile(p.TempCatalogPath, p.CatalogFilePath); });
    if (!copied) return false;
    DiscardTempCatalog(p);
    return true;
}
