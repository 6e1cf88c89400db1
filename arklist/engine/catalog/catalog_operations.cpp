/*
 * Each function is a short sequence of state changes, front-end updates and one call into the
 * build, save or store routines; a chosen path and the open flag are set before the caption is
 * updated and before the file is read or written.
 */
#include "arklist/engine/catalog/catalog_operations.h"

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"

ZipReadResult OpenCatalogFile(Program& p, const std::string& path) {
    p.catalog.CatalogFilePath = path;
    p.catalog.CatalogFileOpen = true;
    DiscardTempCatalog(p);
    p.catalog.DupsShown = false;
    p.catalog.Volumes.Clear();
    p.catalog.Report.CatalogOpened();
    p.services.frontend->UpdateCaption();
    // Shown before the read, so the count of the previous catalog does not stand while the new one
    // loads.
    p.services.frontend->SetRecordCountText("None");
    return BuildCatalog(p);
}

void SearchDisks(Program& p, const SearchJob& search) {
    BuildCatalog(p, search);
    p.services.frontend->UpdateCaption();
}

bool SaveCatalogFileAs(Program& p, const std::string& path) {
    p.catalog.CatalogFilePath = path;
    p.catalog.CatalogFileOpen = true;
    p.services.frontend->UpdateCaption();
    return SaveCatalogFile(p);
}

void CloseCatalog(Program& p) {
    DiscardTempCatalog(p);
    FreeStores(p);
}
