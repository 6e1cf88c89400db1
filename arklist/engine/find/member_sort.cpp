#include "arklist/engine/find/member_sort.h"

#include <algorithm>
#include <cstring>

namespace {

struct Item {
    uint64_t key;
    uint32_t member;
    uint32_t text;  // which text, for the sort by texts
};

// Below this many items a comparison sort beats counting.
constexpr size_t RADIX_MIN = 64;

// Sorts [begin, end) by key, keeping the order of equal keys: least
// significant byte first, one counting pass for all eight bytes, and no
// pass for a byte that is the same in every key (the high bytes of sizes
// and dates, most bytes of the keys of one group of texts).
void StableSortByKey(Item* begin, Item* end, std::vector<Item>& scratch) {
    const size_t n = static_cast<size_t>(end - begin);
    if (n < 2) return;
    if (n < RADIX_MIN) {
        std::stable_sort(begin, end, [](const Item& a, const Item& b) { return a.key < b.key; });
        return;
    }
    size_t counts[8][256] = {};
    for (const Item* p = begin; p != end; ++p) {
        for (int b = 0; b < 8; ++b) ++counts[b][(p->key >> (8 * b)) & 0xFF];
    }
    scratch.resize(std::max(scratch.size(), n));
    Item* from = begin;
    Item* to = scratch.data();
    for (int b = 0; b < 8; ++b) {
        size_t* c = counts[b];
        if (c[(begin->key >> (8 * b)) & 0xFF] == n) continue;
        size_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            const size_t k = c[v];
            c[v] = sum;
            sum += k;
        }
        for (const Item* p = from; p != from + n; ++p) to[c[(p->key >> (8 * b)) & 0xFF]++] = *p;
        std::swap(from, to);
    }
    if (from != begin) std::memcpy(begin, from, n * sizeof(Item));
}

// Eight bytes of a text from `depth` on, the first the most significant,
// zeros past its end.
uint64_t ChunkAt(std::string_view text, size_t depth) {
    uint64_t chunk = 0;
    for (size_t i = 0; i < 8; ++i) {
        chunk <<= 8;
        if (depth + i < text.size()) chunk |= static_cast<uint8_t>(text[depth + i]);
    }
    return chunk;
}

}  // namespace

void SortByKeys(std::span<uint32_t> members, std::span<const uint64_t> keys, SortDirection order) {
    std::vector<Item> items(members.size());
    const uint64_t flip = order == SortDirection::DESCENDING ? ~uint64_t{0} : 0;
    for (size_t i = 0; i < members.size(); ++i) items[i] = {keys[i] ^ flip, members[i], 0};
    std::vector<Item> scratch;
    StableSortByKey(items.data(), items.data() + items.size(), scratch);
    for (size_t i = 0; i < members.size(); ++i) members[i] = items[i].member;
}

void SortByTexts(std::span<uint32_t> members, std::span<const std::string_view> texts,
                 SortDirection order) {
    // Eight bytes at a time: sort by the first eight, then each group that
    // ties by the next eight, and so on; a text that ends within a group's
    // eight bytes comes before the group's longer texts, shorter ones first.
    // Most groups are down to one member after a few rounds, so a text is
    // read only as far as it differs from its neighbours.
    const size_t n = members.size();
    std::vector<Item> items(n), scratch;
    for (size_t i = 0; i < n; ++i) {
        items[i] = {ChunkAt(texts[i], 0), members[i], static_cast<uint32_t>(i)};
    }
    StableSortByKey(items.data(), items.data() + n, scratch);

    struct Group {
        size_t begin, end, depth;
    };
    std::vector<Group> work{{0, n, 0}};
    const auto length = [&](const Item& it) { return texts[it.text].size(); };
    while (!work.empty()) {
        const Group g = work.back();
        work.pop_back();
        for (size_t run = g.begin; run < g.end;) {
            size_t runEnd = run + 1;
            while (runEnd < g.end && items[runEnd].key == items[run].key) ++runEnd;
            if (runEnd - run > 1) {
                Item* const b = items.data() + run;
                Item* const e = items.data() + runEnd;
                const size_t next = g.depth + 8;
                Item* const longer =
                    std::stable_partition(b, e, [&](const Item& it) { return length(it) <= next; });
                std::stable_sort(
                    b, longer, [&](const Item& x, const Item& y) { return length(x) < length(y); });
                if (e - longer > 1) {
                    for (Item* p = longer; p != e; ++p) p->key = ChunkAt(texts[p->text], next);
                    StableSortByKey(longer, e, scratch);
                    work.push_back({static_cast<size_t>(longer - items.data()), runEnd, next});
                }
            }
            run = runEnd;
        }
    }

    if (order == SortDirection::DESCENDING) {
        // Reversed, equal texts stand in reverse order: put each run of them
        // back in the order it had.
        std::reverse(items.begin(), items.end());
        for (size_t run = 0; run < n;) {
            size_t runEnd = run + 1;
            while (runEnd < n && texts[items[runEnd].text] == texts[items[run].text]) ++runEnd;
            std::reverse(items.begin() + static_cast<ptrdiff_t>(run),
                         items.begin() + static_cast<ptrdiff_t>(runEnd));
            run = runEnd;
        }
    }
    for (size_t i = 0; i < n; ++i) members[i] = items[i].member;
}

std::vector<uint32_t> PositionsOf(std::span<const uint32_t> sorted, size_t count) {
    std::vector<uint32_t> position(count);
    for (size_t i = 0; i < sorted.size(); ++i) position[sorted[i]] = static_cast<uint32_t>(i);
    return position;
}
