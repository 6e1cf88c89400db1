/*
 * Turns raw name, path and message bytes into UTF-8 that can be displayed. Names try UTF-8 before
 * a code page, while paths have no code page to fall back on. Display text passes through three
 * steps in a fixed order: the broken tail is dropped, the rest is decoded, and controls are
 * replaced last, since that step needs well-formed input.
 */
#include "arklist/platform/text_decode.h"

#include <cstdint>

#include "arklist/text/utf8.h"

namespace platform {

std::string DecodePath(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendValidUtf8(out, bytes, ZeroBytes::KEEP);
    return out;
}

std::string DecodeName(std::string_view bytes, CodePage page, TextEnd end) {
    const std::string_view whole = end == TextEnd::MayBeCut ? DropBrokenUtf8Tail(bytes) : bytes;
    if (IsValidUtf8(whole)) return std::string(whole);
    // The undropped bytes go on, because in a code page the last byte may be a character of its
    // own.
    return DecodeCodePage(bytes, page, end);
}

namespace {

// The length of the C1 or bidirectional control that starts at `i` of
// well-formed UTF-8, 0 when none does: U+0080-U+009F are C2 80-9F,
// U+202A-U+202E are E2 80 AA-AE, U+2066-U+2069 are E2 81 A6-A9.
size_t ActingControlAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const size_t left = s.size() - i;
    if (left >= 2 && b(i) == 0xC2 && b(i + 1) >= 0x80 && b(i + 1) <= 0x9F) return 2;
    if (left >= 3 && b(i) == 0xE2) {
        if (b(i + 1) == 0x80 && b(i + 2) >= 0xAA && b(i + 2) <= 0xAE) return 3;
        if (b(i + 1) == 0x81 && b(i + 2) >= 0xA6 && b(i + 2) <= 0xA9) return 3;
    }
    return 0;
}

}  // namespace

std::string WithVisibleControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            AppendUtf8(out, c == 0x7F ? char32_t(0x2421) : char32_t(0x2400 + c));
            ++i;
        } else if (const size_t n = ActingControlAt(utf8, i); n > 0) {
            out += UTF8_REPLACEMENT;
            i += n;
        } else {
            // Longer characters are copied byte by byte; continuation bytes are 80-BF, so none can
            // be mistaken for a leading C2 or E2.
            out += utf8[i];
            ++i;
        }
    }
    return out;
}

std::string ShownPath(std::string_view bytes) {
    return WithVisibleControls(DecodePath(DropBrokenUtf8Tail(bytes)));
}

std::string ShownMessage(std::string_view bytes) {
    std::string out;
    size_t start = 0;
    // Splitting comes first, or each line feed would become U+240A. "ab\xC3\nc" gives "ab", a line
    // feed, then "c" from the final return.
    for (size_t nl; (nl = bytes.find('\n', start)) != std::string_view::npos; start = nl + 1)
        out += ShownPath(bytes.substr(start, nl - start)) + "\n";
    return out + ShownPath(bytes.substr(start));
}

}  // namespace platform
