// arklist-cli dups --content FILE: the duplicate contents of a catalog
// (content_duplicates.h), the groups of members with the same size and
// CRC-32 in any archives, folder entries and empty members left out, the
// largest saving first, as the Find window groups them.
//
// Each group is a line "N copies of SIZE bytes, CRC-32 XXXXXXXX, SAVED
// bytes to save" followed by a line per member: a tab, its full name, a
// tab, its archive's path (texts as in find's TSV lines). Standard error
// gets "G groups of duplicate contents, SAVED bytes to save" at the end.
#pragma once

#include <optional>
#include <string>

#include "arklist/platform/code_page.h"

namespace cli {

struct Cli;

// Prints the duplicate contents of the catalog file `file`; the exit status.
int PrintContentDuplicates(Cli& cli, const std::string& file,
                           const std::optional<platform::CodePage>& page);

}  // namespace cli
