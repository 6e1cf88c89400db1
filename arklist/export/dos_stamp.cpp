/*
 * Turns packed MS-DOS stamps and typed date bounds into one fixed-width text, whose byte order is
 * also the order in time. AppendIsoDateTime unpacks bit fields, while NormalizeDateBound walks the
 * text with Digits and Expect, which share a cursor. Both paths check their ranges before calling
 * Format, which checks nothing itself.
 */
#include "arklist/export/dos_stamp.h"

namespace {

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysIn(unsigned year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool ValidDate(unsigned year, unsigned month, unsigned day) {
    // The month is tested first, so DaysIn never indexes kDays with month 0 or 13.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month);
}

// By hand: an export formats a million of these.
void Format(std::string& to, unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi,
            unsigned s) {
    const size_t start = to.size();
    to.append("0000-00-00T00:00:00");
    // Taken after the append, which may move the buffer. Only digits are overwritten below; the
    // separators come from the template.
    char* out = to.data() + start;
    const auto two = [&](size_t at, unsigned v) {
        out[at] = static_cast<char>('0' + v / 10 % 10);
        out[at + 1] = static_cast<char>('0' + v % 10);
    };
    two(0, y / 100);
    two(2, y % 100);
    two(5, mo);
    two(8, d);
    two(11, h);
    two(14, mi);
    two(17, s);
}

// Reads exactly `width` digits at `pos`; advances `pos` past them.
bool Digits(std::string_view text, size_t& pos, size_t width, unsigned& value) {
    // A failure leaves `pos` where it was, though `value` may already hold some digits.
    if (pos + width > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos += width;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::string IsoDateTime(uint16_t dosDate, uint16_t dosTime) {
    std::string out;
    AppendIsoDateTime(out, dosDate, dosTime);
    return out;
}

bool AppendIsoDateTime(std::string& out, uint16_t dosDate, uint16_t dosTime) {
    // Date 0x1E21 gives 15 in the top seven bits, hence 1995, then month 1 and day 1.
    const unsigned year = 1980u + (dosDate >> 9);
    const unsigned month = (dosDate >> 5) & 0x0Fu;
    const unsigned day = dosDate & 0x1Fu;
    const unsigned hour = dosTime >> 11;
    const unsigned minute = (dosTime >> 5) & 0x3Fu;
    // Seconds are stored halved in five bits, so 31 unpacks to 62 and the range check below is
    // needed.
    const unsigned second = (dosTime & 0x1Fu) * 2;
    if (!ValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return false;
    Format(out, year, month, day, hour, minute, second);
    return true;
}

std::optional<std::string> NormalizeDateBound(std::string_view text) {
    size_t pos = 0;
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, d))
        return std::nullopt;
    // A bare date skips this block and keeps the zeros, meaning midnight.
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
        ++pos;
        if (!Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi))
            return std::nullopt;
        // Seconds may be missing, but a colon must bring two digits: "03:04:" is refused.
        if (pos < text.size() && (!Expect(text, pos, ':') || !Digits(text, pos, 2, s)))
            return std::nullopt;
        // Refuses leftovers such as the Z in "03:04:05Z".
        if (pos != text.size()) return std::nullopt;
    }
    if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::string out;
    Format(out, y, mo, d, h, mi, s);
    return out;
}
