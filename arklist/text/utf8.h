// UTF-8 for the whole program, one strict reading of it: no overlong forms,
// no surrogates, nothing above U+10FFFF (the table of well-formed byte
// sequences of Unicode 3.9). Names stay bytes; these routines read them a
// code point at a time, check them, and make them fit to be shown or
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A byte that starts no well-formed sequence decodes as INVALID_BYTE_BASE
// plus the byte: above every code point, so it equals only the same byte and
// lies in no character class.
constexpr char32_t INVALID_BYTE_BASE = 0x110000;

// U+FFFD, the replacement character, in UTF-8.
constexpr std::string_view UTF8_REPLACEMENT = "\xEF\xBF\xBD";

// What is at text[pos]: a well-formed sequence of `length` bytes, no
// well-formed sequence (length 0), or the start of one that the end of the
// text cuts off (length 0, cut true).
struct Utf8Sequence {
    uint8_t length;
    bool cut;
};
// pos < text.size().
inline Utf8Sequence Utf8SequenceAt(std::string_view text, size_t pos) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[pos + k]); };
    const uint8_t c = byte(0);
    if (c < 0x80) return {1, false};
    uint8_t len;
    uint8_t lo = 0x80, hi = 0xBF;  // the bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {0, false};
    }
    for (size_t k = 1; k < len; ++k) {
        if (pos + k >= text.size()) return {0, true};
        const uint8_t t = byte(k);
        if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return {0, false};
    }
    return {len, false};
}

struct Utf8Char {
    char32_t code;   // the code point, or INVALID_BYTE_BASE + the byte
    uint8_t length;  // bytes taken, 1 to 4
};

// The character that starts at text[pos]; pos < text.size(). A byte that
// starts no well-formed sequence is one character by itself.
inline Utf8Char DecodeUtf8At(std::string_view text, size_t pos) {
    const auto c = static_cast<uint8_t>(text[pos]);
    if (c < 0x80) return {c, 1};
    const Utf8Sequence s = Utf8SequenceAt(text, pos);
    if (s.length == 0) return {INVALID_BYTE_BASE + c, 1};
    // The lead byte keeps 5, 4 or 3 bits, each continuation byte 6.
    char32_t code = c & (0x7Fu >> s.length);
    for (size_t k = 1; k < s.length; ++k)
        code = (code << 6) | (static_cast<uint8_t>(text[pos + k]) & 0x3Fu);
    return {code, s.length};
}

// Writes `code` (a code point, or INVALID_BYTE_BASE + a byte, written back as
// that byte) at out, which has room for 4 bytes; returns the bytes written.
inline size_t EncodeUtf8(char32_t code, char* out) {
    if (code >= INVALID_BYTE_BASE) {
        out[0] = static_cast<char>(code - INVALID_BYTE_BASE);
        return 1;
    }
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}
void AppendUtf8(std::string& out, char32_t code);

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// `bytes` without a UTF-8 sequence broken off at its end (a name cut at 12
// bytes); unchanged when it ends on a whole character.
std::string_view DropBrokenUtf8Tail(std::string_view bytes);

// What a zero byte becomes in AppendValidUtf8: a character like any other
// (a path shown to a person), or U+FFFD (a text written where a zero ends
// it or is refused, as in the exports).
enum class ZeroBytes { KEEP, REPLACE };

// Appends `bytes` to `out` as well-formed UTF-8: each byte that starts no
// well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, a sequence cut short) becomes
// U+FFFD, and so does a zero byte where `zeros` says so. Well-formed text is
// copied unchanged.
void AppendValidUtf8(std::string& out, std::string_view bytes, ZeroBytes zeros);
