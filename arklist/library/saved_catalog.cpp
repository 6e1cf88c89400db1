#include "arklist/library/saved_catalog.h"

#include "arklist/engine/catalog/program.h"
#include "arklist/export/export_error.h"
#include "arklist/library/library.h"
#include "arklist/platform/runtime_error.h"

bool AddSavedCatalogToLibrary(Program& p) {
    if (!p.settings.AddToLibrary) return false;
    std::string why;
    try {
        AddToLibrary(LibraryTarget(p.settings.Library, p.values.AppDir), p.catalog.CatalogFilePath,
                     &p.catalog.Volumes, p.settings.CodePage);
        return true;
    } catch (const ExportError& e) {
        why = e.what();
    } catch (const platform::RuntimeError& e) {
        why = e.what();
    }
    p.services.boxes->MsgBox("The catalog " + p.catalog.CatalogFilePath +
                                 " was saved, but the library could not take it:\n" + why,
                             platform::mb::ICONEXCLAMATION, p.values.AppTitle);
    return false;
}
