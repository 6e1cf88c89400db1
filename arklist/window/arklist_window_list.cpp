// The paged catalog list: the list box never holds more than LinesPerPage
// lines; the scroll bar spans the whole catalog and its value is the
// selected element (0-based). Every movement goes through the scroll bar's
// value, and its change handler shifts or rebuilds the page.
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <cctype>
#include <cmath>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/platform/gui/widget_handles.h"
#include "arklist/platform/window_handles.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/element_pane.h"
#include "arklist/window/find_window_holder.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/shown_text.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/twips.h"

namespace window {

// Keeps one page of catalog lines in step with a scroll bar that spans the whole store. Keys and
// clicks set the bar's value, and ScrollChange then shifts or rebuilds the page so that pageTop_
// plus the selected line equals that value. While the page is being changed listSyncEnabled_ is
// off, so that ListClick doesn't write a half-built position back to the bar. Elements count from
// 0 here, but CatalogGet counts records from 1. A load calls HideList, changes the store and ends
// with FillFirstPage.
void Arklist::PrepareCatalogList() {
    list_->Prepare();
    pane_->frmZipElement->setVisible(false);
}

void CatalogList::Prepare() {
    FitPageToList();
    lstZipNamesvs->setSingleStep(1);
    lstZipNamesvs->setVisible(false);
    lstZipNames->setVisible(false);
}

void CatalogList::FitPageToList() {
    const int listHeight = lstZipNames->height();
    const int textHeight = lstZipNames->fontMetrics().height();
    // The page is rebuilt only when the number of lines changes. A resize by a few pixels just
    // spaces the same lines anew.
    const int before = linesPerPage_;
    // Rounded and not cut off: a height of 158 with a text height of 15 is 10.53 and gives 11
    // lines. With a frame of 2 pixels these share 154 and are 14 high each.
    linesPerPage_ = static_cast<int>(std::lround(static_cast<double>(listHeight) / textHeight));
    // A list lower than half a line would give 0, and with it a page that shows nothing and a bar
    // whose step doesn't move.
    if (linesPerPage_ < 1) linesPerPage_ = 1;
    // Every line of a page must be on screen, so the lines share the inner height.
    const int inner = listHeight - 2 * lstZipNames->frameWidth();
    lstZipNames->SetPageHeight(linesPerPage_, inner);

    lstZipNamesvs->resize(lstZipNamesvs->width(), listHeight);
    lstZipNamesvs->setPageStep(linesPerPage_);
    // While a load runs the list is hidden and the store changing; the
    // load's FillFirstPage fills the new page.
    if (linesPerPage_ != before && (!lstZipNames->isHidden() || FullNamesShown()) && !StoreEmpty())
        RefillPage();
}

// The selected element stays selected, and stays where it was on the page
// while it fits there; the page is full whenever the catalog can fill it.
void CatalogList::RefillPage() {
    const int32_t count = static_cast<int32_t>(p_.catalog.zrMBA.count);
    const int32_t page = linesPerPage_;
    // Asked before the list is cleared, because clearing it drops the selection.
    const bool selected = SelectedLine() >= 0;
    const int32_t v = lstZipNamesvs->value();
    int32_t top = pageTop_;
    if (v - top >= page) top = v - page + 1;
    if (v < top) top = v;
    // The smaller value keeps the page full at the catalog's end, and the selection stays on it
    // because it can't lie beyond the last element. For 5 elements on 11 lines the difference is
    // -6, which the outer limit raises to 0.
    top = std::max<int32_t>(0, std::min(top, count - page));

    // Clearing and selecting change the list's selection; with the flag off, ListClick ignores
    // that and the bar keeps its value.
    listSyncEnabled_ = false;
    lstZipNames->clear();
    for (int32_t k = top; k < top + page && k < count; ++k) AppendLine(k);
    pageTop_ = top;
    if (selected) SelectLine(v - top);
    listSyncEnabled_ = true;
    lstZipNamesvs->setVisible(count > page && !FullNamesShown());
}

bool CatalogList::StoreEmpty() const { return p_.catalog.zrMBA.count == 0; }

int CatalogList::SelectedLine() const {
    // Asks for the selected lines and not the current row, since a list can have a current row
    // without a selection. -1 means none.
    const QList<QListWidgetItem*> selected = lstZipNames->selectedItems();
    return selected.isEmpty() ? -1 : lstZipNames->row(selected.first());
}

void CatalogList::SelectLine(int line) {
    lstZipNames->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
}

QString CatalogList::LineText(int32_t element) {
    ElementRecord e{};
    CatalogGet(p_, e, element + 1);
    // Opens the catalog data file only for a size the record does not hold.
    ElementInfoReader sizes(p_);
    return QString::fromStdString(
        ListLine(e, p_.settings.CodePage, [&](const ElementRecord& r) { return sizes.Size(r); }));
}

void CatalogList::AppendLine(int32_t element) { lstZipNames->addItem(LineText(element)); }

void Arklist::HideList() {
    // Only a load hides the list from the engine: what the Find window
    // shows is read again once the load has filled the list.
    finder_->MarkStale();
    HideListControls();
}

void Arklist::HideListControls() {
    list_->Hide();
    pane_->frmZipElement->setVisible(false);
}

void CatalogList::Hide() {
    lstZipNames->setVisible(false);
    lstZipNamesvs->setVisible(false);
    tblFullNames->setVisible(false);
}

// The Find window is read again only after the list is filled, and only if HideList marked it as
// stale. FillFirstPageOfList alone leaves it as it is.
void Arklist::FillFirstPage() {
    FillFirstPageOfList();
    if (finder_->Stale()) finder_->FindCatalogChanged();
}

void Arklist::FillFirstPageOfList() {
    HideListControls();
    list_->ClearPage();
    ClearElementInfo();
    // With an empty store the list, the bar and the pane stay hidden, as they were made above.
    if (!list_->FillFirstPage()) return;
    pane_->frmZipElement->setVisible(true);
    list_->lstZipNames->setFocus();
    list_->ShowListKind();
}

void CatalogList::ClearPage() {
    pageTop_ = 0;
    listSyncEnabled_ = false;
    lstZipNames->clear();
    listSyncEnabled_ = true;
}

bool CatalogList::FillFirstPage() {
    if (StoreEmpty()) return false;

    const int32_t count = static_cast<int32_t>(p_.catalog.zrMBA.count);
    p_.services.pointer->SetMousePointer(platform::HOURGLASS);
    const int32_t n = std::min<int32_t>(linesPerPage_, count);
    for (int32_t i = 0; i < n; ++i) AppendLine(i);
    p_.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);

