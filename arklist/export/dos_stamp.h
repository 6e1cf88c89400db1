// The packed MS-DOS date and time of a ZIP header in the ISO 8601 form the
// exports write, and the date bounds a database search takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "YYYY-MM-DDTHH:MM:SS", local time as stored (the format keeps no zone).
// A stamp that names no real moment (month 0 or 13 to 15, a day past the
// month's end, hour 24 and above, minute 60 and above, second 60 or 62;
// an all-zero date among them) gives an empty text: the exports write it as
// empty or null, and keep the raw date and time beside it.
std::string IsoDateTime(uint16_t dosDate, uint16_t dosTime);
// The same text appended to `out`; false, and nothing appended, for an
// invalid stamp.
bool AppendIsoDateTime(std::string& out, uint16_t dosDate, uint16_t dosTime);

// A search bound typed by a person: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or
// "YYYY-MM-DDTHH:MM:SS" (a space in place of the T is taken too), in the
// full form IsoDateTime writes, so that bounds and stamps compare as texts.
// Anything else, or a date that does not exist, gives nullopt.
std::optional<std::string> NormalizeDateBound(std::string_view text);
