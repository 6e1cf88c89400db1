// The table of the Find window: a model over the catalog's member table
// (member_table.h), one row per member that passed the filter, in the
// order of the column the user sorted by; or, for duplicate contents, a
// header row per group followed by the group's members. The model holds
// member numbers only: every cell is made from the table when it is shown.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QTableView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "arklist/engine/find/content_duplicates.h"
#include "arklist/engine/find/find_order.h"
#include "arklist/engine/find/member_table.h"
#include "arklist/library/library_members.h"

namespace window {

// The title of a column's header.
QString FindColumnTitle(FindColumn column);

// A member's date and time as the table shows it: the user's locale's
// short date with the whole year, and its time with seconds; a stamp that
// names no real moment as MM-DD-YYYY  HH:MM:SS.
QString ShownDosStamp(uint16_t dosDate, uint16_t dosTime);
// A table of one row per element: rows chosen whole, not edited, of one
// height, under headers whose columns may be moved and resized.
void PrepareElementTable(QTableView* table, QAbstractItemView::SelectionMode selection);

// A member's date alone, in the same form.
QString ShownDosDate(uint16_t dosDate);

class FindTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit FindTableModel(QObject* parent = nullptr);

    // The font of a group's header row: the application's, bold.
    static QFont GroupFont();

    // The catalog shown, every member of it, unsorted and ungrouped;
    // nullptr: none.
    void SetCatalog(std::shared_ptr<const MemberTable> catalog);
    const MemberTable* Catalog() const { return catalog_.get(); }

    // The members of the whole library (nullptr: one catalog's): the
    // catalog and the label of its disk follow the other columns, and a
    // member whose disk is not mounted is greyed. SetCatalog shows its table.
    void SetLibrary(std::shared_ptr<const LibraryMembers> library);
    const LibraryMembers* Library() const { return library_.get(); }
    static constexpr int LIBRARY_CATALOG_COLUMN = FIND_COLUMN_COUNT;
    static constexpr int LIBRARY_LABEL_COLUMN = FIND_COLUMN_COUNT + 1;

    // The members that passed the filter, in catalog order.
    void SetShown(std::vector<uint32_t> members);
    size_t ShownCount() const { return shown_.size(); }

    // The duplicate contents of the catalog (nullptr: the plain table). With
    // them the rows are the groups that hold a shown member, each a header
    // row followed by all its members.
    void SetGroups(std::shared_ptr<const ContentDuplicates> groups);
    const ContentDuplicates* Groups() const { return groups_.get(); }
    // The groups the rows show, and the bytes they would save.
    size_t GroupRowCount() const { return groupRows_; }
    uint64_t ShownSavedBytes() const { return shownSaved_; }

    // The member of `row`; nullopt for a group's header row and outside the rows.
    std::optional<uint32_t> MemberAt(int row) const;
    // The row of `member`, -1 when no row shows it.
    int RowOf(uint32_t member) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Column -1 is the catalog order. The first sort by a column sorts
    // every member once; a filter's result afterwards takes that order at
    // the cost of a sort by number.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  private:
    QVariant Display(uint32_t row, FindColumn column) const;
    QVariant GroupDisplay(const ContentGroup& g, FindColumn column) const;
    SortDirection Order() const;
    // The order of the groups for the column sorted by.
    void OrderGroups();
    // Makes the rows from the shown members, the groups and the order.
    void Arrange();

    QVariant LibraryDisplay(uint32_t m, int column) const;
    // Every member by the library's catalog or label column.
    std::vector<uint32_t> MembersSortedByLibrary(int column) const;

    std::shared_ptr<const MemberTable> catalog_;
    std::shared_ptr<const LibraryMembers> library_;
    std::shared_ptr<const ContentDuplicates> groups_;
    std::vector<uint32_t> shown_;
    // Member numbers, or GROUP_ROW | g for a group's header.
    std::vector<uint32_t> rows_;
    size_t groupRows_ = 0;
    uint64_t shownSaved_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // Each member's place in the order of sortColumn_ (PositionsOf); empty
    // for the catalog order.
    std::vector<uint32_t> positions_;
    std::vector<uint32_t> groupOrder_;
};

}  // namespace window
