#include "arklist/engine/shown/dos_date_text.h"

namespace {

// Writes the `width` lowest decimal digits of v, with leading zeros.
void PutDigits(char* at, unsigned v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

std::string TwoDigits(unsigned v) {
    // The fields are at most 63: two digits always hold them.
    char buf[2];
    PutDigits(buf, v, 2);
    return std::string(buf, 2);
}

}  // namespace

char* PutDosDate(char* at, uint16_t date) {
    // Month and day take at most 15 and 31, the year at most 2107: the
    // widths always hold them, so no formatted print is needed.
    PutDigits(at, (date >> 5) & 0x0Fu, 2);
    at[2] = '-';
    PutDigits(at + 3, date & 0x1Fu, 2);
    at[5] = '-';
    PutDigits(at + 6, 1980u + (date >> 9), 4);
    return at + 10;
}

void AppendDosDate(std::string& out, uint16_t date) {
    char buf[10];
    PutDosDate(buf, date);
    out.append(buf, sizeof buf);
}

std::string FormatDosDate(uint16_t date) {
    std::string out;
    AppendDosDate(out, date);
    return out;
}

std::string FormatDosTime(uint16_t time) {
    return TwoDigits(time >> 11) + ":" + TwoDigits((time >> 5) & 0x3Fu) + ":" +
           TwoDigits((time & 0x1Fu) * 2);
}
