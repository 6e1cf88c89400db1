// The main list as a table of whole names (Options, Full Names): one row per
// element of the catalog store, in the store's order, with the element's
// whole decoded name, its archive's name (its path as the tooltip), its date
// in the user's locale and its size with the locale's thousands separators.
// Nothing is held per element: a row is read from the store and the catalog
// data file when it is shown, and only the rows shown last are kept.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "arklist/engine/catalog/element_record.h"

class QTableView;
struct Program;
class ElementInfoReader;

namespace window {

enum class FullNamesColumn { NAME, ARCHIVE, DATE, SIZE };
constexpr int FULL_NAMES_COLUMN_COUNT = 4;

// The sort order (SortOption) a click on `column`'s header chooses.
int16_t SortOptionOfColumn(int column);
// The column sorted by `sortOption`; -1 for the catalog order.
int ColumnOfSortOption(int16_t sortOption);

// The sort indicator of `table`'s header at the column of `sortOption`,
// none for the catalog order.
void ShowSortColumn(QTableView* table, int16_t sortOption);

class FullNamesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit FullNamesModel(Program& p, QObject* parent = nullptr);
    ~FullNamesModel() override;

    // The store or the catalog data file changed (a load, a re-sort, a new
    // code page): every row is read again.
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    struct Row {
        QString name;
        QString archive;
        QString archivePath;
        QString date;
        QString size;
    };
    const Row& RowAt(int row) const;

    Program& p_;
    mutable std::unique_ptr<ElementInfoReader> reader_;
    mutable std::unordered_map<int, Row> rows_;
};

}  // namespace window
