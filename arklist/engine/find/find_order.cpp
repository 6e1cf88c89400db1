/*
 * Orders the rows of the Find table without moving any data: each sort starts from the numbers 0
 * to n − 1 and arranges them by a key looked up for each number. Numeric columns are widened to 64
 * bits so that one sort serves them all, while names and comments go through the text sort. The
 * grouped view is then put together from an order of groups, the members that pass the filter and,
 * if given, the place of each member in a sorted table.
 */
#include "arklist/engine/find/find_order.h"

#include <algorithm>
#include <string>

#include "arklist/text/case_fold.h"

// An empty member is answered first, which keeps the division from a zero size. The result is
// negative when packing made the member larger: 10 bytes packed into 12 give 1 − 1.2 = −0.2.
double MemberRatio(uint64_t size, uint64_t compressed) {
    if (size == 0 || size == compressed) return 0.0;
    return 1.0 - static_cast<double>(compressed) / static_cast<double>(size);
}

std::vector<uint32_t> MembersSortedBy(const MemberTable& c, FindColumn column,
                                      SortDirection order) {
    std::vector<uint32_t> members(c.Size());
    for (uint32_t m = 0; m < members.size(); ++m) members[m] = m;
    const MemberIndex& index = c.Index();
    const auto byNumber = [&](auto keyOf) { SortMembersByNumber(members, keyOf, order); };
    switch (column) {
        case FindColumn::NAME:
            SortMembersByText(
                members, [&](uint32_t m) { return index.FoldedName(m); }, order);
            break;
        case FindColumn::ARCHIVE: {
            // Few archives, many members: the archives' paths are sorted once.
            const std::vector<uint32_t> rank = TextRanks(
                index.ArchiveCount(), [&](size_t a) { return index.FoldedArchivePath(a); });
            // A member's key is the rank of its archive's path, so the sort compares integers
            // instead of long paths.
            byNumber([&](uint32_t m) { return uint64_t{rank[index.ArchiveOf(m)]}; });
            break;
        }
        case FindColumn::SIZE:
            byNumber([&](uint32_t m) { return c.SizeOf(m); });
            break;
        case FindColumn::COMPRESSED:
            byNumber([&](uint32_t m) { return c.CompressedSizeOf(m); });
            break;
        case FindColumn::RATIO:
            byNumber([&](uint32_t m) {
                // Ratios can be negative, so the key must keep the order of doubles below zero
                // too.
                return OrderedKey(MemberRatio(c.SizeOf(m), c.CompressedSizeOf(m)));
            });
            break;
        case FindColumn::MODIFIED:
            byNumber([&](uint32_t m) { return uint64_t{c.StampOf(m)}; });
            break;
        case FindColumn::METHOD:
            byNumber([&](uint32_t m) { return uint64_t{c.MethodOf(m)}; });
            break;
        case FindColumn::CRC32:
            byNumber([&](uint32_t m) { return uint64_t{c.CrcOf(m)}; });
            break;
        case FindColumn::ENCRYPTED:
            byNumber([&](uint32_t m) { return uint64_t{c.Encrypted(m)}; });
            break;
        case FindColumn::COMMENT: {
            // Most members have none: only the comments are folded.
            std::vector<std::string> folded(c.Size());
            for (uint32_t m = 0; m < c.Size(); ++m) {
                const std::string_view comment = c.CommentOf(m);
                // A member without a comment keeps an empty string, which sorts before any text
                // when ascending.
                if (!comment.empty()) folded[m] = Folded(comment);
            }
            // The sort works on views into `folded`, which must stay unchanged until it is done.
            SortMembersByText(
                members, [&](uint32_t m) { return std::string_view(folded[m]); }, order);
            break;
        }
        // These values belong to groups, not to single members, so the list stays in catalog
        // order.
        case FindColumn::COPIES:
        case FindColumn::SAVED:
            break;
    }
    return members;
}

// The numbers returned are indexes into dups.groups, which itself is not rearranged.
std::vector<uint32_t> GroupsSortedBy(const ContentDuplicates& dups, FindColumn column,
                                     SortDirection order) {
    std::vector<uint32_t> groups(dups.groups.size());
    for (uint32_t g = 0; g < groups.size(); ++g) groups[g] = g;
    const auto byNumber = [&](auto keyOf) {
        SortMembersByNumber(
            groups, [&](uint32_t g) -> uint64_t { return keyOf(dups.groups[g]); }, order);
    };
    switch (column) {
        case FindColumn::SIZE:
            byNumber([](const ContentGroup& g) { return g.size; });
            break;
        case FindColumn::CRC32:
            byNumber([](const ContentGroup& g) { return uint64_t{g.crc32}; });
            break;
        case FindColumn::COPIES:
            byNumber([](const ContentGroup& g) { return uint64_t{g.count}; });
            break;
        case FindColumn::SAVED:
            byNumber([](const ContentGroup& g) { return g.SavedBytes(); });
            break;
        default:
            break;
    }
    return groups;
}

std::vector<uint32_t> GroupedRows(const ContentDuplicates& dups,
                                  std::span<const uint32_t> groupOrder,
                                  std::span<const uint32_t> shown,
                                  std::span<const uint32_t> positions) {
    std::vector<uint32_t> rows;
    std::vector<uint32_t> members;
    for (const uint32_t g : groupOrder) {
        const std::span<const uint32_t> of = dups.MembersOf(dups.groups[g]);
        // The binary search needs `shown` in ascending order; otherwise groups could go missing.
        const bool any = std::any_of(of.begin(), of.end(), [&](uint32_t m) {
            return std::binary_search(shown.begin(), shown.end(), m);
        });
        if (!any) continue;
        // The top bit marks a header, so group and member numbers must stay below it.
        rows.push_back(GROUP_ROW | g);
        members.assign(of.begin(), of.end());
        if (!positions.empty()) {
            // positions[m] is the place of member m in the sorted table, so it needs an entry for
            // every member of a group. Members 0, 2 and 5 at places 6, 4 and 1 come out as 5, 2,
            // 0.
            std::sort(members.begin(), members.end(),
                      [&](uint32_t a, uint32_t b) { return positions[a] < positions[b]; });
        }
        // The whole group goes in, including members that `shown` leaves out.
        rows.insert(rows.end(), members.begin(), members.end());
    }
    return rows;
}
