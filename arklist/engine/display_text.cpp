#include "arklist/engine/display_text.h"

#include <cstdint>

namespace {

constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, char32_t c) {
    // Control characters would break the lines and columns they are shown
    // in (a TAB or a line feed in a name); they show as their pictures.
    if (c < 0x20) c += 0x2400;
    if (c == 0x7F) c = 0x2421;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

enum class Seq { Whole, Invalid, Truncated };

// Classifies the UTF-8 sequence starting at s[i]; `length` is its length
// when whole. Overlong forms, surrogates and values above U+10FFFF are invalid.
Seq Classify(std::string_view s, size_t i, size_t& length) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = b(i);
    uint8_t lo = 0x80, hi = 0xBF;
    if (lead < 0x80) {
        length = 1;
        return Seq::Whole;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return Seq::Invalid;
    }
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) return Seq::Truncated;
        const uint8_t c = b(i + k);
        const bool inRange = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        if (!inRange) return Seq::Invalid;
    }
    return Seq::Whole;
}

// UTF-8 of `s`: invalid sequences become U+FFFD, a truncated last one is
// dropped. `valid` tells whether nothing had to be replaced.
std::string FromUtf8(std::string_view s, bool& valid) {
    std::string out;
    out.reserve(s.size());
    valid = true;
    for (size_t i = 0; i < s.size();) {
        size_t length = 1;
        switch (Classify(s, i, length)) {
            case Seq::Whole:
                if (length == 1) {
                    AppendUtf8(out, static_cast<uint8_t>(s[i]));
                } else {
                    out.append(s.substr(i, length));
                }
                i += length;
                break;
            case Seq::Truncated:
                return out;
            case Seq::Invalid:
                valid = false;
                out.append(kReplacement);
                ++i;
                break;
        }
    }
    return out;
}

}  // namespace

std::string DisplayName(std::string_view bytes, bool utf8Flag) {
    bool valid = true;
    std::string utf8 = FromUtf8(bytes, valid);
    if (valid || utf8Flag) return utf8;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto u = static_cast<uint8_t>(c);
        AppendUtf8(out, u < 0x80 ? char32_t{u} : char32_t{kCp437High[u - 0x80]});
    }
    return out;
}

std::string DisplayPath(std::string_view bytes) {
    bool valid = true;
    return FromUtf8(bytes, valid);
}
