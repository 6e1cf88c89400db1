/*
 * Defines the required PATTERN argument with its two flags and turns the flags into a kind of
 * pattern.
 */
#include "arklist/cli/name_pattern_options.h"

#include <CLI/CLI.hpp>

namespace cli {

void AddNamePatternOptions(CLI::App& command, std::string& pattern, bool& glob, bool& regex) {
    command.add_option("PATTERN", pattern, "what the full names are searched for")
        ->required()
        ->type_name("");
    CLI::Option* globFlag =
        command.add_flag("--glob", glob, "PATTERN is a wildcard pattern of the whole name");
    CLI::Option* regexFlag =
        command.add_flag("--regex", regex, "PATTERN is a regular expression found in the name");
    // Giving both flags is refused at parsing, so the order of the tests in NamePatternKind never
    // has to settle a conflict.
    globFlag->excludes(regexFlag);
}

PatternKind NamePatternKind(bool glob, bool regex) {
    return glob ? PatternKind::WILDCARDS : regex ? PatternKind::REGEX : PatternKind::TEXT;
}

}  // namespace cli
