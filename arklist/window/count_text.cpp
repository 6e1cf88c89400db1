/*
 * Formats a number with the default locale's digit grouping and appends the matching noun, plural
 * for zero.
 */
#include "arklist/window/count_text.h"

#include <QLocale>

namespace window {

QString Number(uint64_t n) { return QLocale().toString(static_cast<qulonglong>(n)); }

QString CountText(uint64_t n, const char* one, const char* many) {
    return Number(n) + ' ' + QString::fromUtf8(n == 1 ? one : many);
}

}  // namespace window
