/*
 * Turns arbitrary bytes into text an export can hold, and reads hex back into bytes.
 * AppendCleanText alternates between copying a run of ASCII and asking SequenceLength about the
 * byte that ended the run. The Append functions extend the caller's string and keep what it
 * already holds; CleanText and HexBytes wrap them for a fresh one.
 */
#include "arklist/export/text_encoding.h"

#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when
// there is none (the table of well-formed byte sequences of Unicode 3.9).
size_t SequenceLength(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty; AppendCleanText leaves its loop
    // before that can happen.
    const uint8_t lead = b(0);
    if (lead >= 0x01 && lead <= 0x7F) return 1;
    size_t n = 0;
    // Bounds for the second byte only, the one place where the lead narrows the range. For E0 80
    // AF, lo becomes A0, 80 lies below it, and the result is 0.
    uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;  // zero byte, continuation byte, C0, C1, F5..FF
    }
    // The size test comes first, so that b(1) is not read past the end of a sequence cut short.
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

void AppendCleanText(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Runs of plain ASCII are the common case: copy them in one go.
        size_t run = i;
        while (run < text.size() && static_cast<uint8_t>(text[run]) - 1u < 0x7Fu) ++run;
        // The run stops at zero as well as at 0x80 and above: 0 - 1u wraps to a huge value, while
        // 0x7F - 1u is 0x7E and still passes.
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const size_t n = SequenceLength(text.substr(i));
        if (n == 0) {
            out.append(kReplacement);
            // Skips one byte, not the length the lead promised, so what follows is examined
            // afresh: E6 61 gives U+FFFD and then keeps the "a".
            ++i;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
}

std::string CleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendCleanText(out, text);
    return out;
}

void AppendHex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t start = out.size();
    out.resize(start + bytes.size() * 2);
    // Taken after the resize, which may move the buffer.
    char* p = out.data() + start;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 on would shift to a negative index without this
        // cast.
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
    // Goes from the top four bits down, so leading zeros are kept: 0x0A0B0C0D starts with "0A".
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kDigits[(crc >> shift) & 0x0F]);
}
