// Key search: halving over the sort keys, or a scan on keys[0] when unsorted.
#include <cstring>

#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"
#include "win16/globalmem.h"

using namespace mba;

namespace {

// Bytes the comparison may read from a field of key `k`.
uint32_t FieldReach(const MBAKey& k) {
    if (k.type & MBA_KEY_TEXT) return k.length;
    if (k.type & (MBA_KEY_INT16 | MBA_KEY_INT16_ALT)) return 2;
    if (k.type & (MBA_KEY_INT32 | MBA_KEY_INT32_ALT)) return 4;
    return 0;
}

// Records 1..count in order, compared on keys[0] as the caller left it; 0
// when none matches. The descriptor is not checked for an unsorted array,
// so a record whose field would reach past the end of the block stops the
// scan with -6 rather than read outside it.
int32_t Scan(const MBAControl& c, const uint8_t* base, const uint8_t* key) {
    const MBAKey& k = c.keys[0];
    const uint64_t blockSize = GlobalSize(c.hBlock);
    const uint64_t reach = static_cast<uint64_t>(k.offset) + FieldReach(k);
    for (uint32_t n = 1; n <= c.count; ++n) {
        if (RecordOffset(c, n) + reach > blockSize) return MBA_ERR_KEY;
        if (CompareKey(key, base + RecordOffset(c, n) + k.offset, k.length, k.type) == 0)
            return static_cast<int32_t>(n);
    }
    return 0;
}

int32_t Find(const MBAControl& c, const uint8_t* base, const uint8_t* key) {
    if ((c.flags & MBA_SORTED) == 0) return Scan(c, base, key);
    Halving h = HalvingSearch(c, base, c.count, key, false);
    if (!h.found) return 0;
    // Back to the first of several matching records.
    while (h.mid > 1 && CompareOnKeys(c, key, false, base + RecordOffset(c, h.mid - 1)) == 0)
        --h.mid;
    return static_cast<int32_t>(h.mid);
}

}  // namespace

extern "C" int32_t MEMORYBLOCKSEARCH(MBAControl* c, void* dest, const void* key) {
    if (c->hBlock == 0) return MBA_ERR_NO_HANDLE;
    if (const int16_t k = KeyCheck(*c); k != MBA_OK) return k;
    if (!RecordSizeValid(*c)) return MBA_ERR_RECORD_SIZE;
    if (c->count == 0) return MBA_ERR_NOT_FOUND;
    if (!BlockHolds(*c, c->count)) return MBA_ERR_RECORD_NUMBER;
    auto* base = static_cast<const uint8_t*>(GlobalLock(c->hBlock));
    if (base == nullptr) return MBA_ERR_LOCK;
    const int32_t n = Find(*c, base, static_cast<const uint8_t*>(key));
    if (n > 0) std::memcpy(dest, base + RecordOffset(*c, n), c->recordSize);
    GlobalUnlock(c->hBlock);
    return n > 0 ? n : n == 0 ? MBA_ERR_NOT_FOUND : n;
}
