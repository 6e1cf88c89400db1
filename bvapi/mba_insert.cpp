// Sorted insertion: find the place by halving, open a gap, write the record.
#include <cstring>

#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"
#include "win16/globalmem.h"

namespace mba {

uint32_t InsertionPlace(const MBAControl& c, const uint8_t* base, uint32_t count,
                        const uint8_t* record) {
    return PlaceAmong(c, count, record, [&](uint32_t n) { return base + RecordOffset(c, n); });
}

void PlaceAt(const MBAControl& c, uint8_t* base, uint32_t count, uint32_t place,
             const uint8_t* record) {
    // One move of every following record; the same bytes as moving them
    // one slot up each, from the last.
    if (place <= count)
        std::memmove(base + RecordOffset(c, place + 1), base + RecordOffset(c, place),
                     RecordOffset(c, count + 1) - RecordOffset(c, place));
    std::memcpy(base + RecordOffset(c, place), record, c.recordSize);
}

}  // namespace mba

using namespace mba;

extern "C" int16_t MEMORYBLOCKINSERT(MBAControl* c, const void* record) {
    if (c->hBlock == 0) return MBA_ERR_NO_HANDLE;
    if (const int16_t k = KeyCheck(*c); k != MBA_OK) return k;
    if (!RecordSizeValid(*c)) return MBA_ERR_RECORD_SIZE;
    const uint64_t newCount = static_cast<uint64_t>(c->count) + 1;
    if (newCount > UINT32_MAX || !GrowTo(*c, newCount) || !BlockHolds(*c, c->count + 1))
        return MBA_ERR_RESIZE;

    // The record is written while the block is still locked from the search
    // and the moves: a second lock that failed after count was raised would
    // leave a counted slot holding a copy of its neighbour.
    auto* base = static_cast<uint8_t*>(GlobalLock(c->hBlock));
    if (base == nullptr) return MBA_ERR_LOCK;
    const auto* rec = static_cast<const uint8_t*>(record);
    const uint32_t oldCount = c->count;
    const uint32_t place =
        (c->flags & MBA_SORTED) != 0 ? InsertionPlace(*c, base, oldCount, rec) : oldCount + 1;
    if (place == 0) {
        GlobalUnlock(c->hBlock);
        return MBA_ERR_DUPLICATE;
    }
    PlaceAt(*c, base, oldCount, place, rec);
    c->count = oldCount + 1;
    GlobalUnlock(c->hBlock);
    return MBA_OK;
}
