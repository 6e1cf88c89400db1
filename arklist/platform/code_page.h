// The code pages a stored name without the UTF-8 flag can be read in, and
// the reading of bytes in one of them as UTF-8 through the C library's
// iconv. Which code page applies is a value the caller passes (the user's
// choice, 437 by default); nothing here keeps a current code page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Where a text's last byte stands: at the end of the text itself, or
// perhaps where a field of fixed width cut a longer text (the element
// record's 12 bytes of a name, when the name fills them).
enum class TextEnd {
    Whole,     // a character broken off at the end is an invalid byte
    MayBeCut,  // a character broken off at the end is dropped
};

// One of the offered code pages (OfferedCodePages). A small value: copy it,
// compare it, keep it in settings by its Number().
class CodePage {
  public:
    // Code page 437, the code page of DOS and of ZIP names by default.
    constexpr CodePage() = default;

    // The offered code page with the Windows number `number` (437, 850,
    // 852, 866, 932, 936, 949, 950, 1250, 1251, 1252, and 28591 for
    // ISO-8859-1); nullopt for any other number.
    static std::optional<CodePage> FromNumber(int number);

    // The offered code page that `text` names, blanks around it ignored:
    // its number in decimal ("866", "28591") or its Name() in any case
    // ("cp866", "ISO-8859-1"). nullopt for any other text. For a setting's
    // value or a command-line option.
    static std::optional<CodePage> FromText(std::string_view text);

    // The number, as FromNumber takes it.
    int Number() const;
    // The name iconv knows it by: "CP437", ..., "CP1252", "ISO-8859-1".
    std::string_view Name() const;
    // What it is for a list a person chooses from, in English:
    // "DOS Latin US", "Japanese (Shift JIS)", ...
    std::string_view Description() const;
    // True when every byte is one character (no multi-byte sequences).
    bool SingleByte() const;

    friend bool operator==(CodePage, CodePage) = default;

  private:
    friend std::span<const CodePage> OfferedCodePages();
    friend bool TwoByteCharacterAt(std::string_view bytes, size_t i, CodePage page);
    friend std::string DecodeCodePage(std::string_view bytes, CodePage page, TextEnd end);
    explicit constexpr CodePage(uint8_t index) : index_(index) {}
    uint8_t index_ = 0;  // into the table of offered code pages; 0 is 437
};

// Every offered code page, 437 first, then by number, ISO-8859-1 last.
std::span<const CodePage> OfferedCodePages();

// `bytes` read in `page`, as well-formed UTF-8. Bytes 0x00-0x7F are ASCII
// in every offered code page and are copied as they are. A byte or sequence
// the code page does not define shows as U+FFFD, and so does the lead byte
// of a two-byte character that the text ends on, unless `end` says that the
// text may have been cut there: that character is dropped. Control
// characters come out as they are (WithVisibleControls shows them).
//
// Code page 437 needs no iconv. Should the C library lack the conversion of
// another page, its names are read as code page 437, as before a code page
// could be chosen. Safe to call from several threads at once.
std::string DecodeCodePage(std::string_view bytes, CodePage page, TextEnd end = TextEnd::Whole);

// Whether bytes[i] and bytes[i + 1] are one two-byte character of `page`: a
// lead byte and a second byte that the page defines together, as
// DecodeCodePage reads them. Always false in a single-byte page. In code
// pages 932, 936 and 950 such a second byte may be 0x5C, the backslash,
// which is then part of the character and no path separator. Safe to call
// from several threads at once.
bool TwoByteCharacterAt(std::string_view bytes, size_t i, CodePage page);

}  // namespace platform
