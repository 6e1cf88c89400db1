// Whether the CRC-32 a member's central record holds is that of the
// member's data. Two members are copies of each other by their size and
// CRC-32 only where both CRC-32s are known (content_duplicates.h); whatever
// else weighs a member's CRC-32 asks here too.
#pragma once

#include <cstdint>
#include <string_view>

#include "arklist/engine/zip_format.h"

// WinZip's AES encryption: the method of every member it encrypts, and the
// extra field that gives the real method: vendor version (u16), vendor ID
// "AE", key strength (u8), the real compression method (u16).
constexpr uint16_t METHOD_WINZIP_AES = 99;
constexpr uint16_t EXTRA_WINZIP_AES = 0x9901;
constexpr uint16_t WINZIP_AES_AE1 = 1;  // the CRC-32 field holds the data's CRC-32
constexpr uint16_t WINZIP_AES_AE2 = 2;  // the CRC-32 field is not used (0)

// False for a member encrypted by WinZip's AES unless its extra field says
// AE-1: AE-2 leaves the field 0, and without the extra field (or with one
// cut short, or of another vendor or version) nothing says what the field
// holds. True for every other member, whose CRC-32 the format requires.
bool CrcKnown(const CentralHeader& h, std::string_view extra);
