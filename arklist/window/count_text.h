// Numbers as the windows show them: grouped by the user's locale, and a
// count with its noun in the singular for one.
#pragma once

#include <QString>
#include <cstdint>

namespace window {

QString Number(uint64_t n);

// "1 group", "2 groups": `one` for exactly one, `many` for any other count.
QString CountText(uint64_t n, const char* one, const char* many);

}  // namespace window
