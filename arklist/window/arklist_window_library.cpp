// Search, Library: the Library window, and the way back from a member of
// Find in Library to its element in its own catalog.
#include "arklist/engine/catalog/active_catalog.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/find/filter_worker.h"
#include "arklist/library/library.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/library_window.h"

namespace window {

namespace mb = platform::mb;

LibraryWindow* Arklist::LibraryShown() const { return libraryWindow_.data(); }

void Arklist::LibraryCommand() {
    if (!libraryWindow_) {
        libraryWindow_ = new LibraryWindow(LibraryTarget(p_.settings.Library, p_.values.AppDir),
                                           *p_.services.boxes, *services_.urls, this);
        connect(libraryWindow_.data(), &LibraryWindow::OpenCatalog, this,
                [this](const QString& path) { OpenHandedCatalog(path.toStdString()); });
        // The catalog is opened first, so that the re-scan is the one of
        // Search, Re-scan Catalog, with its questions and its report.
        connect(libraryWindow_.data(), &LibraryWindow::RescanCatalog, this,
                [this](const QString& path) {
                    const std::string catalog = path.toStdString();
                    if (p_.catalog.CatalogFilePath != catalog || !p_.catalog.CatalogFileOpen)
                        OpenHandedCatalog(catalog);
                    if (p_.catalog.CatalogFilePath != catalog || !p_.catalog.CatalogFileOpen)
                        return;
                    RescanCatalogCommand();
                    if (libraryWindow_) libraryWindow_->Refresh();
                });
        connect(libraryWindow_.data(), &LibraryWindow::ShowInCatalog, this,
                [this](const QString& catalog, uint64_t place, const QString& name) {
                    ShowLibraryMember(catalog.toStdString(), place, name.toStdString());
                });
    } else {
        libraryWindow_->Refresh();
    }
    libraryWindow_->show();
    libraryWindow_->raise();
    libraryWindow_->activateWindow();
}

void Arklist::ShowLibraryMember(const std::string& catalog, uint64_t place,
                                const std::string& name) {
    // The stores may be rebuilt meanwhile: the windows that ask are off
    // then, and a request that comes all the same is dropped.
    if (BusyForHandedCatalog()) return;
    if (p_.catalog.CatalogFilePath != catalog || !p_.catalog.CatalogFileOpen) {
        OpenHandedCatalog(catalog);
        // Declined, not a catalog, or waiting for the window to be free.
        if (p_.catalog.CatalogFilePath != catalog || !p_.catalog.CatalogFileOpen) return;
    }
    std::shared_ptr<const MemberTable> members;
    UnderErrorReport([&] {
        members = CatalogMemberTable(p_, p_.settings.CodePage, FilterWorker::DefaultThreads());
    });
    // The library names a member by its place in the catalog as it was
    // added; a catalog file rewritten since may hold another one there.
    if (!members || place == 0 || place > members->Size() || members->Name(place - 1) != name) {
        p_.services.boxes->MsgBox(
            "The catalog file changed since it was added to the library: this element is not "
            "where the library has it. Adding the catalog again updates the library.",
            mb::ICONEXCLAMATION, "");
        return;
    }
    ShowElementAt(members->CatalogPosOf(static_cast<uint32_t>(place - 1)));
}

}  // namespace window
