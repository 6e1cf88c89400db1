// One code point at a time out of UTF-8 text and back, for the matching of
// names: strict decoding (no overlong forms, no surrogates, nothing above
// U+10FFFF), where a byte that starts no well-formed sequence stands for
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A byte that starts no well-formed sequence decodes as INVALID_BYTE_BASE
// plus the byte: above every code point, so it equals only the same byte and
// lies in no character class.
constexpr char32_t INVALID_BYTE_BASE = 0x110000;

struct Utf8Char {
    char32_t code;   // the code point, or INVALID_BYTE_BASE + the byte
    uint8_t length;  // bytes taken, 1 to 4
};

// The character that starts at text[pos]; pos < text.size().
inline Utf8Char DecodeUtf8At(std::string_view text, size_t pos) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[pos + k]); };
    const uint8_t c = byte(0);
    if (c < 0x80) return {c, 1};
    const Utf8Char invalid{INVALID_BYTE_BASE + c, 1};
    size_t len;
    uint8_t lo = 0x80, hi = 0xBF;  // the bounds of the second byte
    char32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, code = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, code = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return invalid;
    }
    if (pos + len > text.size()) return invalid;
    for (size_t k = 1; k < len; ++k) {
        const uint8_t t = byte(k);
        if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return invalid;
        code = (code << 6) | (t & 0x3F);
    }
    return {code, static_cast<uint8_t>(len)};
}

// Writes `code` (a code point, or INVALID_BYTE_BASE + a byte) at out, which
// has room for 4 bytes; returns the bytes written.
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
