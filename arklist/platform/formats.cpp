#include "arklist/platform/formats.h"

#include <cmath>
#include <cstdio>

#include "arklist/platform/runtime_error.h"

namespace platform {
namespace {

// |value| rounded half away from zero, as the digits of a whole number.
std::string WholeDigits(double value) {
    const double rounded = std::round(std::fabs(value));
    if (!(rounded < 9.2e18)) throw RuntimeError(err::OVERFLOW_);
    return std::to_string(static_cast<long long>(rounded));
}

bool RoundsNegative(double value) { return std::round(value) < 0; }

std::string Padded(double value, size_t width) {
    std::string digits = WholeDigits(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return (RoundsNegative(value) ? "-" : "") + digits;
}

std::string Grouped(double value) {
    const std::string digits = WholeDigits(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (RoundsNegative(value) ? "-" : "") + out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
    if (!std::isfinite(value)) throw RuntimeError(err::OVERFLOW_);
    if (pattern.empty()) return FormatDecimal(value);
    if (pattern == "00") return Padded(value, 2);
    if (pattern == "0000") return Padded(value, 4);
    if (pattern == "##,###,##0") return Grouped(value);
    if (pattern == "Percent") {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f%%", value * 100.0);
        return std::string(text) == "-0.00%" ? "0.00%" : text;
    }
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
