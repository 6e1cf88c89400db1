#include "arklist/platform/unicode_normalization.h"

#include <QString>

#include "arklist/platform/text_decode.h"

namespace platform {
namespace {

// Blocks whose every character has the NFC quick check Yes and combining
// class 0, and is the second of no composition: names made of them need no
// normalizing. The combining marks, the Hangul jamo and the few characters
// that NFC replaces (U+0374, U+037E, U+0387, the compatibility ideographs)
// lie outside them.
constexpr struct {
    char32_t first, last;
} kPlainBlocks[] = {
    {0x0388, 0x03FF},  // Greek letters
    {0x0400, 0x0482},  // Cyrillic letters
    {0x048A, 0x052F},  // Cyrillic supplement
    {0x3041, 0x3096},  // hiragana
    {0x30A1, 0x30FA},  // katakana
    {0x30FC, 0x30FF},  // the prolonged sound mark and the iteration marks
    {0x3400, 0x4DBF},  // CJK ideographs, extension A
    {0x4E00, 0x9FFF},  // CJK unified ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
};

bool InPlainBlock(char32_t c) {
    for (const auto& block : kPlainBlocks) {
        if (c >= block.first && c <= block.last) return true;
    }
    return false;
}

}  // namespace

bool PlainlyNfc(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
        const unsigned char lead = b(i);
        // Below U+0300: ASCII, and the leads C0-CB of two-byte sequences.
        if (lead < 0xCC) {
            ++i;
            continue;
        }
        char32_t c;
        size_t length;
        if (lead < 0xE0) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead < 0xF0) {
            length = 3;
            c = lead & 0x0F;
        } else {
            return false;
        }
        if (i + length > utf8.size()) return false;
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (b(i + k) & 0x3F);
        if (!InPlainBlock(c)) return false;
        i += length;
    }
    return true;
}

std::string NfcOf(std::string_view utf8) {
    if (PlainlyNfc(utf8) || !IsValidUtf8(utf8)) return std::string(utf8);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
        .normalized(QString::NormalizationForm_C)
        .toStdString();
}

}  // namespace platform
