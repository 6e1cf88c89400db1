// Whether the CRC-32 a member's central record holds is that of the
// member's data. Two members are copies of each other by their size and
// CRC-32 only where both CRC-32s are known (content_duplicates.h); whatever
// else weighs a member's CRC-32 asks here too.
#pragma once

#include <cstdint>
#include <optional>

#include "arklist/engine/zip/zip_format.h"

// The AES field's vendor versions: AE-1 keeps the data's CRC-32 in the
// record, AE-2 leaves it 0.
constexpr uint16_t AES_AE1 = 1;
constexpr uint16_t AES_AE2 = 2;

// False for a member encrypted by WinZip's AES (method 99) unless its AES
// field (CentralExtra::aes) says AE-1: AE-2 leaves the CRC-32 0, and
// without the field (or with one cut short, or of another vendor or
// version) nothing says what it holds. True for every other member, whose
// CRC-32 the format requires.
bool CrcKnown(uint16_t method, const std::optional<AesField>& aes);
