/*
 * Turns the member numbers of a catalog into rows and cells for a Qt view, and writes DOS dates
 * and times in the user's locale. A new catalog, filter result, grouping or sort order goes
 * through Arrange, which rebuilds rows_ and the group totals inside a model reset. A sort leaves
 * its result in positions_, indexed by member number, so a later filter result takes that order
 * without comparing texts again. SetCatalog has to come before the other inputs: it drops the
 * groups, the shown members and the order, whose numbers belong to the old table.
 */
#include "arklist/window/find_table_model.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QPalette>
#include <algorithm>

#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/text/dos_stamp.h"
#include "arklist/window/count_text.h"

namespace window {

namespace {

// FindColumnTitle indexes this by the column's enum value, so the order here has to follow
// FindColumn.
constexpr const char* kTitles[FIND_COLUMN_COUNT] = {
    "Name",   "Archive", "Size",      "Compressed", "Ratio",  "Modified",
    "Method", "CRC-32",  "Encrypted", "Comment",    "Copies", "Saved",
};

// The length goes along because a string_view need not end in a zero byte.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Padded with zeros to eight digits: 0x1a2b shows as 00001A2B.
QString Crc(uint32_t crc) { return QString("%1").arg(crc, 8, 16, QChar('0')).toUpper(); }

// Decides the right alignment of both header and cells. The CRC-32 stays on the left: it is an
// identifier of fixed width, not an amount.
bool IsNumberColumn(FindColumn c) {
    switch (c) {
        case FindColumn::SIZE:
        case FindColumn::COMPRESSED:
        case FindColumn::RATIO:
        case FindColumn::COPIES:
        case FindColumn::SAVED:
            return true;
        default:
            return false;
    }
}

// The locale's short date with a four-digit year (a catalog spans more than
// a century of dates), and its long time without the time zone, which a
// ZIP stamp does not have. Asked for each cell shown, so that a change of
// the locale shows at once.
QString DateFormat(const QLocale& locale) {
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // M/d/yy becomes M/d/yyyy. Without the test a format that has yyyy already would have both of
    // its pairs doubled, to eight letters.
    if (!date.contains("yyyy")) date.replace("yy", "yyyy");
    return date;
}

QString DateTimeFormat(const QLocale& locale) {
    const QString date = DateFormat(locale);
    QString time = locale.timeFormat(QLocale::LongFormat);
    // Qt writes the time zone as t, so h:mm:ss AP t is left with a space at its end, which
    // trimmed() takes off below.
    time.remove('t');
    return date + ' ' + time.trimmed();
}

// The day of a date word whose fields name one.
QDate QDateOf(uint16_t dosDate) {
    const std::chrono::year_month_day d = DosDateFields(dosDate);
    // chrono's month and day convert explicitly to unsigned and not to int, hence the two casts.
    return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                 static_cast<int>(static_cast<unsigned>(d.day())));
}

}  // namespace

QString FindColumnTitle(FindColumn column) { return kTitles[static_cast<int>(column)]; }

QString ShownDosStamp(uint16_t dosDate, uint16_t dosTime) {
    // Tested before any conversion, because QDateOf needs fields that name a day. A stamp that
    // fails still shows its raw fields instead of an empty cell.
    if (!DosStampNamesAMoment(DosStamp(dosDate, dosTime))) {
        return QString::fromStdString(FormatDosDate(dosDate) + "  " + FormatDosTime(dosTime));
    }
    const DosTimeFields t = DosTimeFieldsOf(dosTime);
    const QLocale locale;
    return locale.toString(QDateTime(QDateOf(dosDate), QTime(t.hours, t.minutes, t.seconds)),
                           DateTimeFormat(locale));
}