    // No line is selected yet: the new range must not run the change handler.
    {
        const QSignalBlocker block(lstZipNamesvs);
        lstZipNamesvs->setMinimum(0);
        lstZipNamesvs->setMaximum(count - 1);
        // Element 0 is the bar's value now, but no line is selected. ScrollChange, ListKeyDown and
        // SelectedElement select the first line when they are needed.
        lstZipNamesvs->setValue(0);
    }
    lstZipNamesvs->setVisible(count > linesPerPage_);
    lstZipNames->setVisible(true);
    return true;
}

void CatalogList::ShowLinesAgain() {
    // Only the texts are replaced, so the page, the selection and the bar stay as they are.
    for (int line = 0; line < lstZipNames->count(); ++line)
        lstZipNames->item(line)->setText(LineText(pageTop_ + line));
}

void CatalogList::ScrollChange(int value) {
    if (StoreEmpty()) return;
    const int32_t v = value;
    const int32_t page = lstZipNamesvs->pageStep();
    const int32_t top = pageTop_;
    const int32_t max = lstZipNamesvs->maximum();

    listSyncEnabled_ = false;
    // The position is compared with a selected line, so without one the first line counts as
    // selected.
    if (SelectedLine() < 0) SelectLine(0);
    // The usual end of a click: the line is selected already, and ListClick has only brought the
    // bar's value up to it.
    if (v == top + SelectedLine()) {
        listSyncEnabled_ = true;
        return;
    }

    // More than one line outside the page: the page is built anew. One line above or below is
    // handled by the cheaper shift further down.
    if (v < top - 1 || v > top + page) {
        const bool upward = v < top;
        lstZipNames->clear();
        int32_t s;
        if (v < page) {
            s = -v;
        } else if (upward) {
            s = 0;
        } else {
            s = -(page - 1);
        }
        for (int32_t k = s; k <= s + page - 1; ++k) {
            if (v + k > max) break;
            AppendLine(v + k);
        }
        pageTop_ = v + s;
        SelectLine(v - pageTop_);
    } else if (v == top - 1) {
        const QString line = LineText(v);
        // takeItem hands the item over to the caller, so it has to be deleted here. Dropping one
        // line for each one added keeps the page at its length.
        delete lstZipNames->takeItem(lstZipNames->count() - 1);
        lstZipNames->insertItem(0, line);
        pageTop_ = v;
        SelectLine(0);
    } else if (v == top + page) {
        const QString line = LineText(top + page);
        delete lstZipNames->takeItem(0);
        lstZipNames->addItem(line);
        const int last = lstZipNames->count() - 1;
        SelectLine(last);
        pageTop_ = v - last;
    } else {
        SelectLine(v - top);
    }
    listSyncEnabled_ = true;
}

