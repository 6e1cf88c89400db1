/*
 * Adds --types to a command and carries the parsed set into the program's settings, with a check
 * that turns a bad list into a usage message before the callback stores anything.
 */
#include "arklist/cli/types_option.h"

#include <CLI/CLI.hpp>
#include <string>

#include "arklist/engine/catalog/program.h"

namespace {

std::string TypeNames() {
    std::string names;
    for (const ArchiveType& t : AllArchiveTypes()) {
        if (!names.empty()) names += ",";
        names += t.name;
    }
    return names;
}

}  // namespace

// The callback keeps a reference to `types`, so that object must outlive the parsing of the
// command line.
CLI::Option* AddTypesOption(CLI::App& command, std::optional<ArchiveTypes>& types) {
    CLI::Option* option = command.add_option_function<std::string>(
        "--types", [&types](const std::string& text) { types = ParseArchiveTypes(text); },
        "the archive types the search reads, separated by commas, or all: " + TypeNames() +
            " (default: zip)");
    option->type_name("LIST");
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    option->check(
        [](const std::string& text) {
            // CLI11 takes an empty string as accepted and other text as the error.
            std::string unknown;
            if (ParseArchiveTypes(text, &unknown)) return std::string();
            return unknown.empty() ? std::string("takes a list of archive types")
                                   : "knows no archive type \"" + unknown + "\"";
        },
        "");
    return option;
}

void ApplyTypes(Program& p, const std::optional<ArchiveTypes>& types) {
    if (types) p.settings.Types = *types;
}
