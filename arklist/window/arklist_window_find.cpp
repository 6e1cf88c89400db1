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

FindWindowHolder::FindWindowHolder(Program& p, const WindowServices& services,
                                   std::function<void(uint64_t centralPos)> showInList)
    : p_(p), services_(services), showInList_(std::move(showInList)) {}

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
    if (findStale_) LoadFindCatalog();
    find_->ShowDuplicateContents(duplicateContents);
    find_->show();
    find_->raise();
    find_->activateWindow();
    find_->txtFilter->setFocus();
}

void FindWindowHolder::FindCatalogChanged() {
    findStale_ = true;
    if (find_ && find_->isVisible()) LoadFindCatalog();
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
    MemberTableReading how;
    how.page = p_.settings.CodePage;
    how.threads = FilterWorker::DefaultThreads();
    p_.services.pointer->SetMousePointer(platform::HOURGLASS);
    // A file that cannot be read fully asks as the load does; what was read
    // is shown, as the list shows the elements read before the defect.
    MemberTableRead read = ReadMemberTableOf(path, how, ProgramErrorPath(p_));
    p_.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
    find_->SetCatalog(std::make_shared<const MemberTable>(std::move(read.table)));
}

void Arklist::ShowElementAt(uint64_t centralPos) {
    UnderErrorReport([&] {
        // The list is paged: the element is found in the store by its
        // position, and the scroll bar's value moves the page to it.
        const auto count = static_cast<int32_t>(p_.catalog.zrMBA.count);
        int32_t found = 0;
        ElementRecord e{};
        p_.services.pointer->SetMousePointer(platform::HOURGLASS);
        for (int32_t r = 1; r <= count && found == 0; ++r) {
            CatalogGet(p_, e, r);
            if (e.centralPos >= 1 && static_cast<uint64_t>(e.centralPos) == centralPos) found = r;
        }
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
