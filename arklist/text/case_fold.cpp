#include "arklist/text/case_fold.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "arklist/text/utf8.h"

namespace {

#include "arklist/text/case_fold_table.inc"

// Eight ASCII bytes at once: a byte from 'A' to 'Z' gains 0x20. No byte of
// x has its high bit set, so none of the additions carries into the next.
uint64_t LowerAscii8(uint64_t x) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    const uint64_t atLeastA = x + ones * (0x80 - 'A');
    const uint64_t aboveZ = x + ones * (0x80 - 'Z' - 1);
    const uint64_t upper = atLeastA & ~aboveZ & (ones * 0x80);
    return x | (upper >> 2);
}

// The number of ASCII bytes text[from...] starts with, eight at a time.
size_t AsciiRun(std::string_view text, size_t from) {
    size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        const uint64_t high = x & 0x8080808080808080ULL;
        if (high != 0) {
            const int bit = std::endian::native == std::endian::little ? __builtin_ctzll(high)
                                                                       : __builtin_clzll(high);
            return i - from + static_cast<size_t>(bit) / 8;
        }
    }
    while (i < text.size() && static_cast<uint8_t>(text[i]) < 0x80) ++i;
    return i - from;
}

}  // namespace

char32_t FoldCodePoint(char32_t code) {
    if (code >= FOLD_PAGE_COUNT << 8) return code;
    return static_cast<char32_t>(static_cast<int32_t>(code) +
                                 FOLD_DELTA[FOLD_PAGE[code >> 8]][code & 0xFF]);
}

void AppendFolded(std::string_view text, std::string& out) {
    // Runs of ASCII are appended whole and lowered in place, eight bytes at
    // a time; the string grows only by what it keeps, so a buffer reserved
    // for all names is never outgrown by a guess.
    size_t i = 0;
    while (i < text.size()) {
        const size_t run = i + AsciiRun(text, i);
        if (run > i) {
            const size_t at = out.size();
            out.append(text.data() + i, run - i);
            char* p = out.data() + at;
            size_t k = 0;
            for (; k + 8 <= run - i; k += 8) {
                uint64_t x;
                std::memcpy(&x, p + k, 8);
                x = LowerAscii8(x);
                std::memcpy(p + k, &x, 8);
            }
            for (; k < run - i; ++k) {
                if (p[k] >= 'A' && p[k] <= 'Z') p[k] = static_cast<char>(p[k] + 0x20);
            }
            i = run;
            if (i == text.size()) break;
        }
        const Utf8Char u = DecodeUtf8At(text, i);
        char buf[4];
        out.append(buf, EncodeUtf8(FoldCodePoint(u.code), buf));
        i += u.length;
    }
}

std::string Folded(std::string_view text) {
    std::string out;
    AppendFolded(text, out);
    return out;
}

const std::vector<char32_t>& CodePointsThatFold() {
    static const std::vector<char32_t> all = [] {
        std::vector<char32_t> v;
        for (char32_t c = 0; c < FOLD_PAGE_COUNT << 8; ++c) {
            if (FoldCodePoint(c) != c) v.push_back(c);
        }
        return v;
    }();
    return all;
}

std::vector<char32_t> OtherCasesOf(char32_t folded) {
    std::vector<char32_t> cases;
    for (const char32_t c : CodePointsThatFold())
        if (FoldCodePoint(c) == folded) cases.push_back(c);
    return cases;
}