void PrepareElementTable(QTableView* table, QAbstractItemView::SelectionMode selection) {
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(selection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Cutting in the middle keeps both the start of a path and the file name at its end readable.
    table->setTextElideMode(Qt::ElideMiddle);
    // Rows of one height: the view never measures a million of them.
    QHeaderView* rows = table->verticalHeader();
    // Hidden, the vertical header still sets the height of the rows, so the two settings below
    // take effect.
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(table->fontMetrics().height() + 6);
    QHeaderView* columns = table->horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
}

QString ShownDosDate(uint16_t dosDate) {
    // The date alone is tested here, so a member with a good date and an impossible time still
    // gets the locale's form.
    if (!DosDateFields(dosDate).ok()) return QString::fromStdString(FormatDosDate(dosDate));
    const QDate date = QDateOf(dosDate);
    const QLocale locale;
    return locale.toString(date, DateFormat(locale));
}

FindTableModel::FindTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Without a catalog the rows end up empty. The library is left alone, so a caller that shows a
// library's table sets the library itself.
void FindTableModel::SetCatalog(std::shared_ptr<const MemberTable> catalog) {
    beginResetModel();
    catalog_ = std::move(catalog);
    groups_.reset();
    shown_.clear();
    if (catalog_) {
        shown_.resize(catalog_->Size());
        // Member numbers run from 0 without gaps, so counting up gives the catalog order: three
        // members give 0, 1, 2.
        for (uint32_t m = 0; m < shown_.size(); ++m) shown_[m] = m;
    }
    sortColumn_ = -1;
    sortOrder_ = Qt::AscendingOrder;
    positions_.clear();
    groupOrder_.clear();
    Arrange();
    endResetModel();
}

// A reset is needed because the number of columns changes by two. The rows stay, and data asks the
// library about their member numbers, so library and catalog have to belong together once a
// catalog is set.
void FindTableModel::SetLibrary(std::shared_ptr<const LibraryMembers> library) {
    beginResetModel();
    library_ = std::move(library);
    endResetModel();
}

// positions_ covers every member of the catalog and not just the shown ones, so it stays valid
// here and Arrange can apply it to the new list.
void FindTableModel::SetShown(std::vector<uint32_t> members) {
    beginResetModel();
    shown_ = std::move(members);
    Arrange();
    endResetModel();
}

void FindTableModel::SetGroups(std::shared_ptr<const ContentDuplicates> groups) {
    beginResetModel();
    groups_ = std::move(groups);
    // Before Arrange, which lays out the groups in the order found here.
    OrderGroups();
    Arrange();
    endResetModel();
}

void FindTableModel::sort(int column, Qt::SortOrder order) {
    if (!catalog_) return;
    // A column past the end, such as a library column when no library is set, falls back to the
    // catalog order. MembersSortedByLibrary could not run without a library.
    if (column >= columnCount()) column = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    beginResetModel();
    sortColumn_ = column;
    sortOrder_ = order;
    if (column < 0) {
        positions_.clear();
    } else if (column >= FIND_COLUMN_COUNT) {
        // The sorted list is turned round into a place for each member: the order 2, 0, 1 gives
        // the places 1, 2, 0. The direction is already in it, so Arrange sorts ascending even for
        // a descending column.
        positions_ = PositionsOf(MembersSortedByLibrary(column), catalog_->Size());
    } else {
        positions_ = PositionsOf(
            MembersSortedBy(*catalog_, static_cast<FindColumn>(column), Order()), catalog_->Size());
    }
    OrderGroups();
    Arrange();
    endResetModel();
    QApplication::restoreOverrideCursor();
}

SortDirection FindTableModel::Order() const {
    return sortOrder_ == Qt::DescendingOrder ? SortDirection::DESCENDING : SortDirection::ASCENDING;
}

// GroupsSortedBy knows the FindColumn values only, so a sort by a library column is passed on as
// NAME too.
void FindTableModel::OrderGroups() {
    if (!groups_) {
        groupOrder_.clear();
        return;
    }
    // Without a column (NAME orders no groups) the groups stay as found:
    // the largest saving first.
    const FindColumn by = sortColumn_ < 0 || sortColumn_ >= FIND_COLUMN_COUNT
                              ? FindColumn::NAME
                              : static_cast<FindColumn>(sortColumn_);
    groupOrder_ = GroupsSortedBy(*groups_, by, Order());
}

void FindTableModel::Arrange() {
    groupRows_ = 0;
    shownSaved_ = 0;
    if (groups_) {
        rows_ = GroupedRows(*groups_, groupOrder_, shown_, positions_);
        for (const uint32_t row : rows_) {
            if (!IsGroupRow(row)) continue;
            ++groupRows_;
            const uint64_t saved = groups_->groups[GroupOfRow(row)].SavedBytes();
            // The sum stops at the largest value instead of wrapping: with 10 left below
            // UINT64_MAX, a group that saves 20 makes it UINT64_MAX.
            shownSaved_ = saved > UINT64_MAX - shownSaved_ ? UINT64_MAX : shownSaved_ + saved;
        }
        return;
    }
    rows_ = shown_;
    // Shown members 0, 2, 5 with places 7, 1, 4 become the rows 2, 5, 0. Without places the
    // filter's own order stands.
    if (!positions_.empty()) {
        SortMembersByNumber(
            rows_, [&](uint32_t m) { return uint64_t{positions_[m]}; }, SortDirection::ASCENDING);
    }
}

std::optional<uint32_t> FindTableModel::MemberAt(int row) const {
    // The sign is tested before the cast, which would turn -1, the row of an invalid index, into a
    // huge number.
    if (row < 0 || static_cast<size_t>(row) >= rows_.size() || IsGroupRow(rows_[row]))
        return std::nullopt;
    return rows_[row];
}

// A linear search through the rows. The answer holds until the next Arrange.
int FindTableModel::RowOf(uint32_t member) const {
    const auto it = std::find(rows_.begin(), rows_.end(), member);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

int FindTableModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a cell with a valid parent, and a table's cells have none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FindTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FIND_COLUMN_COUNT + (library_ ? 2 : 0);
}

QVariant FindTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return QVariant();
    // Handled before the casts below, since the library's columns have no FindColumn value.
    if (section >= FIND_COLUMN_COUNT) {
        if (role != Qt::DisplayRole) return QVariant();
        return section == LIBRARY_CATALOG_COLUMN ? QString("Catalog") : QString("Label");
    }
    if (role == Qt::DisplayRole) return FindColumnTitle(static_cast<FindColumn>(section));
    if (role == Qt::TextAlignmentRole && IsNumberColumn(static_cast<FindColumn>(section)))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QFont FindTableModel::GroupFont() {
    QFont bold = QApplication::font();
    bold.setBold(true);
    return bold;
}

QVariant FindTableModel::data(const QModelIndex& index, int role) const {
    if (!catalog_ || !index.isValid() || static_cast<size_t>(index.row()) >= rows_.size())
        return QVariant();
    const uint32_t row = rows_[index.row()];
    // Stands before the split by column, so that the library's own columns are greyed along with
    // the rest of the row.
    if (library_ && !IsGroupRow(row) && role == Qt::ForegroundRole && !library_->Online(row))
        return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    if (index.column() >= FIND_COLUMN_COUNT) {
        if (IsGroupRow(row) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QVariant();
        return LibraryDisplay(row, index.column());
    }
    const auto column = static_cast<FindColumn>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return IsGroupRow(row) ? GroupDisplay(groups_->groups[GroupOfRow(row)], column)
                                   : Display(row, column);
        case Qt::ToolTipRole:
            // The columns whose text is likely to be cut short in the cell; the tip repeats it
            // whole.
            if (!IsGroupRow(row) && (column == FindColumn::NAME || column == FindColumn::ARCHIVE ||
                                     column == FindColumn::COMMENT))
                return Display(row, column);
            return QVariant();
        case Qt::TextAlignmentRole:
            if (IsNumberColumn(column))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        case Qt::FontRole:
            if (IsGroupRow(row)) return GroupFont();
            return QVariant();
        case Qt::BackgroundRole:
            if (IsGroupRow(row)) return QApplication::palette().alternateBase();
            return QVariant();
        default:
            return QVariant();
    }
}

QVariant FindTableModel::Display(uint32_t m, FindColumn column) const {
    const MemberTable& c = *catalog_;
    switch (column) {
        case FindColumn::NAME:
            return FromView(c.Name(m));
        case FindColumn::ARCHIVE:
            return FromView(c.ArchivePath(c.ArchiveOf(m)));
        case FindColumn::SIZE:
            return Number(c.SizeOf(m));
        case FindColumn::COMPRESSED:
            return Number(c.CompressedSizeOf(m));
        case FindColumn::RATIO:
            return QString::fromStdString(RatioText(c.SizeOf(m), c.CompressedSizeOf(m)));
        case FindColumn::MODIFIED:
            return ShownDosStamp(c.DosDateOf(m), c.DosTimeOf(m));
        case FindColumn::METHOD:
            return QString::fromStdString(c.MethodNameOf(m));
        case FindColumn::CRC32:
            return Crc(c.CrcOf(m));
        case FindColumn::ENCRYPTED:
            return c.Encrypted(m) ? QString("Yes") : QString();
        case FindColumn::COMMENT:
            return FromView(c.CommentOf(m));
        // These two count a whole group, so they are filled in its header row and stay blank for a
        // member.
        case FindColumn::COPIES:
        case FindColumn::SAVED:
            return QVariant();
    }
    return QVariant();
}

QVariant FindTableModel::LibraryDisplay(uint32_t m, int column) const {
    if (!library_) return QVariant();
    return QString::fromStdString(column == LIBRARY_CATALOG_COLUMN ? library_->CatalogOf(m).catalog
                                                                   : library_->LabelOf(m));
}

std::vector<uint32_t> FindTableModel::MembersSortedByLibrary(int column) const {
    // The members of an archive share its catalog and label: the archives
    // are ranked once, and the members sorted by their archive's rank.
    const LibraryMembers& lib = *library_;
    const size_t archives = lib.catalogOfArchive.size();
    std::vector<uint32_t> byArchive(archives);
    for (uint32_t a = 0; a < archives; ++a) byArchive[a] = a;
    // Returns a reference, so the comparisons of the sort copy no strings.
    const auto textOf = [&](uint32_t a) -> const std::string& {
        return column == LIBRARY_CATALOG_COLUMN ? lib.catalogs[lib.catalogOfArchive[a]].catalog
                                                : lib.labelOfArchive[a];
    };
    // Compares bytes, so capitals come before small letters. Always ascending: the direction is
    // applied once, in the sort of the members below.
    std::stable_sort(byArchive.begin(), byArchive.end(),
                     [&](uint32_t a, uint32_t b) { return textOf(a) < textOf(b); });
    std::vector<uint32_t> rank(archives);
    // Equal texts share the rank of the first of them: A, A, B get 0, 0, 2. Otherwise archives
    // with the same label would be kept apart by their archive numbers.
    for (uint32_t i = 0; i < archives; ++i)
        rank[byArchive[i]] =
            i > 0 && textOf(byArchive[i]) == textOf(byArchive[i - 1]) ? rank[byArchive[i - 1]] : i;
    std::vector<uint32_t> members(catalog_->Size());
    for (uint32_t m = 0; m < members.size(); ++m) members[m] = m;
    SortMembersByNumber(
        members, [&](uint32_t m) { return uint64_t{rank[catalog_->ArchiveOf(m)]}; }, Order());
    return members;
}

// Shows what holds for the group as a whole. Columns in which its members may differ, such as
// archive or date, stay blank.
QVariant FindTableModel::GroupDisplay(const ContentGroup& g, FindColumn column) const {
    switch (column) {
        case FindColumn::NAME:
            return QString("%1 copies, %2 to save")
                .arg(g.count)
                .arg(CountText(g.SavedBytes(), "byte", "bytes"));
        case FindColumn::SIZE:
            return Number(g.size);
        case FindColumn::CRC32:
            return Crc(g.crc32);
        case FindColumn::COPIES:
            return Number(g.count);
        case FindColumn::SAVED:
            return Number(g.SavedBytes());
        default:
            return QVariant();
    }
}

}  // namespace window
