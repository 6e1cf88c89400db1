// Catalog files from outside the window: named on the command line, handed
// over by a second start, or dropped onto the window.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTimer>

#include "arklist/engine/catalog_operations.h"
#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/engine/zip_reader.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/dropped_catalog.h"

namespace window {

namespace mb = platform::mb;

namespace {

// How often a waiting catalog looks whether the window is free.
constexpr int kWaitingRetryMs = 250;

}  // namespace

bool Arklist::BusyForHandedCatalog() const {
    return commandsRunning_ > 0 || QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

void Arklist::OpenHandedCatalog(const std::string& path) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    const bool alreadyWaiting = !waitingCatalog_.empty();
    waitingCatalog_ = path;
    if (!alreadyWaiting) OpenWaitingCatalog();
}

void Arklist::OpenWaitingCatalog() {
    if (waitingCatalog_.empty()) return;
    if (BusyForHandedCatalog()) {
        QTimer::singleShot(kWaitingRetryMs, this, [this] { OpenWaitingCatalog(); });
        return;
    }
    const std::string path = std::move(waitingCatalog_);
    waitingCatalog_.clear();
    UnderErrorReport([this, &path] { OpenHandedCatalogNow(path); });
}

void Arklist::OpenHandedCatalogNow(const std::string& path) {
    // The open dialog lets only an existing file through; this is its check.
    if (!FileExists(path)) {
        p_.services.boxes->MsgBox("The catalog file " + path + " does not exist.",
                                  mb::ICONEXCLAMATION, "");
        return;
    }
    // Anything may be handed over or dropped; a file that is not a catalog
    // at all must not cost the catalog that is open.
    if (!BeginsAsCatalog(p_, path)) return;
    // Open Catalog drops an unsaved search result without a question, as
    // the user has just chosen another file in its dialog; a file that
    // comes from outside was not chosen here, so the window asks first.
    if (p_.catalog.TempCatalogOpen &&
        p_.services.boxes->MsgBox("Catalog has changed. Do you really want to open " + path,
                                  mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, "") != mb::IDYES)
        return;
    // The next catalog dialog starts where this file lies, as after the
    // dialog that chose it.
    const std::string name = FileNameOf(path);
    std::string dir = path.substr(0, path.size() - name.size());
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    p_.dialogs.DialogDir = dir;
    OpenCatalogFile(p_, path);
}

void Arklist::dragEnterEvent(QDragEnterEvent* event) {
    if (commandsRunning_ == 0 && !DroppedCatalog(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Arklist::dragMoveEvent(QDragMoveEvent* event) {
    if (commandsRunning_ == 0 && !DroppedCatalog(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Arklist::dropEvent(QDropEvent* event) {
    const std::string path = DroppedCatalog(event->mimeData());
    if (path.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has ended: the drag's source waits for it meanwhile.
    QTimer::singleShot(0, this, [this, path] { OpenHandedCatalog(path); });
}

}  // namespace window
