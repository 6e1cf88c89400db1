#include "arklist/engine/catalog_file.h"

#include <filesystem>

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
    // Saved under its own name (or through a symbolic link to it), the
    // temporary file is the catalog now and must not be deleted with the
    // search result. A hard link keeps the bytes under its own name.
    std::error_code ec, ec2;
    const auto temp = std::filesystem::weakly_canonical(p.TempCatalogPath, ec);
    const auto target = std::filesystem::weakly_canonical(p.CatalogFilePath, ec2);
    if (!ec && !ec2 && temp == target) {
        p.TempCatalogOpen = false;
        p.frontend->UpdateCaption();
        return true;
    }
    DiscardTempCatalog(p);
    return true;
}
