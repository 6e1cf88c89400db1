/*
 * Checks the packed DOS stamps against tables of chosen words and against a calendar worked out
 * separately. Date and Time build the words with their own shifts, so an error in the header's
 * packing functions cannot hide itself. The ISO tests expect an empty text for whatever is no real
 * moment, while the classic formats must print such fields as they are. One test goes through all
 * 65536 date words, so the tables need only the telling cases.
 */
#include "arklist/text/dos_stamp.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t Date(unsigned y, unsigned m, unsigned d) {
    // Takes fields that name no real day, as long as they fit their bits: month 13 fits in four,
    // so Date(2000, 13, 1) is 20 << 9 | 13 << 5 | 1 = 10657. A year before 1980 would wrap round.
    return static_cast<uint16_t>((y - 1980) << 9 | m << 5 | d);
}
constexpr uint16_t Time(unsigned h, unsigned m, unsigned s) {
    // Seconds are halved into five bits, so 60 and 62 are stored as 30 and 31 and can be tested as
    // invalid values.
    return static_cast<uint16_t>(h << 11 | m << 5 | s / 2);
}

struct StampCase {
    const char* what;
    uint16_t date, time;
    const char* iso;  // "" where the stamp is invalid
};

// Most invalid rows break a single field, so a failure points at the check concerned. The years
// 2000 and 2100 part the century rules: 2000 divides by 400 and is a leap year, 2100 divides by
// 100 only and is not.
constexpr StampCase kStamps[] = {
    {"ordinary", Date(1995, 1, 1), Time(12, 0, 30), "1995-01-01T12:00:30"},
    {"first representable moment", Date(1980, 1, 1), 0, "1980-01-01T00:00:00"},
    {"last representable moment", Date(2107, 12, 31), Time(23, 59, 58), "2107-12-31T23:59:58"},
    {"leap day of a leap year", Date(2024, 2, 29), 0, "2024-02-29T00:00:00"},
    {"leap day of 2000", Date(2000, 2, 29), 0, "2000-02-29T00:00:00"},
    {"leap day of 2100, not a leap year", Date(2100, 2, 29), 0, ""},
    {"leap day of a common year", Date(2023, 2, 29), 0, ""},
    {"all-zero date", 0, 0, ""},
    {"month 0", Date(2000, 0, 1), 0, ""},
    {"month 13", Date(2000, 13, 1), 0, ""},
    {"day 0", Date(2000, 1, 0), 0, ""},
    {"April 31", Date(2000, 4, 31), 0, ""},
    {"hour 24", Date(2000, 1, 1), Time(24, 0, 0), ""},
    {"minute 60", Date(2000, 1, 1), Time(0, 60, 0), ""},
    {"second 60", Date(2000, 1, 1), Time(0, 0, 60), ""},
    {"second 62", Date(2000, 1, 1), Time(0, 0, 62), ""},
    {"every time bit set", Date(2000, 1, 1), 0xFFFF, ""},
};

TEST(IsoDateTime, FormsValidStampsAndRefusesInvalidOnes) {
    for (const StampCase& c : kStamps) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsoDateTime(c.date, c.time), c.iso);
    }
}

struct BoundCase {
    const char* text;
    const char* normalized;  // nullptr where the bound is refused
};

// The refused texts fail at different stages: "2020-1-2" on the digit count, "2020-02-30" on the
// calendar, "2020-01-02T03" for want of minutes, and the one with "Z" on what is left over.
constexpr BoundCase kBounds[] = {
    {"2020-01-02", "2020-01-02T00:00:00"},
    {"2020-01-02T03:04", "2020-01-02T03:04:00"},
    {"2020-01-02T03:04:05", "2020-01-02T03:04:05"},
    {"2020-01-02 03:04:05", "2020-01-02T03:04:05"},
    {"1975-06-01", "1975-06-01T00:00:00"},  // before 1980 is a fine bound
    {"2020-1-2", nullptr},
    {"2020-02-30", nullptr},
    {"2020-01-02T24:00", nullptr},
    {"2020-01-02T03", nullptr},
    {"2020-01-02T03:04:05Z", nullptr},
    {"2020-01-02x", nullptr},
    {"", nullptr},
    {"yesterday", nullptr},
};

TEST(NormalizeDateBound, TakesTheThreeFormsAndNothingElse) {
    for (const BoundCase& c : kBounds) {
        SCOPED_TRACE(c.text);
        const auto got = NormalizeDateBound(c.text);
        if (c.normalized) {
            // An ASSERT, not an EXPECT, because the next line dereferences the optional.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.normalized);
        } else {
            // The streamed part is evaluated only when the check fails, and then `got` does hold a
            // value.
            EXPECT_FALSE(got.has_value()) << *got;
        }
    }
}

}  // namespace

namespace {

TEST(DosStamp, FieldsAndPackingGoThereAndBack) {
    const std::chrono::year_month_day d = DosDateFields(Date(2024, 2, 29));
    EXPECT_EQ(d, std::chrono::year{2024} / 2 / 29);
    EXPECT_EQ(PackDosDate(d), Date(2024, 2, 29));
    // Both sides store 29 for the seconds, as 59 / 2 and 58 / 2 give the same whole number.
    EXPECT_EQ(PackDosTime(23, 59, 59), Time(23, 59, 58));
    const DosTimeFields t = DosTimeFieldsOf(0xFFFF);
    EXPECT_EQ(t.hours, 31u);
    EXPECT_EQ(t.minutes, 63u);
    EXPECT_EQ(t.seconds, 62u);
    EXPECT_FALSE(DosDateFields(0).ok());  // month 0, day 0 of 1980
}

// The calendar by hand, as the checks were written before <chrono> did them.
bool RealDayByHand(unsigned year, unsigned month, unsigned day) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month's range has to be tested before kDays is indexed: month 0 would wrap to a huge
    // index, and the && chain stops before that.
    return month >= 1 && month <= 12 && day >= 1 &&
           day <= kDays[month - 1] + (month == 2 && leap ? 1u : 0u);
}

// Every date word, at the first and the last valid second and past each
// limit of the time.
TEST(DosStamp, NamesAMomentExactlyWhereTheCalendarHasOne) {
    struct TimeCase {
        uint16_t time;
        bool valid;
    };
    const TimeCase times[] = {{0, true},
                              {Time(23, 59, 58), true},
                              {Time(24, 0, 0), false},
                              {Time(0, 60, 0), false},
                              {Time(0, 0, 60), false}};
    // The counter is wider than a date word; a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t date = 0; date <= 0xFFFF; ++date) {
        // Unpacks the word with its own shifts and not through DosDateFields, so that the expected
        // value does not rest on the code under test.
        const bool day = RealDayByHand(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
        for (const TimeCase& t : times) {
            const auto d = static_cast<uint16_t>(date);
            ASSERT_EQ(DosStampNamesAMoment(DosStamp(d, t.time)), day && t.valid)
                << std::hex << date << " " << t.time;
            // The text must be empty for exactly the stamps that name no moment.
            ASSERT_EQ(IsoDateTime(d, t.time).empty(), !(day && t.valid));
        }
    }
}

TEST(FormatDosDate, FormatsWithoutRangeChecks) {
    // Traced for 0x1E21: the top seven bits are 15, so the year is 1995; the next four give month
    // 1 and the low five day 1. 0x8000 has only the top bit set, which is 64 years after 1980;
    // taken as a signed number it would land before 1980.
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
    // In the last case the low five bits hold 15, which prints as 30 seconds. 0x8000 must give
    // hour 16, which a signed shift would turn negative.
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
