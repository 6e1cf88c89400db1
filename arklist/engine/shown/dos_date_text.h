// MS-DOS dates and times as the list, the printout and the command lines
// show them: MM-DD-YYYY and HH:MM:SS of the packed fields, without range
// checks.
#pragma once

#include <cstdint>
#include <string>

// MM-DD-YYYY of a packed MS-DOS date, without range checks (0 gives 00-00-1980).
std::string FormatDosDate(uint16_t date);
// The same appended to `out`, or written at `at` (10 characters; returns
// the end).
void AppendDosDate(std::string& out, uint16_t date);
char* PutDosDate(char* at, uint16_t date);
// HH:MM:SS of a packed MS-DOS time, without range checks (0xFFFF gives 31:63:62).
std::string FormatDosTime(uint16_t time);
