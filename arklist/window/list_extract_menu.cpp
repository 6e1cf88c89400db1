/*
 * Offers Extract and Open for the one element selected in a list, by making a member table of that
 * element alone, the form ExtractActions works on. The actions call back for their rows; the
 * callback has TakeSelected read the element's record and details again and rebuild table_, with
 * have_ telling whether that worked. The table handed out is the menu's own, so it holds only
 * until the next call.
 */
#include "arklist/window/list_extract_menu.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QWidget>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/platform/error_path.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/extract_actions.h"
#include "arklist/window/tab_list_box.h"

namespace window {

ListExtractMenu::ListExtractMenu(QWidget& list, Program& p, UrlOpener& urls,
                                 std::function<std::optional<ElementRecord>()> selected)
    : QObject(&list), p_(p), selected_(std::move(selected)) {
    actions = new ExtractActions(list, *p.services.boxes, urls, [this] {
        // The element is read when an action runs or the menu opens, so
        // that it is the one selected then.
        TakeSelected();
        // The element is the table's only member, hence row 0; with nothing to take, there is
        // neither table nor row.
        return std::pair{have_ ? &table_ : nullptr,
                         have_ ? std::vector<uint32_t>{0} : std::vector<uint32_t>{}};
    });
    AddTo(list);
}

void ListExtractMenu::AddTo(QWidget& list) {
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&list, &QWidget::customContextMenuRequested, this, [this, &list](QPoint at) {
        // Done before the menu is shown, so that its items fit the element selected at this
        // moment.
        actions->Enable();
        QMenu menu(&list);
        menu.addAction(actions->actExtract);
        menu.addAction(actions->actOpen);
        menu.exec(list.mapToGlobal(at));
    });
}

void ListExtractMenu::TakeSelected() {
    // Cleared first, so that each early return below leaves nothing to extract, not the element
    // taken before.
    have_ = false;
    const std::optional<ElementRecord> element = selected_();
    if (!element) return;
    ElementInfo info;
    try {
        ElementInfoReader reader(p_);
        if (!reader.Read(*element, info, p_.settings.CodePage)) return;
    } catch (const platform::GaveUp&) {
        return;
    }
    MemberTableBuilder b(true);
    const uint32_t archive = b.AddArchive(info.zipFile, info.archiveBytes);
    MemberFields fields;
    fields.size = info.uncompressed;
    fields.crc32 = info.crc32;
    // The table knows a CRC-32 that is not the data's by its AES form
    // (AE-2), which is all that matters here.
    if (!info.crcKnown) {
        fields.method = 99;
        fields.aes = AesField{2, 3, 0};
    }
    b.AddMember(archive, info.fullName, fields, "", info.nameBytes);
    table_ = b.Build();
    have_ = true;
}

ListExtractMenu* AddListExtractMenu(Program& p, UrlOpener& urls, CatalogList& list) {
    auto* menu = new ListExtractMenu(*list.lstZipNames, p, urls,
                                     [&p, &list]() -> std::optional<ElementRecord> {
                                         if (list.StoreEmpty()) return std::nullopt;
                                         ElementRecord e{};
                                         // CatalogGet counts records from 1 and the list from 0:
                                         // element 0 is record 1.
                                         CatalogGet(p, e, list.SelectedElement() + 1);
                                         return e;
                                     });
    menu->AddTo(*list.tblFullNames);
    return menu;
}

}  // namespace window
