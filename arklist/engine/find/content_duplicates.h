// Duplicate contents: members of a catalog that hold the same bytes, as far
// as the catalog can tell without reading them, by the same uncompressed
// size and CRC-32, in any archives. Folder entries and empty members are
// left out: they hold nothing to save; so are members whose CRC-32 is not
// known (CrcKnown, member_crc.h): nothing says that they hold the same.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "arklist/engine/find/member_table.h"

// One group: `count` members, `first` the first of them in
// ContentDuplicates::members.
struct ContentGroup {
    uint64_t size = 0;
    uint32_t crc32 = 0;
    uint32_t first = 0;
    uint32_t count = 0;  // copies, at least 2
    // The bytes a user saves by keeping one copy: size × (count − 1),
    // UINT64_MAX where that does not fit.
    uint64_t SavedBytes() const;
};

struct ContentDuplicates {
    // The groups, the largest saving first; equal savings by larger size,
    // then by CRC-32.
    std::vector<ContentGroup> groups;
    // The members of each group after each other, each group's in catalog
    // (index) order.
    std::vector<uint32_t> members;

    std::span<const uint32_t> MembersOf(const ContentGroup& g) const {
        return std::span<const uint32_t>(members).subspan(g.first, g.count);
    }
    // The saving of all groups together (UINT64_MAX where it does not fit).
    uint64_t SavedBytes() const;
};

ContentDuplicates FindContentDuplicates(const MemberTable& catalog);
