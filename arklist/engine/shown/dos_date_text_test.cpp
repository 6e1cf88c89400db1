/*
 * Checks the packed date and time formatting against fixed tables, including fields that no
 * calendar or clock has. A date splits into 7 bits of year, 4 of month and 5 of day, so 0x01A0
 * gives month 13, day 0, year 1980.
 */
#include "arklist/engine/shown/dos_date_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDosDate, FormatsWithoutRangeChecks) {
    struct Case {
        uint16_t date;
        const char* text;
    } cases[] = {
        {0x1E21, "01-01-1995"}, {0x0000, "00-00-1980"}, {0xFFFF, "15-31-2107"},
        {0x8000, "00-00-2044"}, {0x01A0, "13-00-1980"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDosDate(c.date), c.text);
    }
}

TEST(FormatDosTime, FormatsWithoutRangeChecks) {
    struct Case {
        uint16_t time;
        const char* text;
    } cases[] = {
        {0xFFFF, "31:63:62"},
        {0x0000, "00:00:00"},
        {0x8000, "16:00:00"},
        {(13 << 11) | (45 << 5) | 15, "13:45:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDosTime(c.time), c.text);
    }
}

}  // namespace
