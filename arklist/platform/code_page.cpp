#include "arklist/platform/code_page.h"

#include <iconv.h>

#include <array>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <mutex>

namespace platform {
namespace {

struct PageInfo {
    int number;
    const char* name;  // as glibc's iconv knows it
    const char* description;
    bool singleByte;
};

// Index 0 is the default, code page 437.
constexpr PageInfo kPages[] = {
    {437, "CP437", "DOS Latin US", true},
    {850, "CP850", "DOS Latin 1 (Western Europe)", true},
    {852, "CP852", "DOS Latin 2 (Central Europe)", true},
    {866, "CP866", "DOS Cyrillic (Russian)", true},
    {932, "CP932", "Japanese (Shift JIS)", false},
    {936, "CP936", "Simplified Chinese (GBK)", false},
    {949, "CP949", "Korean (Unified Hangul Code)", false},
    {950, "CP950", "Traditional Chinese (Big5)", false},
    {1250, "CP1250", "Windows Latin 2 (Central Europe)", true},
    {1251, "CP1251", "Windows Cyrillic", true},
    {1252, "CP1252", "Windows Latin 1 (Western Europe)", true},
    {28591, "ISO-8859-1", "ISO Latin 1", true},
};
constexpr size_t kPageCount = std::size(kPages);

// Code page 437, 0x80-0xFF: the one table the program has always carried,
// so that the default needs no conversion module.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char kReplacement[] = "\xEF\xBF\xBD";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The UTF-8 form of one character of the Basic Multilingual Plane, which
// holds every character of the single-byte code pages.
struct Utf8Char {
    char bytes[3];
    uint8_t length;
};
using HighHalf = std::array<Utf8Char, 128>;

Utf8Char Utf8Of(char16_t c) {
    if (c < 0x80) return {{char(c)}, 1};
    if (c < 0x800) return {{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))}, 2};
    return {{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))}, 3};
}

const Utf8Char kReplacementChar = {{kReplacement[0], kReplacement[1], kReplacement[2]}, 3};

HighHalf Cp437HighHalf() {
    HighHalf h{};
    for (size_t i = 0; i < h.size(); ++i) h[i] = Utf8Of(kCp437High[i]);
    return h;
}

// A single-byte code page's upper half, taken from iconv once, byte by
// byte: a byte is one character in these pages, so the table decodes
// exactly as iconv would, at the cost of a lookup instead of a call.
HighHalf HighHalfFromIconv(const char* name) {
    const iconv_t cd = iconv_open("UTF-8", name);
    if (cd == kNoDescriptor) return Cp437HighHalf();
    HighHalf h{};
    for (size_t i = 0; i < h.size(); ++i) {
        char in = static_cast<char>(0x80 + i);
        char out[8];
        char* inp = &in;
        char* outp = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const size_t n = sizeof out - outLeft;
        if (r == static_cast<size_t>(-1) || inLeft != 0 || n == 0 || n > 3) {
            h[i] = kReplacementChar;
        } else {
            h[i] = {{out[0], n > 1 ? out[1] : '\0', n > 2 ? out[2] : '\0'},
                    static_cast<uint8_t>(n)};
        }
    }
    iconv_close(cd);
    return h;
}

// The tables are built at first use and never change after, so any thread
// may read them.
const HighHalf& HighHalfOf(size_t index) {
    static std::array<HighHalf, kPageCount> tables;
    static std::array<std::once_flag, kPageCount> built;
    std::call_once(built[index], [index] {
        tables[index] = index == 0 ? Cp437HighHalf() : HighHalfFromIconv(kPages[index].name);
    });
    return tables[index];
}

// The pairs of bytes that are one character of a two-byte page: bit
// (lead - 0x80) * 256 + second. Bytes 0x00-0x7F are ASCII in every page and
// lead no pair.
using PairTable = std::bitset<128 * 256>;

// Whether iconv reads all of `bytes` as characters of the page.
bool ConvertsWhole(iconv_t cd, std::string_view bytes) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char out[16];
    char* o = out;
    size_t outLeft = sizeof out;
    return iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
}

// Taken from iconv once, as the decoding reads the page: a lead byte is one
// that iconv cannot read alone, a pair one that it reads whole after it.
PairTable PairsFromIconv(const char* name) {
    PairTable pairs;
    const iconv_t cd = iconv_open("UTF-8", name);
    if (cd == kNoDescriptor) return pairs;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        const char alone = static_cast<char>(lead);
        if (ConvertsWhole(cd, std::string_view(&alone, 1))) continue;
        for (int second = 0; second <= 0xFF; ++second) {
            const char both[2] = {static_cast<char>(lead), static_cast<char>(second)};
            if (ConvertsWhole(cd, std::string_view(both, 2)))
                pairs.set(static_cast<size_t>((lead - 0x80) * 256 + second));
        }
    }
    iconv_close(cd);
    return pairs;
}

