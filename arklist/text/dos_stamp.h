// The packed MS-DOS date and time of a ZIP header: its fields, its texts
// (the classic MM-DD-YYYY and HH:MM:SS, the ISO 8601 form the exports
// write), a value that sorts by moment, and the date bounds a database
// search takes.
//
// The date word holds the day in bits 0-4, the month in bits 5-8 and the
// year since 1980 in bits 9-15 (1980..2107); the time word the seconds by
// twos in bits 0-4, the minutes in bits 5-10 and the hours in bits 11-15.
// Both are taken as unsigned, and nothing checks the fields but
// DosStampNamesAMoment.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The date word's fields as they are: month 0 and 13 to 15, day 0 and a
// day past the month's end included, so that ok() tells a real date.
constexpr std::chrono::year_month_day DosDateFields(uint16_t date) {
    return {std::chrono::year{1980 + (date >> 9)}, std::chrono::month{(date >> 5) & 0x0Fu},
            std::chrono::day{date & 0x1Fu}};
}

struct DosTimeFields {
    unsigned hours, minutes, seconds;  // up to 31, 63 and 62
};
constexpr DosTimeFields DosTimeFieldsOf(uint16_t time) {
    return {static_cast<unsigned>(time >> 11), (time >> 5) & 0x3Fu, (time & 0x1Fu) * 2};
}

// The date word of a day of 1980..2107.
constexpr uint16_t PackDosDate(std::chrono::year_month_day d) {
    return static_cast<uint16_t>((static_cast<int>(d.year()) - 1980) << 9 |
                                 static_cast<unsigned>(d.month()) << 5 |
                                 static_cast<unsigned>(d.day()));
}
// The time word of a time of day; an odd second is stored as the one before.
constexpr uint16_t PackDosTime(unsigned hours, unsigned minutes, unsigned seconds) {
    return static_cast<uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

// A sortable date and time: the packed MS-DOS date in the high 16 bits, the
// packed MS-DOS time in the low 16, so that a later moment is a larger value.
constexpr uint32_t DosStamp(uint16_t dosDate, uint16_t dosTime) {
    return (uint32_t{dosDate} << 16) | dosTime;
}

// Whether a DosStamp names a real moment: a month 1 to 12, a day that month
// has (29 February in leap years only), hours 0 to 23, minutes 0 to 59 and
// seconds 0 to 58. An all-zero stamp, as some writers leave, names none.
constexpr bool DosStampNamesAMoment(uint32_t stamp) {
    const DosTimeFields t = DosTimeFieldsOf(static_cast<uint16_t>(stamp));
    return DosDateFields(static_cast<uint16_t>(stamp >> 16)).ok() && t.hours <= 23 &&
           t.minutes <= 59 && t.seconds <= 58;
}

// MM-DD-YYYY of a packed MS-DOS date, without range checks (0 gives 00-00-1980).
std::string FormatDosDate(uint16_t date);
// The same appended to `out`, or written at `at` (10 characters; returns
// the end).
void AppendDosDate(std::string& out, uint16_t date);
char* PutDosDate(char* at, uint16_t date);
// HH:MM:SS of a packed MS-DOS time, without range checks (0xFFFF gives 31:63:62).
std::string FormatDosTime(uint16_t time);

// "YYYY-MM-DDTHH:MM:SS", local time as stored (the format keeps no zone).
// A stamp that names no real moment (DosStampNamesAMoment) gives an empty
// text: the exports write it as empty or null, and keep the raw date and
// time beside it.
std::string IsoDateTime(uint16_t dosDate, uint16_t dosTime);
// The same text appended to `out`; false, and nothing appended, for an
// invalid stamp.
bool AppendIsoDateTime(std::string& out, uint16_t dosDate, uint16_t dosTime);

// A search bound typed by a person: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or
// "YYYY-MM-DDTHH:MM:SS" (a space in place of the T is taken too), in the
// full form IsoDateTime writes, so that bounds and stamps compare as texts.
// Anything else, or a date that does not exist, gives nullopt.
std::optional<std::string> NormalizeDateBound(std::string_view text);
