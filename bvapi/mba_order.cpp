// Whether the key comparison is a consistent order on the records at hand,
// and that order as numbers that compare fast.
#include "bvapi/mba_order.h"

#include <algorithm>
#include <cstring>

#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"

namespace mba {

namespace {

// The values of one numeric key over the records, as signed and as
// unsigned numbers. The wrapping difference orders them correctly exactly
// when one of the two ranges is narrower than half the number circle.
struct Range {
    int64_t signedMin = INT64_MAX, signedMax = INT64_MIN;
    int64_t unsignedMin = INT64_MAX, unsignedMax = INT64_MIN;

    void Add(int64_t asSigned, int64_t asUnsigned) {
        signedMin = std::min(signedMin, asSigned);
        signedMax = std::max(signedMax, asSigned);
        unsignedMin = std::min(unsignedMin, asUnsigned);
        unsignedMax = std::max(unsignedMax, asUnsigned);
    }
};

inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t Read32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A text byte as an unsigned byte in the comparison's order: signed values
// move up by 128; without case the values run from -1 (byte 0xFF) to 254,
// and move up by 1. A zero byte never gets here.
constexpr uint8_t TextRank(uint8_t b, bool nocase) {
    if (!nocase) return static_cast<uint8_t>(b ^ 0x80);
    if (b == 0xFF) return 0;
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - ('a' - 'A'));
    return static_cast<uint8_t>(b + 1);
}

struct RankTable {
    uint8_t rank[2][256];
    constexpr RankTable() : rank() {
        for (int b = 0; b < 256; ++b) {
            rank[0][b] = TextRank(static_cast<uint8_t>(b), false);
            rank[1][b] = TextRank(static_cast<uint8_t>(b), true);
        }
    }
};
constexpr RankTable kRanks;

}  // namespace

bool KeyOrder::Prepare(const MBAControl& c, const uint8_t* base, uint32_t count) {
    keyCount_ = c.keyCount;
    length_ = 0;
    for (uint16_t i = 0; i < c.keyCount; ++i) {
        const MBAKey& k = c.keys[i];
        Key& key = keys_[i];
        key = Key{};
        key.offset = k.offset;
        // The same tests, in the same order, as the comparison makes.
        if (k.type & MBA_KEY_TEXT) {
            key.text = true;
            key.nocase = (k.type & MBA_KEY_NOCASE) != 0;
            key.length = k.length;
            for (uint32_t n = 1; n <= count; ++n)
                if (std::memchr(base + RecordOffset(c, n) + k.offset, 0, k.length) != nullptr)
                    return false;
        } else if (k.type &
                   (MBA_KEY_INT16_ALT | MBA_KEY_INT16 | MBA_KEY_INT32_ALT | MBA_KEY_INT32)) {
            const bool two = (k.type & (MBA_KEY_INT16_ALT | MBA_KEY_INT16)) != 0;
            key.length = two ? 2 : 4;
            Range r;
            for (uint32_t n = 1; n <= count; ++n) {
                const uint8_t* p = base + RecordOffset(c, n) + k.offset;
                if (two) {
                    const uint16_t u = Read16(p);
                    r.Add(static_cast<int16_t>(u), u);
                } else {
                    const uint32_t u = Read32(p);
                    r.Add(static_cast<int32_t>(u), u);
                }
            }
            const int64_t half = two ? INT16_MAX : INT32_MAX;
            if (r.signedMax - r.signedMin <= half)
                key.asSigned = true;
            else if (r.unsignedMax - r.unsignedMin > half)
                return false;
        } else {
            key.length = 0;  // compares equal always: adds nothing to the order
        }
        length_ += key.length;
    }
    return true;
}

void KeyOrder::KeyString(const uint8_t* record, unsigned from, uint8_t* out, unsigned n) const {
    uint8_t* const end = out + n;
    unsigned at = 0;  // where the key starts in the string
    for (uint16_t i = 0; i < keyCount_ && out < end; at += keys_[i].length, ++i) {
        const Key& k = keys_[i];
        if (at + k.length <= from) continue;
        const uint8_t* p = record + k.offset;
        unsigned j = from > at ? from - at : 0;
        if (k.text) {
            const uint8_t* rank = kRanks.rank[k.nocase];
            for (; j < k.length && out < end; ++j) *out++ = rank[p[j]];
        } else {
            // Numbers are little-endian: their string runs from the last
            // byte, and the sign bit flipped orders signed values as
            // unsigned ones.
            for (; j < k.length && out < end; ++j) {
                uint8_t b = p[k.length - 1 - j];
                if (j == 0 && k.asSigned) b ^= 0x80;
                *out++ = b;
            }
        }
    }
    std::memset(out, 0, static_cast<std::size_t>(end - out));
}

}  // namespace mba