const PairTable& PairsOf(size_t index) {
    static std::array<PairTable, kPageCount> tables;
    static std::array<std::once_flag, kPageCount> built;
    std::call_once(built[index], [index] { tables[index] = PairsFromIconv(kPages[index].name); });
    return tables[index];
}

// An iconv descriptor holds conversion state and may not be used by two
// threads at once: each thread opens its own, once per code page, and
// closes them when it ends.
class ThreadDescriptors {
  public:
    ThreadDescriptors() { opened_.fill(nullptr); }
    ~ThreadDescriptors() {
        for (iconv_t cd : opened_) {
            if (cd != nullptr && cd != kNoDescriptor) iconv_close(cd);
        }
    }
    ThreadDescriptors(const ThreadDescriptors&) = delete;
    ThreadDescriptors& operator=(const ThreadDescriptors&) = delete;

    // kNoDescriptor when the C library cannot convert from the page.
    iconv_t For(size_t index) {
        iconv_t& cd = opened_[index];
        if (cd == nullptr) cd = iconv_open("UTF-8", kPages[index].name);
        return cd;
    }

  private:
    std::array<iconv_t, kPageCount> opened_;
};

thread_local ThreadDescriptors descriptors;

void AppendByTable(std::string& out, const HighHalf& high, std::string_view bytes) {
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            out += b;
        } else {
            const Utf8Char& u = high[c - 0x80];
            out.append(u.bytes, u.length);
        }
    }
}

void AppendThroughIconv(std::string& out, iconv_t cd, std::string_view bytes, TextEnd end) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv's input pointer is not const; it only reads through it.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[256];
    while (inLeft > 0) {
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EINVAL: a character broken off by the end, dropped where a field
        // may have cut the text there. Otherwise, and for EILSEQ (a byte
        // that starts no character of the page), the byte is invalid.
        if (errno == EINVAL && end == TextEnd::MayBeCut) break;
        out += kReplacement;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

size_t LeadingAscii(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<CodePage> CodePage::FromNumber(int number) {
    for (size_t i = 0; i < kPageCount; ++i) {
        if (kPages[i].number == number) return CodePage(static_cast<uint8_t>(i));
    }
    return std::nullopt;
}

std::optional<CodePage> CodePage::FromText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (text.front() >= '0' && text.front() <= '9') {
        int number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return FromNumber(number);
    }
    for (size_t i = 0; i < kPageCount; ++i) {
        if (SameIgnoringAsciiCase(text, kPages[i].name)) return CodePage(static_cast<uint8_t>(i));
    }
    return std::nullopt;
}

int CodePage::Number() const { return kPages[index_].number; }

std::string_view CodePage::Name() const { return kPages[index_].name; }

std::string_view CodePage::Description() const { return kPages[index_].description; }

bool CodePage::SingleByte() const { return kPages[index_].singleByte; }

std::span<const CodePage> OfferedCodePages() {
    static const auto pages = [] {
        std::array<CodePage, kPageCount> all;
        for (size_t i = 0; i < kPageCount; ++i) all[i] = CodePage(static_cast<uint8_t>(i));
        return all;
    }();
    return pages;
}

bool TwoByteCharacterAt(std::string_view bytes, size_t i, CodePage page) {
    if (kPages[page.index_].singleByte || i + 1 >= bytes.size()) return false;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return lead >= 0x80 && PairsOf(page.index_).test(size_t{lead - 0x80u} * 256 + second);
}

std::string DecodeCodePage(std::string_view bytes, CodePage page, TextEnd end) {
    const size_t ascii = LeadingAscii(bytes);
    if (ascii == bytes.size()) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 3);
    out.append(bytes.substr(0, ascii));
    const std::string_view rest = bytes.substr(ascii);
    const size_t index = page.index_;
    if (kPages[index].singleByte) {
        AppendByTable(out, HighHalfOf(index), rest);
    } else if (const iconv_t cd = descriptors.For(index); cd != kNoDescriptor) {
        AppendThroughIconv(out, cd, rest, end);
    } else {
        AppendByTable(out, HighHalfOf(0), rest);
    }
    return out;
}

}  // namespace platform
