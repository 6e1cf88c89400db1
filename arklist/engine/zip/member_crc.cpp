/*
 * Decides by the method first, and reads the version only of an AES field that is present.
 */
#include "arklist/engine/zip/member_crc.h"

bool CrcKnown(uint16_t method, const std::optional<AesField>& aes) {
    return method != METHOD_AES || (aes && aes->vendorVersion == AES_AE1);
}
