// The PATTERN argument and its --glob and --regex flags, as the commands
// that match members by their full names (find, extract) take them.
#pragma once

#include <string>

#include "arklist/engine/find/member_filter.h"

namespace CLI {
class App;
}

namespace cli {

void AddNamePatternOptions(CLI::App& command, std::string& pattern, bool& glob, bool& regex);

// A substring unless --glob or --regex said otherwise.
PatternKind NamePatternKind(bool glob, bool regex);

}  // namespace cli
