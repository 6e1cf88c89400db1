// The key comparison and the halving search that insertion and search share.
#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"

namespace mba {

namespace {

// A text byte as the comparison sees it.
inline int TextValue(uint8_t b, bool nocase) {
    if (!nocase) return static_cast<int8_t>(b);
    if (b >= 'a' && b <= 'z') return b - ('a' - 'A');
    if (b == 0xFF) return -1;
    return b;
}

inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t Read32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int16_t CompareKey(const uint8_t* first, const uint8_t* second, uint16_t length, uint16_t type) {
    if (type & MBA_KEY_TEXT) {
        const bool nocase = (type & MBA_KEY_NOCASE) != 0;
        for (uint16_t i = 0; i < length; ++i) {
            // A zero byte on either side ends the text: what came before was equal.
            if (first[i] == 0 || second[i] == 0) return 0;
            const int a = TextValue(first[i], nocase);
            const int b = TextValue(second[i], nocase);
            if (a != b) return static_cast<int16_t>(a - b);
        }
        return 0;
    }
    if (type & (MBA_KEY_INT16_ALT | MBA_KEY_INT16)) {
        // The 16-bit difference wraps: 30000 against -30000 comes out negative.
        return static_cast<int16_t>(static_cast<uint16_t>(Read16(first) - Read16(second)));
    }
    if (type & (MBA_KEY_INT32_ALT | MBA_KEY_INT32)) {
        // So does the 32-bit one; only its sign is passed on.
        const auto d = static_cast<int32_t>(Read32(first) - Read32(second));
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    return 0;
}

int16_t CompareOnKeys(const MBAControl& c, const uint8_t* first, bool firstIsRecord,
                      const uint8_t* stored) {
    for (uint16_t i = 0; i < c.keyCount; ++i) {
        const MBAKey& k = c.keys[i];
        const uint8_t* a = firstIsRecord ? first + k.offset : first;
        const int16_t r = CompareKey(a, stored + k.offset, k.length, k.type);
        if (r != 0) return r;
    }
    return 0;
}

Halving HalvingSearch(const MBAControl& c, const uint8_t* base, uint32_t count,
                      const uint8_t* first, bool firstIsRecord) {
    return HalvingOver(c, count, first, firstIsRecord,
                       [&](uint32_t n) { return base + RecordOffset(c, n); });
}

}  // namespace mba
