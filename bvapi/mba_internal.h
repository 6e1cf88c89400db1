// Pieces the array exports share. Everything takes the caller's control
// record; nothing here keeps state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bvapi/bvapi.h"

namespace mba {

constexpr uint32_t kGrowthStep = 4096;  // initial size, and the smallest enlargement
constexpr uint32_t kBlockReserve = 16;  // bytes at the end that never hold a record
constexpr uint16_t kMaxRecordSize = 512;
constexpr uint16_t kMaxKeys = 16;

inline bool RecordSizeValid(const MBAControl& c) {
    return c.recordSize >= 1 && c.recordSize <= kMaxRecordSize;
}

// Byte offset of record `recno` (1-based) in the block.
inline std::size_t RecordOffset(const MBAControl& c, uint32_t recno) {
    return static_cast<std::size_t>(recno - 1) * c.recordSize;
}

// Sets blockSize from the system's answer and capacity from it.
void TakeBlockSize(MBAControl& c);

// Whether the block as the system holds it reaches to the end of record
// `recno`: a guard against control records whose count or capacity were
// written by hand beyond the block.
bool BlockHolds(const MBAControl& c, uint32_t recno);

// The bytes one enlargement adds to a block of `blockSize` bytes: an eighth
// of the size rounded down to whole 4096-byte steps, and at least one step
// (so a block below 64 KB grows by 4096 bytes at a time). Near 4 GB, where
// that would pass the 32-bit size, one step; 0 when even that would.
uint32_t GrowthStep(uint32_t blockSize);

// One enlargement by GrowthStep: the handle after the resize, or 0 (control
// record unchanged) when it is refused.
uint16_t Grow(MBAControl& c);

// Grows step by step until `capacity` reaches `records`; false as soon as a
// step is refused (the steps before it stay).
bool GrowTo(MBAControl& c, uint64_t records);

// The key descriptors' check: 0, -6, -9 or -10; rewrites numeric lengths.
int16_t KeyCheck(MBAControl& c);

// One key comparison: `first` (caller's side) against `second` (a stored
// field), each `length` bytes for a text key; only the sign counts.
int16_t CompareKey(const uint8_t* first, const uint8_t* second, uint16_t length, uint16_t type);

// Compares on keys 0..keyCount-1 in order; the first non-zero result, or 0.
// `first` is a whole record when `firstIsRecord` (each key's field taken at
// its offset), else a key buffer (each key compared from its first byte).
int16_t CompareOnKeys(const MBAControl& c, const uint8_t* first, bool firstIsRecord,
                      const uint8_t* stored);

// The halving search of insertion and search over records 1..`count` of the
// locked block at `base`: lo = 1, hi = count, mid the last record compared
// and `result` the last comparison; `found` when every key compared equal.
struct Halving {
    int64_t mid = 0;
    int16_t result = 0;
    bool found = false;
};
Halving HalvingSearch(const MBAControl& c, const uint8_t* base, uint32_t count,
                      const uint8_t* first, bool firstIsRecord);
// The same over records 1..`count` as `at(n)` gives them, wherever they lie.
template <class RecordAt>
Halving HalvingOver(const MBAControl& c, uint32_t count, const uint8_t* first, bool firstIsRecord,
                    RecordAt at) {
    Halving h;
    int64_t lo = 1;
    int64_t hi = count;
    while (lo <= hi) {
        h.mid = (lo + hi) / 2;
        h.result = CompareOnKeys(c, first, firstIsRecord, at(static_cast<uint32_t>(h.mid)));
        if (h.result == 0) {
            h.found = true;
            break;
        }
        if (h.result < 0)
            hi = h.mid - 1;
        else
            lo = h.mid + 1;
    }
    return h;
}

// Where sorted insertion puts `record` among records 1..`count` of the
// locked block: just behind the last record equal to it on every key, or
// at the usual place between the last smaller and the first greater one
// (1..count+1). 0 when an equal record exists and MBA_NODUPS is set. With
// count 0 the place is 1 and nothing is compared.
uint32_t InsertionPlace(const MBAControl& c, const uint8_t* base, uint32_t count,
                        const uint8_t* record);
// The same among records 1..`count` as `at(n)` gives them.
template <class RecordAt>
uint32_t PlaceAmong(const MBAControl& c, uint32_t count, const uint8_t* record, RecordAt at) {
    if (count == 0) return 1;
    Halving h = HalvingOver(c, count, record, true, at);
    if (h.found && (c.flags & MBA_NODUPS) != 0) return 0;
    // Past the records equal to the new one, so that equal records keep
    // the order in which they came.
    while (h.found && h.result == 0 && h.mid < count) {
        ++h.mid;
        h.result = CompareOnKeys(c, record, true, at(static_cast<uint32_t>(h.mid)));
    }
    return static_cast<uint32_t>(h.result >= 0 ? h.mid + 1 : h.mid);
}

// Writes `record` as record `place` of records 1..`count` of the locked
// block, moving records place..count up by one slot first.
void PlaceAt(const MBAControl& c, uint8_t* base, uint32_t count, uint32_t place,
             const uint8_t* record);

}  // namespace mba
