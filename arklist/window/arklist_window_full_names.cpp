// The table of whole names (Options, Full Names). It stands where the paged
// list and its scroll bar stand; the scroll bar's value still names the
// selected element, so the Delete key, Find's Show and the sort commands
// work on the table as on the lines.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <cctype>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/full_names_model.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/tab_list_box.h"

namespace window {

void CatalogList::BuildFullNamesTable(QWidget* page) {
    fullNames_ = new FullNamesModel(p_, this);
    tblFullNames = new QTableView(page);
    tblFullNames->setObjectName("tblFullNames");
    tblFullNames->setModel(fullNames_);
    PrepareElementTable(tblFullNames, QAbstractItemView::SingleSelection);
    tblFullNames->setFocusPolicy(Qt::StrongFocus);
    QHeaderView* columns = tblFullNames->horizontalHeader();
    columns->setSectionsClickable(true);
    const int digit = tblFullNames->fontMetrics().horizontalAdvance('0');
    columns->resizeSection(static_cast<int>(FullNamesColumn::NAME), digit * 40);
    columns->resizeSection(static_cast<int>(FullNamesColumn::ARCHIVE), digit * 14);
    columns->resizeSection(static_cast<int>(FullNamesColumn::DATE), digit * 10);
    columns->resizeSection(static_cast<int>(FullNamesColumn::SIZE), digit * 12);
    connect(columns, &QHeaderView::sectionResized, this, [this] {
        if (!fittingNames_) namesSizedByUser_ = true;
    });
    columns->setStretchLastSection(false);
    tblFullNames->setVisible(false);
    tblFullNames->installEventFilter(this);
    tblFullNames->viewport()->installEventFilter(this);
    ShowSortColumn(tblFullNames, p_.settings.SortOption);

    connect(tblFullNames->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) FullNamesRowChanged(current.row());
            });
    connect(lstZipNamesvs, &QScrollBar::valueChanged, this, &CatalogList::FollowScrollValue);
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) {
        // The indicator stays with the order the catalog is in until the
        // sort command has run.
        ShowSortColumn(tblFullNames, p_.settings.SortOption);
        const int16_t k = SortOptionOfColumn(column);
        if (SortOrderOf(k) != nullptr) hooks_.sortBy(k);
    });
}

void CatalogList::FitNameColumn() {
    if (namesSizedByUser_ || tblFullNames->isHidden()) return;
    // Until the user sizes a column, the names take the room the window
    // gives the table beyond the other columns.
    QHeaderView* columns = tblFullNames->horizontalHeader();
    const int name = static_cast<int>(FullNamesColumn::NAME);
    int others = 0;
    for (int c = 0; c < FULL_NAMES_COLUMN_COUNT; ++c) {
        if (c != name) others += columns->sectionSize(c);
    }
    const int room = tblFullNames->viewport()->width() - others;
    const int least = tblFullNames->fontMetrics().horizontalAdvance('0') * 16;
    fittingNames_ = true;
    columns->resizeSection(name, std::max(room, least));
    fittingNames_ = false;
}

bool CatalogList::FullNamesShown() const { return !tblFullNames->isHidden(); }

void CatalogList::ShowListKind() {
    const bool catalogShown = !lstZipNames->isHidden() || FullNamesShown();
    if (!catalogShown || StoreEmpty()) return;
    const bool table = p_.settings.FullNames;
    lstZipNames->setVisible(!table);
    lstZipNamesvs->setVisible(!table &&
                              static_cast<int32_t>(p_.catalog.zrMBA.count) > linesPerPage_);
    if (!table) {
        const bool hadFocus = tblFullNames->hasFocus();
        tblFullNames->setVisible(false);
        if (hadFocus) lstZipNames->setFocus();
        return;
    }
    const bool selected = SelectedLine() >= 0;
    fullNames_->Reset();
    tblFullNames->setVisible(true);
    tblFullNames->raise();
    FitNameColumn();
    if (selected) FollowScrollValue(lstZipNamesvs->value());
    tblFullNames->setFocus();
}

void Arklist::FullNamesCommand() {
    p_.settings.FullNames = !menus_->mnuOptionsFullNames->isChecked();
    menus_->mnuOptionsFullNames->setChecked(p_.settings.FullNames);
    WriteFlagSetting("FULLNAMES", p_.settings.FullNames);
    list_->ShowListKind();
}

