// The main window's catalog list: the paged list box with its scroll bar,
// and the table of whole names (Options, Full Names) that stands in their
// place. The list box never holds more than LinesPerPage lines; the scroll
// bar spans the whole catalog and its value is the selected element
// (0-based), in the table as on the lines. The component owns the widgets,
// the page and the table's typed search; what choosing an element does, the
// Delete key, a click on a column header and whether the window is busy
// are the window's, through the hooks. The widgets are public so that tests
// can reach them by their names.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QScrollBar;
class QTableView;
class QWidget;
struct Program;
struct SortOrder;

namespace window {

class FullNamesModel;
class TabListBox;

class CatalogList : public QObject {
  public:
    struct Hooks {
        // The selected element is chosen: a double-click, Enter, a move of
        // the table's highlight.
        std::function<void()> choose;
        // The Delete key on the selected element.
        std::function<void()> remove;
        // A click on the table's header of the sort option `k`.
        std::function<void(int16_t k)> sortBy;
        // A command runs that rebuilds the store: input is not taken.
        std::function<bool()> busy;
    };

    // The hidden list, scroll bar and table on `page`; `p` must outlive it.
    CatalogList(Program& p, QWidget* page, Hooks hooks);

    int LinesPerPage() const { return linesPerPage_; }
    int PageTop() const { return pageTop_; }
    bool StoreEmpty() const;
    int SelectedLine() const;
    void SelectLine(int line);
    // The 0-based element chosen: the table's row, else the page's line
    // (the first line is selected when none is).
    int32_t SelectedElement();

    void Prepare();
    // LinesPerPage and the line height from the list's height; the page
    // shown is refilled around the selected element when its size changed.
    void FitPageToList();
    // The list, its scroll bar and the table hidden.
    void Hide();
    // The page empty, at the catalog's top.
    void ClearPage();
    // The first page of the store, the scroll bar over all of it and the
    // list shown; false (and nothing shown) when the store is empty.
    bool FillFirstPage();
    // Every line of the page read again from the store, the selection kept.
    void ShowLinesAgain();
    bool FullNamesShown() const;
    // Shows the lines or the table, as the option says, when a catalog is shown.
    void ShowListKind();
    // The three tab stops of the list, through the platform's list box message.
    void SetListTabStops();

    TabListBox* lstZipNames = nullptr;
    QScrollBar* lstZipNamesvs = nullptr;
    // The table of whole names; the scroll bar's value follows its current row.
    QTableView* tblFullNames = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RefillPage();
    void ScrollChange(int value);
    void ListClick();
    bool ListKeyDown(int key);
    bool ListKeyPress(int c);
    void AppendLine(int32_t element);
    QString LineText(int32_t element);
    // The upper-cased first letter of `order.letterField` (which must be
    // set) of the 0-based `element`.
    char KeyLetter(const SortOrder& order, int32_t element);
    // The table (arklist_window_full_names.cpp): made on the page, and its
    // current row, the chosen element and the scroll bar's value kept
    // together.
    void BuildFullNamesTable(QWidget* page);
    void FullNamesRowChanged(int row);
    void FollowScrollValue(int value);
    void ShowSelectedElement();
    void FitNameColumn();
    // Makes 0-based `element` the table's current row and the scroll bar's value.
    void SelectElement(int32_t element);
    bool FullNamesKeyPress(QKeyEvent* key);
    // The element whose sort field begins with `typed` (upper case), or the
    // first after where it would stand; the last one when none comes after.
    int32_t FirstElementFrom(const SortOrder& order, const QByteArray& typed);

    Program& p_;
    Hooks hooks_;
    int linesPerPage_ = 1;
    int pageTop_ = 0;
    bool listSyncEnabled_ = true;
    FullNamesModel* fullNames_ = nullptr;
    // The letters typed in quick succession on the table, and their clock.
    QByteArray typed_;
    QElapsedTimer typedClock_;
    bool followingTable_ = false;
    // The name column follows the table's width until the user sizes a column.
    bool fittingNames_ = false;
    bool namesSizedByUser_ = false;
};

}  // namespace window
