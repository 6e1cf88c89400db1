/*
 * A single index moves over blanks, digits, blanks, an optional unit letter and blanks again. The
 * number is built up digit by digit and then shifted left by its unit, and both steps test for
 * overflow before they change the value. Text that does not fit this sequence gives nullopt.
 */
#include "arklist/engine/shown/size_text.h"

#include <cctype>

std::optional<uint64_t> ParseSizeText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before the multiplication, which would wrap silently: after 1844674407370955161 a
        // digit 5 still fits and a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (digits == 0) return std::nullopt;
    while (i < text.size() && blank(text[i])) ++i;
    if (i < text.size()) {
        unsigned shift = 0;
        switch (text[i]) {
            case 'k':
            case 'K':
                shift = 10;
                break;
            case 'm':
            case 'M':
                shift = 20;
                break;
            case 'g':
            case 'G':
                shift = 30;
                break;
            case 't':
            case 'T':
                shift = 40;
                break;
            default:
                return std::nullopt;
        }
        // The shift would drop high bits unnoticed; for T the largest number that passes is 2^24 −
        // 1 = 16777215.
        if (value > (UINT64_MAX >> shift)) return std::nullopt;
        value <<= shift;
        ++i;
        while (i < text.size() && blank(text[i])) ++i;
    }
    if (i != text.size()) return std::nullopt;
    return value;
}
