// The Search menu's Find Elements and Duplicate Contents: the Find window,
// the catalog read into it, and the way back from one of its members to
// the element in the list.
#include <QLineEdit>
#include <QScrollBar>

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/find/filter_worker.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/find_window.h"
#include "arklist/window/find_window_holder.h"
#include "arklist/window/tab_list_box.h"

namespace window {

namespace mb = platform::mb;

FindWindowHolder::FindWindowHolder(
    Program& p, const WindowServices& services, std::function<void(uint64_t centralPos)> showInList,
    std::function<void(const std::function<void()>&)> underErrorReport)
    : p_(p),
      services_(services),
      showInList_(std::move(showInList)),
      underErrorReport_(std::move(underErrorReport)) {}

FindWindowHolder::~FindWindowHolder() { delete find_; }

FindWindow* FindWindowHolder::Window() const { return find_.data(); }

FindWindow* Arklist::FindElements() const { return finder_->Window(); }

void Arklist::FindElementsCommand() { finder_->ShowFindWindow(false); }

void Arklist::DuplicateContentsCommand() { finder_->ShowFindWindow(true); }

void FindWindowHolder::ShowFindWindow(bool duplicateContents) {
    if (!p_.catalog.TempCatalogOpen && !p_.catalog.CatalogFileOpen) {
        p_.services.boxes->MsgBox("No Catalog file is open", mb::ICONEXCLAMATION,
                                  p_.values.AppTitle);
        return;
    }
    if (!find_) {
        find_ = new FindWindow(*p_.services.boxes, *services_.urls);
        QObject::connect(find_.data(), &FindWindow::ShowInList, find_.data(),
                         [this](uint64_t centralPos) { showInList_(centralPos); });
    }
    // A read called off is made again.
    if (findStale_ || (!find_->Catalog() && !find_->Loading())) LoadFindCatalog();
    find_->ShowDuplicateContents(duplicateContents);
    find_->show();
    find_->raise();
    find_->activateWindow();
    find_->txtFilter->setFocus();
}

void FindWindowHolder::FindCatalogChanged() {
    findStale_ = true;
    if (find_ && find_->isVisible()) {
        LoadFindCatalog();
    } else if (find_) {
        // Read again when the window shows.
        find_->CancelLoad();
    }
}

void FindWindowHolder::SetEnabled(bool enabled) {
    if (find_) find_->setEnabled(enabled);
}

void FindWindowHolder::LoadFindCatalog() {
    findStale_ = false;
    const std::string path = CatalogDataPath(p_);
    if (path.empty()) {
        find_->SetCatalog(nullptr);
        return;
    }
    const platform::CodePage page = p_.settings.CodePage;
    const uint64_t dataChanges = p_.catalog.DataChanges;
    if (auto kept = p_.catalog.Members.Find(path, dataChanges, page)) {
        find_->SetCatalog(std::move(kept));
        return;
    }
    FindCatalogLoad load;
    load.path = path;
    load.how.page = page;
    load.how.threads = FilterWorker::DefaultThreads();
    load.keep = [this, path, dataChanges, page](const std::shared_ptr<const MemberTable>& table) {
        p_.catalog.Members.Keep(path, dataChanges, page, table);
    };
    // A file that cannot be read fully asks as the load does; what was read
    // is shown, as the list shows the elements read before the defect.
    // It runs from the event loop, so it reports an error raised again
    // as a command does.
    load.readAsking = [this, page, threads = load.how.threads] {
        std::shared_ptr<const MemberTable> table;
        underErrorReport_([&] {
            p_.services.pointer->SetMousePointer(platform::HOURGLASS);
            table = CatalogMemberTable(p_, page, threads);
            p_.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
        });
        return table;
    };
    find_->LoadCatalog(std::move(load));
}

void Arklist::ShowElementAt(uint64_t centralPos) {
    UnderErrorReport([&] {
        // The list is paged: the element is found in the store by its
        // position, and the scroll bar's value moves the page to it.
        p_.services.pointer->SetMousePointer(platform::HOURGLASS);
        const int32_t found = p_.catalog.Positions.RecordOf(p_, centralPos);
        p_.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
        if (found == 0) {
            p_.services.boxes->MsgBox(
                p_.catalog.DupsShown
                    ? "This element is not in the list: the list holds the duplicate element "
                      "names only. reLoad Catalog File shows every element again."
                    : "This element is not in the list.",
                mb::ICONEXCLAMATION, "");
            return;
        }
        if (list_->SelectedLine() < 0) list_->SelectLine(0);
        list_->lstZipNamesvs->setValue(found - 1);
        ListDblClick();
        raise();
        activateWindow();
        list_->lstZipNames->setFocus();
    });
}

}  // namespace window
