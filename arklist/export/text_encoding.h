// Text and byte helpers shared by the writers: every text an export writes
// is valid UTF-8 without zero characters, and stored bytes travel as hex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Appends `text` to `out` as valid UTF-8: each byte that does not begin a
// well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, a sequence cut short) and each zero
// byte become U+FFFD. Well-formed text is copied unchanged. The exact bytes
// always have a column of their own, so nothing is lost.
void AppendCleanText(std::string& out, std::string_view text);
std::string CleanText(std::string_view text);

// True when `text` holds any of the characters C...: a plain loop, much
// faster than find_first_of for the few characters a writer looks for.
template <char... C>
bool ContainsAnyOf(std::string_view text) {
    for (const char c : text)
        if (((c == C) || ...)) return true;
    return false;
}

// Two lower-case hex digits per byte.
void AppendHex(std::string& out, std::string_view bytes);
std::string HexBytes(std::string_view bytes);

// The bytes of a text of hex digit pairs (either case); nullopt for an odd
// length or a character that is not a hex digit.
std::optional<std::string> BytesFromHex(std::string_view hex);

// Eight upper-case hex digits, the form a CRC-32 is shown in.
void AppendCrc32(std::string& out, uint32_t crc);
