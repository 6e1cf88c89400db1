// Catalog files from outside the window: named on the command line, handed
// over by a second start, or dropped onto the window.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTimer>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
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
    OpenNamedCatalog(path);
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
