#include "arklist/platform/text_decode.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed sequence at `i`: 0 when it is invalid,
// -1 when it is a valid start cut off by the end of the text.
int SequenceAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    int len;
    unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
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
        return 0;
    }
    for (int k = 1; k < len; ++k) {
        if (i + k >= s.size()) return -1;
        const unsigned char t = b(i + k);
        if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return 0;
    }
    return len;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const int n = SequenceAt(bytes, i);
        if (n <= 0) return false;
        i += size_t(n);
    }
    return true;
}

std::string_view DropBrokenUtf8Tail(std::string_view bytes) {
    // A broken tail is at most three bytes: a lead byte and what follows it.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const size_t i = bytes.size() - back;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) break;
        if (c >= 0xC0) return SequenceAt(bytes, i) == -1 ? bytes.substr(0, i) : bytes;
    }
    return bytes;
}

std::string DecodePath(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const int n = SequenceAt(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, size_t(n)));
            i += size_t(n);
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

std::string DecodeName(std::string_view bytes, CodePage page, TextEnd end) {
    const std::string_view whole = end == TextEnd::MayBeCut ? DropBrokenUtf8Tail(bytes) : bytes;
    if (IsValidUtf8(whole)) return std::string(whole);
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
            out += kReplacement;
            i += n;
        } else {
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
    for (size_t nl; (nl = bytes.find('\n', start)) != std::string_view::npos; start = nl + 1)
        out += ShownPath(bytes.substr(start, nl - start)) + "\n";
    return out + ShownPath(bytes.substr(start));
}

}  // namespace platform
