#include "arklist/platform/formats.h"

#include <cmath>
#include <cstdio>

#include "arklist/platform/runtime_error.h"

namespace platform {
namespace {

// |value| rounded half away from zero, as the digits of a whole number. Any
// finite double has them; "%.0f" of a whole value prints it exactly.
std::string WholeDigits(double value) {
    char text[400];  // the largest double has 309 digits
    std::snprintf(text, sizeof text, "%.0f", std::round(std::fabs(value)));
    return text;
}

// The digits of a whole number laid out by one of the digit patterns, or
// false when `pattern` is none of them.
bool LayOut(std::string digits, bool negative, std::string_view pattern, std::string& out) {
    if (pattern == "00" || pattern == "0000") {
        if (digits.size() < pattern.size()) digits.insert(0, pattern.size() - digits.size(), '0');
        out = digits;
    } else if (pattern == "##,###,##0") {
        out.clear();
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
    } else {
        return false;
    }
    if (negative) out.insert(0, "-");
    return true;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
    if (!std::isfinite(value)) throw RuntimeError(err::OVERFLOW_);
    if (pattern.empty()) return FormatDecimal(value);
    if (pattern == "Percent") {
        char text[400];
        std::snprintf(text, sizeof text, "%.2f%%", value * 100.0);
        return std::string(text) == "-0.00%" ? "0.00%" : text;
    }
    std::string out;
    if (LayOut(WholeDigits(value), std::round(value) < 0, pattern, out)) return out;
    throw RuntimeError(err::INVALID_CALL, std::string(pattern));
}

std::string FormatWholeNumber(uint64_t value, std::string_view pattern) {
    if (pattern.empty()) return std::to_string(value);
    std::string out;
    if (LayOut(std::to_string(value), false, pattern, out)) return out;
    throw RuntimeError(err::INVALID_CALL, std::string(pattern));
}

std::string FormatDecimal(int64_t value) { return std::to_string(value); }

std::string FormatDecimal(double value) {
    if (value == 0) return "0";  // -0 included
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return std::to_string(static_cast<long long>(value));
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string out = text;
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace platform
