// --nested N of the commands that search: how many levels of archives
// inside archives the search reads (Settings::NestDepth).
#pragma once

#include <cstdint>

namespace CLI {
class App;
class Option;
}  // namespace CLI
struct Program;

// Adds --nested N (0 to NEST_DEPTH_MAX) to `command`; `depth` stays -1
// when it is not given.
CLI::Option* AddNestedOption(CLI::App& command, int16_t& depth);

// Puts a given --nested into p's settings.
void ApplyNested(Program& p, int16_t depth);
