/*
 * Builds the text forms the writers put into their columns: cleaned UTF-8, hex and the CRC. The
 * Append functions add to the end of the caller's string and leave what it holds; the others
 * return a new string.
 */
#include "arklist/export/text_encoding.h"

#include <cstdint>

#include "arklist/text/utf8.h"

void AppendCleanText(std::string& out, std::string_view text) {
    AppendValidUtf8(out, text, ZeroBytes::REPLACE);
}

std::string CleanText(std::string_view text) {
    std::string out;
    // Only a first guess: a replaced byte becomes three, so "a", a zero byte and "b" grow from 3
    // bytes to 5.
    out.reserve(text.size());
    AppendCleanText(out, text);
    return out;
}

void AppendHex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t start = out.size();
    out.resize(start + bytes.size() * 2);
    // Taken after the resize, which may move the string's storage.
    char* p = out.data() + start;
    for (const char c : bytes) {
        const auto v = static_cast<uint8_t>(c);
        *p++ = kDigits[v >> 4];
        *p++ = kDigits[v & 0x0F];
    }
}

std::string HexBytes(std::string_view bytes) {
    std::string out;
    AppendHex(out, bytes);
    return out;
}

std::optional<std::string> BytesFromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    // The value of one digit, or -1; "9a" gives 9 and 10, so the byte 9 * 16 + 10 = 154.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi << 4 | lo));
    }
    return out;
}

void AppendCrc32(std::string& out, uint32_t crc) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Highest digit first, and leading zeros stay: 0x1C gives 0000001C.
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kDigits[(crc >> shift) & 0x0F]);
}
