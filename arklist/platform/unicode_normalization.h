// Unicode Normalization Form C, the one form in which texts are compared
// for a search: a name stored decomposed (NFD, "e" and U+0301, as the
// archiver of macOS writes names) and one stored precomposed ("é") are the
// same name to a person, and match alike.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when well-formed `utf8` holds only characters that are in NFC and
// compose with no neighbour: all below U+0300 (ASCII, Latin-1, the Latin
// extensions), Greek and Cyrillic letters, kana, CJK ideographs and Hangul
// syllables. Such a text is its own NFC form; a text of other characters
// may be too, which only NfcOf tells.
bool PlainlyNfc(std::string_view utf8);

// `utf8` in Normalization Form C. A text that is not well-formed UTF-8 is
// returned as it is. Safe to call from several threads at once.
std::string NfcOf(std::string_view utf8);

}  // namespace platform
