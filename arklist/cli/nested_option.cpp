/*
 * Parses --nested into a caller's variable and later copies it into the settings.
 */
#include "arklist/cli/nested_option.h"

#include <CLI/CLI.hpp>
#include <string>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/nested/nested_archives.h"

CLI::Option* AddNestedOption(CLI::App& command, int16_t& depth) {
    return command
        .add_option_function<std::string>(
            "--nested",
            [&depth](const std::string& text) {
                // The check below has already refused a bad value when this runs, so a 0 here was
                // really typed as 0.
                depth = static_cast<int16_t>(NestDepthOfSetting(text));
            },
            "reads the ZIP archives inside archives down to N levels (0 to " +
                std::to_string(NEST_DEPTH_MAX) + "; default 0: none)")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(
            [](const std::string& text) {
                // NestDepthOfSetting takes anything else as 0; here it is refused.
                return text == "0" || NestDepthOfSetting(text) > 0
                           ? std::string()
                           : "takes a number of levels from 0 to " + std::to_string(NEST_DEPTH_MAX);
            },
            "");
}

void ApplyNested(Program& p, int16_t depth) {
    // A given 0 is applied too and replaces the setting; only the -1 of an option not given leaves
    // it alone.
    if (depth >= 0) p.settings.NestDepth = depth;
}
