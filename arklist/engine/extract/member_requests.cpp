/*
 * Sorts picked members into per-archive request lists in one pass, keeping the order of `members`
 * within each list.
 */
#include "arklist/engine/extract/member_requests.h"

#include <unordered_map>

std::vector<ArchiveRequests> RequestsByArchive(const MemberTable& table,
                                               std::span<const uint32_t> members) {
    std::vector<ArchiveRequests> out;
    // Positions in out, not pointers, since push_back may move the lists.
    std::unordered_map<uint32_t, size_t> at;
    for (const uint32_t m : members) {
        ExtractRequest request;
        request.shownName = std::string(table.Name(m));
        request.storedName =
            table.HasStoredNames() ? std::string(table.StoredName(m)) : request.shownName;
        if (table.CrcKnownOf(m)) request.crc32 = table.CrcOf(m);
        // Archives 5, 2, 5 give slots 0, 1, 0: the third finds its list made.
        const auto [slot, added] = at.try_emplace(table.ArchiveOf(m), out.size());
        if (added) out.push_back({table.ArchiveOf(m), {}});
        out[slot->second].requests.push_back(std::move(request));
    }
    return out;
}
