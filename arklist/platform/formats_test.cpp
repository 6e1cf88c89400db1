/*
 * Checks the text the three formatters give, mostly from tables of a value, a pattern and the
 * expected string. The table rows run under a SCOPED_TRACE, so a mismatch names its row and the
 * rows after it still run. Errors are caught through ErrorOf and compared with the err constants.
 */
#include "arklist/platform/formats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(FormatNumber, FormatsWithEachPattern) {
    // 2.5 gives "03" because halves are rounded away from zero before printing; "%.0f" alone would
    // give 2 in the default rounding mode. The zero patterns set a least width that leaves out the
    // sign: -5 is padded to "05" first and then becomes "-05".
    const FormatCase cases[] = {
        {7, "00", "07"},
        {12, "00", "12"},
        {123, "00", "123"},
        {0, "00", "00"},
        {2.5, "00", "03"},
        {-5, "00", "-05"},
        {1995, "0000", "1995"},
        {80, "0000", "0080"},
        {0, "##,###,##0", "0"},
        {999, "##,###,##0", "999"},
        {1000, "##,###,##0", "1,000"},
        {1234567, "##,###,##0", "1,234,567"},
        {4294967295.0, "##,###,##0", "4,294,967,295"},
        {-1234, "##,###,##0", "-1,234"},
        {0.45, "Percent", "45.00%"},
        {1, "Percent", "100.00%"},
        {0.12345, "Percent", "12.35%"},
        {0, "Percent", "0.00%"},
        {-0.5, "Percent", "-50.00%"},
        {42, "", "42"},
        {1.4, "", "1.4"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected);
    }
}

TEST(FormatNumber, RaisesForAnUnknownPattern) {
    EXPECT_EQ(platform_testing::ErrorOf([] { FormatNumber(1, "#.#"); }), err::INVALID_CALL);
}

// A double is formatted whatever its size; only one without a value (an
// infinity, not a number) overflows.
TEST(FormatNumber, FormatsLargeValuesAndRaisesOverflowOnlyWithoutAValue) {
    // 2^64 is one past the largest uint64_t, so its row would fail if the digits came from a cast
    // to an integer type.
    const FormatCase cases[] = {
        {9.2e18, "##,###,##0", "9,200,000,000,000,000,000"},
        {18446744073709551616.0, "##,###,##0", "18,446,744,073,709,551,616"},
        {-1e20, "##,###,##0", "-100,000,000,000,000,000,000"},
        {1e19, "0000", "10000000000000000000"},
        {1.8446744073709552e19, "Percent", "1844674407370955161600.00%"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected);
    }
    // The largest double has 309 digits, and a comma follows each full group of three counted from
    // the right, except at the front: (309 - 1) / 3 = 102 commas.
    EXPECT_EQ(FormatNumber(1.7976931348623157e308, "##,###,##0").size(), 309u + 102u);
    EXPECT_EQ(platform_testing::ErrorOf([] { FormatNumber(INFINITY, "##,###,##0"); }),
              err::OVERFLOW_);
    // Percent has its own branch in FormatNumber, so this holds only while the finite check comes
    // before it.
    EXPECT_EQ(platform_testing::ErrorOf([] { FormatNumber(NAN, "Percent"); }), err::OVERFLOW_);
}

TEST(FormatWholeNumber, FormatsEveryUnsigned64BitValueExactly) {
    // The rows on both sides of 2^63 would show a signed conversion, and 2^64 - 1 a detour through
    // double, which rounds it up to 2^64.
    const struct {
        uint64_t value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {0, "##,###,##0", "0"},
        {999, "##,###,##0", "999"},
        {1000, "##,###,##0", "1,000"},
        {4294967295u, "##,###,##0", "4,294,967,295"},
        {9223372036854775807u, "##,###,##0", "9,223,372,036,854,775,807"},
        {9223372036854775808u, "##,###,##0", "9,223,372,036,854,775,808"},
        {18446744073709551615u, "##,###,##0", "18,446,744,073,709,551,615"},
        {18446744073709551615u, "", "18446744073709551615"},
        {7, "00", "07"},
        {80, "0000", "0080"},
        {18446744073709551615u, "0000", "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatWholeNumber(c.value, c.pattern), c.expected);
    }
    // FormatNumber handles Percent itself; here the pattern reaches LayOut, which has no such
    // layout.
    EXPECT_EQ(platform_testing::ErrorOf([] { FormatWholeNumber(1, "Percent"); }),
              err::INVALID_CALL);
}

TEST(FormatDecimal, HasNoLeadingBlank) {
    // 1e20 is beyond the 1e15 limit for whole values, so it goes through "%.15g" and its "e" is
    // made "E"; 100000 is printed as an integer.
    const std::pair<double, const char*> cases[] = {
        {42, "42"}, {-3, "-3"},  {1.4, "1.4"},       {0.5, "0.5"},
        {0, "0"},   {-0.0, "0"}, {100000, "100000"}, {1e20, "1E+20"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormatDecimal(value), text);
    }
    // The explicit int64_t picks the overload; a plain int would be ambiguous between it and
    // double.
    EXPECT_EQ(FormatDecimal(int64_t{-2147483648LL}), "-2147483648");
    EXPECT_EQ(FormatDecimal(int64_t{53}), "53");
}

}  // namespace
}  // namespace platform
