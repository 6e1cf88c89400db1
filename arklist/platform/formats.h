// The number formats the program uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// `value` rounded half away from zero and formatted with `pattern`:
//   "00", "0000"   at least that many digits ("07", "1995", "123")
//   "##,###,##0"   digits grouped by "," ("0", "1,234,567")
//   "Percent"      value × 100 with two decimals and "%" ("45.00%")
//   ""             plain decimal, as FormatDecimal
// A negative value has "-" in front. Any other pattern raises 5; an
// infinite or undefined value raises 6. Every finite value is formatted.
std::string FormatNumber(double value, std::string_view pattern);

// A whole number formatted exactly with "00", "0000", "##,###,##0" or ""
// (plain decimal), up to 2^64 - 1 ("18,446,744,073,709,551,615"), where a
// double would round it. Any other pattern raises 5.
std::string FormatWholeNumber(uint64_t value, std::string_view pattern);

// Plain decimal without a leading blank: "42", "-3", "1.4", "0.5"; up to 15
// significant digits.
std::string FormatDecimal(double value);
std::string FormatDecimal(int64_t value);

}  // namespace platform