void CatalogList::ListClick() {
    if (StoreEmpty() || !listSyncEnabled_) return;
    const int line = SelectedLine();
    if (line < 0) return;
    // Runs ScrollChange, which finds this line selected already and leaves the page alone.
    lstZipNamesvs->setValue(pageTop_ + line);
}

void Arklist::ListDblClick() {
    if (list_->StoreEmpty() || list_->lstZipNames->count() == 0) return;
    const int32_t element = list_->SelectedElement();
    CatalogGet(p_, zr_, element + 1);
    UnderErrorReport([this] { ShowElementInfo(); });
}

int32_t CatalogList::SelectedElement() {
    // Selecting the first line here also means that the sum below never starts from -1.
    if (SelectedLine() < 0) SelectLine(0);
    // The table's row is the element; the hidden page only follows it.
    return FullNamesShown() ? lstZipNamesvs->value() : pageTop_ + SelectedLine();
}

// True means that the key is used up, and the event filter then keeps it from the list box, whose
// own movement would bypass the bar. That holds for an empty store as well.
bool CatalogList::ListKeyDown(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Delete:
            break;
        default:
            return false;
    }
    if (StoreEmpty()) return true;
    if (SelectedLine() < 0) SelectLine(0);

    QScrollBar* vs = lstZipNamesvs;
    const int v = vs->value();
    const int min = vs->minimum();
    const int max = vs->maximum();
    const int large = vs->pageStep();
    switch (key) {
        case Qt::Key_Up:
            if (v > min) vs->setValue(v - 1);
            break;
        case Qt::Key_Down:
            if (v < max) vs->setValue(v + 1);
            break;
        case Qt::Key_Home:
            vs->setValue(min);
            break;
        case Qt::Key_End:
            vs->setValue(max);
            break;
        case Qt::Key_PageUp:
            // Pages overlap by one line: with a step of 11, element 20 goes to 10, and from 10 the
            // start is within reach, so it goes to 0.
            vs->setValue(v - large <= min ? min : v - (large - 1));
            break;
        case Qt::Key_PageDown:
            // From 0 the next value is 10, the last line of the first page; then 20, which becomes
            // the last line of a page starting at 10. Near the end, 190 of at most 199 goes
            // straight to 199.
            vs->setValue(v + large >= max ? max : v + (large - 1));
            break;
        case Qt::Key_Delete:
            hooks_.remove();
            break;
    }
    return true;
}

char CatalogList::KeyLetter(const SortOrder& order, int32_t element) {
    ElementRecord e{};
    CatalogGet(p_, e, element + 1);
    // The sort order names the record's field whose first character counts. The order must have
    // such a field; ListKeyPress checks that before it asks for a letter.
    const char first = (e.*order.letterField)[0];
    // The cast matters for characters above 127: toupper is undefined for negative values other
    // than EOF.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
}

