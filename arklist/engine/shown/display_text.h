// Decoding of byte texts for display, on the platform's decoding. Names are
// kept as bytes everywhere else; only what a person reads is turned into
// UTF-8 here.
#pragma once

#include <string>
#include <string_view>

#include "arklist/platform/code_page.h"

// Control characters show in both as platform::WithVisibleControls shows
// them: C0 controls and DEL as their pictures (U+2400-U+2421), C1 controls
// and the bidirectional controls as U+FFFD, so a name can never break or
// reorder the line or the columns it stands in, nor act on a terminal.

// A stored member name or comment: as UTF-8 when the bytes are valid UTF-8,
// otherwise in `page`, the code page chosen for names that are not
// (platform::DecodeName; the header's UTF-8 flag does not change the
// reading). A character broken off at the end shows as U+FFFD, as any
// invalid byte does, unless `end` says that the text may have been cut
// there.
std::string DisplayName(std::string_view bytes, platform::CodePage page = platform::CodePage(),
                        platform::TextEnd end = platform::TextEnd::Whole);

// The name field of an element record (12 bytes, space-padded), with or
// without its padding, as DisplayName shows it. A name that fills the field
// may have been cut there: a character broken off at its end is dropped. A
// shorter one is the whole file name.
std::string DisplayElementName(std::string_view field,
                               platform::CodePage page = platform::CodePage());

// A path or file name from the file system: UTF-8, each invalid byte shown as
// U+FFFD, except that a sequence broken off at the end is dropped.
std::string DisplayPath(std::string_view bytes);
