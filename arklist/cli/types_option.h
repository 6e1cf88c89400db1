// The --types option of the commands that search: which archive types the
// search reads (archive_types.h).
#pragma once

#include <optional>

#include "arklist/engine/formats/archive_types.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI
struct Program;

// --types LIST: names separated by commas, or "all"; a name that is no
// type is refused with the list of those there are.
CLI::Option* AddTypesOption(CLI::App& command, std::optional<ArchiveTypes>& types);
// Puts the types given into p.settings; without the option the search reads
// the default, ".zip" names only.
void ApplyTypes(Program& p, const std::optional<ArchiveTypes>& types);