void CatalogList::FullNamesRowChanged(int row) {
    if (followingTable_ || StoreEmpty()) return;
    followingTable_ = true;
    // The focus makes a row current without selecting it; the pane shows
    // what is highlighted.
    tblFullNames->selectionModel()->select(
        fullNames_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lstZipNamesvs->setValue(row);
    if (SelectedLine() < 0) SelectLine(row - pageTop_);
    followingTable_ = false;
    ShowSelectedElement();
}

void CatalogList::FollowScrollValue(int value) {
    if (followingTable_ || !FullNamesShown()) return;
    followingTable_ = true;
    const QModelIndex index = fullNames_->index(value, 0);
    tblFullNames->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tblFullNames->scrollTo(index);
    followingTable_ = false;
    ShowSelectedElement();
}

void CatalogList::ShowSelectedElement() {
    // Without a data file there is nothing to show, and moving must not say so.
    if (!CatalogDataPath(p_).empty()) hooks_.choose();
}

int32_t CatalogList::FirstElementFrom(const SortOrder& order, const QByteArray& typed) {
    const auto count = static_cast<int32_t>(p_.catalog.zrMBA.count);
    const auto n = std::min<qsizetype>(typed.size(), sizeof(ElementRecord::elementName));
    const auto before = [&](int32_t k) {
        ElementRecord e{};
        CatalogGet(p_, e, k + 1);
        const char* field = e.*order.letterField;
        for (qsizetype i = 0; i < n; ++i) {
            const auto a =
                static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(field[i])));
            const auto b = static_cast<unsigned char>(typed[i]);
            if (a != b) return a < b;
        }
        return false;
    };
    // The store is kept in this field's order, so the place is found by halves.
    int32_t low = 0, high = count;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (before(mid)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return std::min(low, count - 1);
}

bool CatalogList::FullNamesKeyPress(QKeyEvent* key) {
    if (StoreEmpty()) return false;
    // Delete and Enter work on the highlighted row, the first when none is.
    const bool onRow =
        key->key() == Qt::Key_Delete || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (onRow && !tblFullNames->currentIndex().isValid()) FollowScrollValue(lstZipNamesvs->value());
    if (key->key() == Qt::Key_Delete) {
        hooks_.remove();
        return true;
    }
    // The table's own Home and End go along a row; here, as on the lines,
    // they go to the first and the last element.
    if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
        const int32_t target =
            key->key() == Qt::Key_Home ? 0 : static_cast<int32_t>(p_.catalog.zrMBA.count) - 1;
        SelectElement(target);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        hooks_.choose();
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || text.at(0).unicode() <= 31) return false;
    // The table's own search would read every row of the catalog for a
    // character the sort fields cannot hold; such a key does nothing.
    if (text.size() != 1 || text.at(0).unicode() >= 128) return true;
    const SortOrder* order = SortOrderOf(p_.settings.SortOption);
    if (order == nullptr || order->letterField == nullptr) return true;

    if (!typedClock_.isValid() || typedClock_.elapsed() > QApplication::keyboardInputInterval())
        typed_.clear();
    typedClock_.restart();
    typed_ += static_cast<char>(std::toupper(text.at(0).unicode()));

    const int32_t v =
        tblFullNames->currentIndex().isValid() ? tblFullNames->currentIndex().row() : -1;
    const int32_t max = static_cast<int32_t>(p_.catalog.zrMBA.count) - 1;
    // The same letter again steps through the elements that begin with it.
    const bool oneLetter = typed_.count(typed_.at(0)) == typed_.size();
    int32_t target = -1;
    if (oneLetter && v >= 0 && v < max) {
        ElementRecord next{};
        CatalogGet(p_, next, v + 2);
        const char first = (next.*order->letterField)[0];
        if (std::toupper(static_cast<unsigned char>(first)) == typed_.at(0)) target = v + 1;
    }
    if (target < 0) target = FirstElementFrom(*order, oneLetter ? typed_.left(1) : typed_);
    SelectElement(target);
    return true;
}

void CatalogList::SelectElement(int32_t element) {
    if (element == lstZipNamesvs->value()) {
        FollowScrollValue(element);
    } else {
        lstZipNamesvs->setValue(element);
    }
}

}  // namespace window
