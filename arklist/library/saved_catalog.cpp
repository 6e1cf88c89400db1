/*
 * Adds a just saved catalog to the library if the setting asks for it, and turns a failure into a
 * message box.
 */
#include "arklist/library/saved_catalog.h"

#include "arklist/engine/catalog/program.h"
#include "arklist/export/export_error.h"
#include "arklist/library/library.h"
#include "arklist/platform/runtime_error.h"

bool AddSavedCatalogToLibrary(Program& p, const LibraryAddRunner& run) {
    if (!p.settings.AddToLibrary) return false;
    std::string why;
    bool added = false;
    const auto add = [&] {
        // Exceptions are caught inside the work because `run` may execute it on another thread.
        // `why` and `added` are captured by reference, so `run` must not return before the work is
        // done.
        try {
            AddToLibrary(LibraryTarget(p.settings.Library, p.values.AppDir),
                         p.catalog.CatalogFilePath, &p.catalog.Volumes, p.settings.CodePage);
            added = true;
        } catch (const ExportError& e) {
            why = e.what();
        } catch (const platform::RuntimeError& e) {
            why = e.what();
        }
    };
    if (run) {
        run(add);
    } else {
        add();
    }
    if (added) return true;
    p.services.boxes->MsgBox("The catalog " + p.catalog.CatalogFilePath +
                                 " was saved, but the library could not take it:\n" + why,
                             platform::mb::ICONEXCLAMATION, p.values.AppTitle);
    return false;
}
