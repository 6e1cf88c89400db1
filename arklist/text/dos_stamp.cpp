/*
 * Writes packed DOS dates and times as text and brings typed date bounds into the same ISO form.
 * Output goes through PutDigits, which fills fixed-width fields in a buffer that already has its
 * full size; input goes through Digits and Expect, which move one shared position along the text.
 * AppendIsoDateTime and NormalizeDateBound both end in FormatIso, so their results have one layout
 * and sort as plain strings.
 */
#include "arklist/text/dos_stamp.h"

namespace {

// Writes the `width` lowest decimal digits of v, with leading zeros. By
// hand: an export or a list formats a million of these.
void PutDigits(char* at, unsigned v, int width) {
    // Runs from right to left because v % 10 yields the lowest digit first: 2107 in width 4 is
    // written as 7, 0, 1, 2. Digits beyond the width are dropped.
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

void FormatIso(std::string& to, unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi,
               unsigned s) {
    const size_t start = to.size();
    to.append("0000-00-00T00:00:00");
    // Taken after the append, which may move the string's buffer; that is why `start` is an offset
    // and not a pointer.
    char* out = to.data() + start;
    PutDigits(out, y, 4);
    PutDigits(out + 5, mo, 2);
    PutDigits(out + 8, d, 2);
    PutDigits(out + 11, h, 2);
    PutDigits(out + 14, mi, 2);
    PutDigits(out + 17, s, 2);
}

// Reads exactly `width` digits at `pos`; advances `pos` past them.
bool Digits(std::string_view text, size_t& pos, size_t width, unsigned& value) {
    // Checked before the loop so that it cannot read past the end. On failure `pos` stays put,
    // though `value` may have changed.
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

char* PutDosDate(char* at, uint16_t date) {
    // Month and day take at most 15 and 31, the year at most 2107: the
    // widths always hold them, so no formatted print is needed.
    const std::chrono::year_month_day d = DosDateFields(date);
    PutDigits(at, static_cast<unsigned>(d.month()), 2);
    at[2] = '-';
    PutDigits(at + 3, static_cast<unsigned>(d.day()), 2);
    at[5] = '-';
    PutDigits(at + 6, static_cast<unsigned>(static_cast<int>(d.year())), 4);
    return at + 10;
}

void AppendDosDate(std::string& out, uint16_t date) {
    char buf[10];
    PutDosDate(buf, date);
    // PutDosDate writes no terminating zero, so the length has to be given.
    out.append(buf, sizeof buf);
}

std::string FormatDosDate(uint16_t date) {
    std::string out;
    AppendDosDate(out, date);
    return out;
}

std::string FormatDosTime(uint16_t time) {
    // The fields are at most 63: two digits always hold them.
    const DosTimeFields t = DosTimeFieldsOf(time);
    std::string out = "00:00:00";
    PutDigits(out.data(), t.hours, 2);
    PutDigits(out.data() + 3, t.minutes, 2);
    PutDigits(out.data() + 6, t.seconds, 2);
    return out;
}

std::string IsoDateTime(uint16_t dosDate, uint16_t dosTime) {
    std::string out;
    // The result can be ignored: for an invalid stamp nothing is appended and the text stays
    // empty.
    AppendIsoDateTime(out, dosDate, dosTime);
    return out;
}

bool AppendIsoDateTime(std::string& out, uint16_t dosDate, uint16_t dosTime) {
    if (!DosStampNamesAMoment(DosStamp(dosDate, dosTime))) return false;
    const std::chrono::year_month_day d = DosDateFields(dosDate);
    const DosTimeFields t = DosTimeFieldsOf(dosTime);
    FormatIso(out, static_cast<unsigned>(static_cast<int>(d.year())),
              static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), t.hours, t.minutes,
              t.seconds);
    return true;
}

std::optional<std::string> NormalizeDateBound(std::string_view text) {
    size_t pos = 0;
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Each call moves `pos` past what it took, so the calls must stand in the order of the text;
    // the first mismatch ends the chain.
    if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, d))
        return std::nullopt;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
        ++pos;
        if (!Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi))
            return std::nullopt;
        // Text that ends after the minutes leaves s at 0; anything further must be a colon and two
        // digits.
        if (pos < text.size() && (!Expect(text, pos, ':') || !Digits(text, pos, 2, s)))
            return std::nullopt;
        // Refuses what is left after the seconds, such as a trailing "Z".
        if (pos != text.size()) return std::nullopt;
    }
    const std::chrono::year_month_day day{std::chrono::year{static_cast<int>(y)},
                                          std::chrono::month{mo}, std::chrono::day{d}};
    // Until here only the shape was checked: "2020-02-30" gets this far and fails on ok(). Odd
    // seconds pass, since a bound is never packed into a DOS time.
    if (!day.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::string out;
    FormatIso(out, y, mo, d, h, mi, s);
    return out;
}
