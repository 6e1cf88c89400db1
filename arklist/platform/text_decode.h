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

// `utf8` (well-formed, as the decoders above give it) with every character
// that acts on the text around it made visible: the C0 controls and DEL as
// their control pictures (U+2400 + c, U+2421), the C1 controls
// (U+0080-U+009F) and the bidirectional embedding, override and isolate
// controls (U+202A-U+202E, U+2066-U+2069) as U+FFFD. A name shown this way
// can neither break nor reorder the line it stands in, nor reach a terminal
// as a control sequence.
std::string WithVisibleControls(std::string_view utf8);

// A path or file name from the file system as it is shown: DecodePath of
// `bytes` less a sequence broken off at the end, with visible controls.
std::string ShownPath(std::string_view bytes);

// A message that may hold names (a box's text, a line for the terminal):
// each line as ShownPath shows it, the line feeds between lines kept.
std::string ShownMessage(std::string_view bytes);

}  // namespace platform
