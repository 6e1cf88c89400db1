// The columns of the Find table and the orders of its rows: every member by
// a column, the groups of duplicate contents by a column, and the rows of
// the grouped view. The window's model and the command line share them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "arklist/engine/find/content_duplicates.h"
#include "arklist/engine/find/member_sort.h"
#include "arklist/engine/find/member_table.h"

// The columns, in the table's order. COPIES and SAVED have values only on
// the header rows of duplicate contents.
enum class FindColumn : uint8_t {
    NAME,
    ARCHIVE,
    SIZE,
    COMPRESSED,
    RATIO,
    MODIFIED,
    METHOD,
    CRC32,
    ENCRYPTED,
    COMMENT,
    COPIES,
    SAVED,
};
constexpr int FIND_COLUMN_COUNT = 12;

// The ratio of a member as the information pane shows it: 1 − compressed
// ÷ size; 0 for an empty member and for one stored as it is.
double MemberRatio(uint64_t size, uint64_t compressed);

// Every member of `catalog` in the order of `column`; members with equal
// values stay in catalog order, in either direction. Names, archive paths
// and comments compare without regard to case (case_fold.h), the ratio as
// MemberRatio, the date by DosStamp, the method by its number. COPIES and
// SAVED leave the catalog order.
std::vector<uint32_t> MembersSortedBy(const MemberTable& catalog, FindColumn column,
                                      SortDirection order);

// The numbers of the groups of `dups` in the order of `column`: SIZE, CRC32,
// COPIES and SAVED by the group's value, equal ones in their order in
// `dups`; any other column the order of `dups` (the largest saving first).
std::vector<uint32_t> GroupsSortedBy(const ContentDuplicates& dups, FindColumn column,
                                     SortDirection order);

// A row of the grouped view that is the header of group g: GROUP_ROW | g.
// Every other row is a member number.
constexpr uint32_t GROUP_ROW = 0x80000000u;
constexpr bool IsGroupRow(uint32_t row) { return (row & GROUP_ROW) != 0; }
constexpr uint32_t GroupOfRow(uint32_t row) { return row & ~GROUP_ROW; }

// The rows of the grouped view: for each group of `groupOrder` of which at
// least one member is in `shown` (sorted in catalog order), its header row
// and then all its members, in the order of `positions` (PositionsOf of a
// MembersSortedBy; empty: catalog order).
std::vector<uint32_t> GroupedRows(const ContentDuplicates& dups,
                                  std::span<const uint32_t> groupOrder,
                                  std::span<const uint32_t> shown,
                                  std::span<const uint32_t> positions);