bool CatalogList::ListKeyPress(int c) {
    if (StoreEmpty()) return false;
    if (SelectedLine() < 0) SelectLine(0);
    if (c == 13) {
        hooks_.choose();
        return true;
    }
    // Control characters and everything outside ASCII go back to the caller as not used.
    if (c <= 31 || c >= 128) return false;
    const SortOrder* order = SortOrderOf(p_.settings.SortOption);
    // The key is used up even though nothing moves, when the sort order has no letter to look for.
    if (order == nullptr || order->letterField == nullptr) return true;

    QScrollBar* vs = lstZipNamesvs;
    const auto ch = static_cast<unsigned char>(std::toupper(c));
    const int v = vs->value();
    const int max = vs->maximum();
    const auto letter = [this, order](int32_t k) {
        return static_cast<unsigned char>(KeyLetter(*order, k));
    };
    // Pressing the same letter again walks through its elements. After the last one the search
    // below starts over: with A, B, B, C, the key B goes from 1 to 2 and then back to 1.
    if (v < max && letter(v + 1) == ch) {
        vs->setValue(v + 1);
        return true;
    }
    // This and the next two steps count on first letters that rise through the catalog. The two
    // ends are tried first, as they need no search.
    if (ch < letter(0)) {
        vs->setValue(0);
        return true;
    }
    if (ch > letter(max)) {
        vs->setValue(max);
        return true;
    }
    p_.services.pointer->SetMousePointer(platform::HOURGLASS);
    for (int32_t k = 0; k <= max; ++k) {
        // Stops at the first letter that isn't smaller, so a missing letter leads to the next one
        // present: with A, C, D, the key B selects C. The check against the last letter guarantees
        // a hit.
        if (ch <= letter(k)) {
            vs->setValue(k);
            break;
        }
    }
    p_.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
    return true;
}

namespace {

// Only input is held back while the window is busy. Painting, resizing and the rest must get
// through, or the list would not be drawn during a re-sort.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool Arklist::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Resize) {
        PageResized();
        // False lets the page handle its own resize as well; the filter only listens.
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CatalogList::eventFilter(QObject* watched, QEvent* event) {
    const bool onList = watched == lstZipNames;
    const bool onBar = watched == lstZipNamesvs;
    const bool onTable = watched == tblFullNames || watched == tblFullNames->viewport();
    // Without a return: the column is fitted, and the table still gets the event.
    if (watched == tblFullNames->viewport() && event->type() == QEvent::Resize) FitNameColumn();
    if (onTable && hooks_.busy() && IsInput(event->type())) return true;
    if (watched == tblFullNames && event->type() == QEvent::KeyPress &&
        FullNamesKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    // While a re-sort runs the list shows the store it is rebuilding, and
    // its keys (Delete among them) would reach that store: until the menus
    // are idle again, only Stop is taken.
    if ((onList || onBar || watched == lstZipNames->viewport()) && hooks_.busy() &&
        IsInput(event->type()))
        return true;
    if ((onList || onBar) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The moving keys and Delete count only on the list. The bar keeps its own arrow keys, but
        // letters and Return work from both.
        if (onList && ListKeyDown(key->key())) return true;
        const QString text = key->text();
        // Keys without a character, such as Shift or the function keys, have an empty text and go
        // on to the widget.
        if (text.size() == 1 && ListKeyPress(text.at(0).unicode())) return true;
    }
    // The list has no scroll bar of its own; the wheel moves the catalog's.
    if (watched == lstZipNames->viewport() && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(lstZipNamesvs, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CatalogList::SetListTabStops() {
    constexpr int kNameWidth = 13, kDateWidth = 8, kGap = 5;
    // Each column takes its width and the gap, at four units a character: the stops are 72, 144
    // and 196.
    const int first = (kNameWidth + kGap) * 4;
    const int second = first + (kNameWidth + kGap) * 4;
    const int third = second + (kDateWidth + kGap) * 4;
    // The focus visits the list while its stops are set and then goes back.
    const platform::WindowHandle list = platform::HandleOf(lstZipNames);
    const platform::WindowHandle previous = platform::SetFocus(list);
    // The empty set comes first and clears the old stops, so the three new ones start from a clean
    // list.
    platform::SendTabStops(list, {});
    platform::SendTabStops(list, {static_cast<int16_t>(first), static_cast<int16_t>(second),
                                  static_cast<int16_t>(third)});
    platform::SetFocus(previous);
}

}  // namespace window
