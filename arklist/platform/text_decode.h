// Decoding of byte texts for a person to read. Names stay bytes everywhere
// else (records, catalog files, comparisons); only what is shown is decoded,
// always to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// `bytes` without a UTF-8 sequence broken off at its end (a name cut at 12
// bytes); unchanged when it ends on a whole character.
std::string_view DropBrokenUtf8Tail(std::string_view bytes);

// A stored member name or comment: as UTF-8 when `utf8Flag` (general purpose
// bit 11) is set or the bytes (less a broken tail) are valid UTF-8,
// otherwise as code page 437. A broken UTF-8 tail is dropped; an invalid
// byte elsewhere in a flagged name shows as U+FFFD.
std::string DecodeName(std::string_view bytes, bool utf8Flag = false);

// A path or file name from the file system: UTF-8, each invalid byte shown
// as U+FFFD.
std::string DecodePath(std::string_view bytes);

// Code page 437 to UTF-8, byte by byte (0x00-0x7F as ASCII).
std::string DecodeCp437(std::string_view bytes);

}  // namespace platform
