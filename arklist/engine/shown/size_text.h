// Sizes as a person types them into a size range: a number of bytes, or a
// number followed by k, M, G or T for so many times 1024, 1024², 1024³ or
// 1024⁴ bytes ("64k", "1.5M" is not taken: whole numbers only).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The bytes `text` names, blanks around it and between the number and its
// unit allowed, the unit in either case; nullopt for any other text and for
// a size beyond 2^64 − 1.
std::optional<uint64_t> ParseSizeText(std::string_view text);
