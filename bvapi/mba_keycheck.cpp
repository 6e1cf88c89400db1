// The check of the sort key descriptors that create, insert and search run
// before they use the keys.
#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"

namespace mba {

int16_t KeyCheck(MBAControl& c) {
    if ((c.flags & MBA_SORTED) == 0) return MBA_OK;
    if (c.keyCount < 1 || c.keyCount > kMaxKeys) return MBA_ERR_KEY_COUNT;
    for (uint16_t i = 0; i < c.keyCount; ++i) {
        MBAKey& k = c.keys[i];
        switch (k.type & MBA_KEY_TYPE_MASK) {
            case MBA_KEY_TEXT:
                if (k.length == 0) return MBA_ERR_KEY;
                break;
            case MBA_KEY_INT16:
            case MBA_KEY_INT16_ALT:
                k.length = 2;
                break;
            case MBA_KEY_INT32:
            case MBA_KEY_INT32_ALT:
                k.length = 4;
                break;
            default:
                return MBA_ERR_KEY_TYPE;
        }
        if (static_cast<uint32_t>(k.offset) + k.length > c.recordSize) return MBA_ERR_KEY;
    }
    return MBA_OK;
}

}  // namespace mba
