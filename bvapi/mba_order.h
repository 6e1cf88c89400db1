// The key comparison as an order of the records at hand, for the sort.
#pragma once

#include <cstdint>

#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"

namespace mba {

// The key comparison on the records at hand, when it is a consistent order
// on them: one total order in which equal means equal on every key, so that
// halving, sorting and merging all agree. It is not when a text key field
// holds a zero byte (such a field equals every field that begins with the
// bytes before it), nor when two-byte keys lie more than 32767 apart, or
// four-byte keys more than 2^31 - 1, both as signed and as unsigned values
// (their difference wraps).
class KeyOrder {
  public:
    // Looks at records 1..`count` of the locked block; false when the
    // comparison does not order them consistently.
    bool Prepare(const MBAControl& c, const uint8_t* base, uint32_t count);

    // The keys of a record, each byte turned into one that orders as the
    // comparison does, make one string of Length() bytes; records compare
    // as these strings do (memcmp). KeyString writes bytes `from`..`from`+n-1
    // of a record's string to `out`, zero bytes past its end.
    void KeyString(const uint8_t* record, unsigned from, uint8_t* out, unsigned n) const;
    unsigned Length() const { return length_; }

  private:
    struct Key {
        uint16_t offset = 0;
        uint16_t length = 0;  // bytes in the key string
        bool text = false;
        bool nocase = false;
        bool asSigned = false;  // numbers: ordered as signed values
    };
    Key keys_[kMaxKeys];
    uint16_t keyCount_ = 0;
    unsigned length_ = 0;
};

}  // namespace mba
