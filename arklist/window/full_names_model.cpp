/*
 * Supplies a table view with rows made on demand from the catalog store. The view calls rowCount
 * and data; data goes through RowAt, which returns a cached row or builds one from the store's
 * record and, where it can, the catalog data file. The cache and the file reader are filled from
 * const calls and dropped together by Reset, which has to follow a change of store or data file,
 * as cached rows are not checked against either. The free functions map header columns to sort
 * orders and back.
 */
#include "arklist/window/full_names_model.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <limits>
#include <string>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/shown_text.h"

namespace window {

namespace {

// Indexed by column, so the order has to follow FullNamesColumn and kTitles: column 2 is the date
// in all three.
constexpr std::array<int16_t, FULL_NAMES_COLUMN_COUNT> kColumnSorts{SORT_NAME, SORT_ZIP, SORT_DATE,
                                                                    SORT_LENGTH};
const char* const kTitles[FULL_NAMES_COLUMN_COUNT] = {"Name", "Zip File", "Date", "Size"};

// A screenful of rows many times over; a page shown again costs no read.
constexpr size_t kRowsKept = 2048;

QString ArchiveNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // Without a slash lastIndexOf gives -1 and the whole path is the name: "/a/b.zip" gives
    // "b.zip", "b.zip" stays as it is.
    return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace

int16_t SortOptionOfColumn(int column) {
    return column >= 0 && column < FULL_NAMES_COLUMN_COUNT ? kColumnSorts[column] : SORT_NONE;
}

int ColumnOfSortOption(int16_t sortOption) {
    for (int c = 0; c < FULL_NAMES_COLUMN_COUNT; ++c) {
        if (kColumnSorts[c] == sortOption) return c;
    }
    return -1;
}

void ShowSortColumn(QTableView* table, int16_t sortOption) {
    const int column = ColumnOfSortOption(sortOption);
    table->horizontalHeader()->setSortIndicatorShown(column >= 0);
    if (column >= 0) table->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

FullNamesModel::FullNamesModel(Program& p, QObject* parent) : QAbstractTableModel(parent), p_(p) {}

// Defined here because the header only declares ElementInfoReader, and the unique_ptr needs the
// complete type to delete it.
FullNamesModel::~FullNamesModel() = default;

void FullNamesModel::Reset() {
    beginResetModel();
    rows_.clear();
    // The data file may be another one now.
    reader_.reset();
    endResetModel();
}

int FullNamesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const uint64_t count = p_.catalog.zrMBA.count;
    // The count has 64 bits and Qt's rows are int, so a larger store is cut at the int maximum
    // instead of wrapping.
    return static_cast<int>(std::min<uint64_t>(count, std::numeric_limits<int>::max()));
}

int FullNamesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FULL_NAMES_COLUMN_COUNT;
}

// The reference points into rows_ and holds until the cache is emptied, by Reset or by a later
// call for an uncached row; data copies the field out at once.
const FullNamesModel::Row& FullNamesModel::RowAt(int row) const {
    if (auto found = rows_.find(row); found != rows_.end()) return found->second;
    if (rows_.size() >= kRowsKept) rows_.clear();

    ElementRecord e{};
    // Store elements count from 1 and table rows from 0: row 0 reads element 1.
    CatalogGet(p_, e, row + 1);
    Row shown;
    ElementInfo info;
    if (!CatalogDataPath(p_).empty()) {
        if (!reader_) reader_ = std::make_unique<ElementInfoReader>(p_);
        if (reader_->Read(e, info, p_.settings.CodePage)) {
            shown.name = QString::fromStdString(info.fullName);
            shown.archivePath = QString::fromStdString(info.zipFile);
            shown.archive = ArchiveNameOf(shown.archivePath);
            shown.size = QLocale().toString(static_cast<qulonglong>(info.uncompressed));
        }
    }
    // Also reached when the reader fails on this element, since the row is still blank then.
    if (shown.name.isEmpty() && shown.archive.isEmpty()) {
        // No data file to read: what the record holds, as the classic line has it.
        const QStringList line = Shown(ListLine(e, p_.settings.CodePage)).split('\t');
        shown.name = line.value(0);
        shown.archive = line.value(1);
        shown.archivePath = shown.archive;
        shown.size = QLocale().toString(static_cast<qlonglong>(e.fileLength));
    }
    shown.date = ShownDosDate(e.fileDate);
    return rows_.emplace(row, std::move(shown)).first->second;
}

QVariant FullNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    const auto column = static_cast<FullNamesColumn>(index.column());
    if (role == Qt::TextAlignmentRole) {
        return column == FullNamesColumn::SIZE ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Other roles leave before RowAt, so a request for a font or colour causes no read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return QVariant();
    const Row& r = RowAt(index.row());
    switch (column) {
        case FullNamesColumn::NAME:
            return r.name;
        case FullNamesColumn::ARCHIVE:
            return role == Qt::ToolTipRole ? r.archivePath : r.archive;
        case FullNamesColumn::DATE:
            return role == Qt::ToolTipRole ? QVariant() : QVariant(r.date);
        case FullNamesColumn::SIZE:
            return role == Qt::ToolTipRole ? QVariant() : QVariant(r.size);
    }
    return QVariant();
}

QVariant FullNamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    if (section < 0 || section >= FULL_NAMES_COLUMN_COUNT) return QVariant();
    return QString(kTitles[section]);
}

}  // namespace window
