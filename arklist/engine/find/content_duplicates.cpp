#include "arklist/engine/find/content_duplicates.h"

#include <algorithm>

namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

uint64_t ContentGroup::SavedBytes() const {
    const uint64_t copies = count - 1u;
    return copies != 0 && size > UINT64_MAX / copies ? UINT64_MAX : size * copies;
}

uint64_t ContentDuplicates::SavedBytes() const {
    uint64_t total = 0;
    for (const ContentGroup& g : groups) total = SaturatingAdd(total, g.SavedBytes());
    return total;
}

ContentDuplicates FindContentDuplicates(const MemberTable& catalog) {
    // Members with something in them and a CRC-32 of their data, by size
    // and CRC-32 and, among equal ones, in catalog order: each run of equal
    // keys is a group. A member whose CRC-32 is not known is a copy of none:
    // grouped by a field that says nothing of its bytes, it could lead a
    // user to delete the only copy of a file.
    struct Key {
        uint64_t size;
        uint32_t crc32;
        uint32_t member;
    };
    std::vector<Key> keys;
    keys.reserve(catalog.Size());
    for (uint32_t m = 0; m < catalog.Size(); ++m) {
        if (catalog.SizeOf(m) == 0 || catalog.IsFolder(m) || !catalog.CrcKnownOf(m)) continue;
        keys.push_back({catalog.SizeOf(m), catalog.CrcOf(m), m});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.size != b.size) return a.size < b.size;
        if (a.crc32 != b.crc32) return a.crc32 < b.crc32;
        return a.member < b.member;
    });

    ContentDuplicates found;
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end].size == keys[i].size &&
               keys[end].crc32 == keys[i].crc32)
            ++end;
        if (end - i >= 2) {
            ContentGroup g;
            g.size = keys[i].size;
            g.crc32 = keys[i].crc32;
            g.first = static_cast<uint32_t>(found.members.size());
            g.count = static_cast<uint32_t>(end - i);
            for (size_t k = i; k < end; ++k) found.members.push_back(keys[k].member);
            found.groups.push_back(g);
        }
        i = end;
    }
    // No two groups have the same size and CRC-32, so the order is total.
    std::sort(found.groups.begin(), found.groups.end(),
              [](const ContentGroup& a, const ContentGroup& b) {
                  const uint64_t sa = a.SavedBytes(), sb = b.SavedBytes();
                  if (sa != sb) return sa > sb;
                  if (a.size != b.size) return a.size > b.size;
                  return a.crc32 < b.crc32;
              });
    return found;
}
