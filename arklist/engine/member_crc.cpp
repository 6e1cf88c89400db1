/*
 * Walks the tag and length records of the extra field, where the first WinZip AES record decides.
 */
#include "arklist/engine/member_crc.h"

#include "arklist/engine/byte_cursor.h"

bool CrcKnown(const CentralHeader& h, std::string_view extra) {
    if (h.method != METHOD_WINZIP_AES) return true;
    ByteCursor c(extra);
    while (c.remaining() >= EXTRA_FIELD_HEADER_LENGTH) {
        const uint16_t tag = c.u16();
        ByteCursor field(c.bytes(c.u16()));
        // A length running past the end fails the cursor, so a cut record counts as unknown.
        if (!c.ok()) return false;
        if (tag != EXTRA_WINZIP_AES) continue;
        const uint16_t version = field.u16();
        const std::string_view vendor = field.bytes(2);
        return field.ok() && vendor == "AE" && version == WINZIP_AES_AE1;
    }
    return false;
}
