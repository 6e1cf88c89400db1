// Decoding of byte texts for a person to read. Names stay bytes everywhere
// else (records, catalog files, comparisons); only what is shown is decoded,
// always to UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "arklist/platform/code_page.h"
#include "arklist/text/utf8.h"

namespace platform {

// The strict reading of UTF-8 is the text library's; callers name it here.
using ::DropBrokenUtf8Tail;
using ::IsValidUtf8;

// A stored member name or comment: as UTF-8 when the bytes are valid UTF-8,
// otherwise in `page` (DecodeCodePage), the code page the user chose for
// names that are not UTF-8. A character broken off at the end shows as
// U+FFFD, unless `end` says that the text may have been cut there (the
// record's 12 bytes of a name): a UTF-8 sequence or a two-byte character
// broken off there is dropped, and a name valid UTF-8 but for that tail
// reads as UTF-8.
//
// General purpose bit 11 does not change the reading. The element record
// keeps a name's bytes without the header's flags, so the list could not
// honour it; a flagged name that is not UTF-8 (a writer that set the flag
// over code page bytes) reads in the chosen code page in the list, the
// pane, Find and the export alike.
//
// Valid UTF-8 wins over every code page, not only over 437: catalogs mix
// archives from many writers, and the archiver of macOS, Java before
// version 7 and Info-ZIP on systems without a UTF-8 locale all store UTF-8
// names without the flag; under any code page every such name would show
// as nonsense. A name in a code page is valid UTF-8 only by chance, and
// then shows wrongly: practically never in the Latin pages, where an
// accented letter between ASCII letters is never UTF-8; now and then for
// short Cyrillic or Far Eastern words (docs/names-and-code-pages.md gives
// the odds). 7-Zip and Info-ZIP give such names a Unicode Path field,
// which is shown first.
std::string DecodeName(std::string_view bytes, CodePage page = CodePage(),
                       TextEnd end = TextEnd::Whole);

// A path or file name from the file system: UTF-8, each invalid byte shown
// as U+FFFD.
std::string DecodePath(std::string_view bytes);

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
