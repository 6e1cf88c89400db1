// The command line of arklist-cli, parsed by CLI11: one subcommand per row
// of the command table, each with its own options and --help, and the
// program's own --help and --version. Arguments stay the bytes they are, so
// any file name the system allows reaches the command unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/cli/command.h"
#include "arklist/platform/code_page.h"

namespace CLI {
class Option;
}

struct Program;

namespace cli {

struct ParsedCommandLine {
    // The command to run, its options parsed; nullptr when none is to run.
    std::unique_ptr<Command> command;
    // The exit status when no command runs.
    int status = 0;
};

// Parses argv. --help or -h (of the program, or after a command's name) and
// --version print to standard output and give status 0 (1 when standard
// output cannot be written); a line that is not understood prints
// "arklist-cli: MESSAGE" and the usage to standard error and gives
// EXIT_USAGE.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts the parse prints.
// "usage: arklist-cli list ...", one line a command; only the line of
// `command` when it names one.
std::string UsageText(std::string_view command = {});
std::string ProgramHelpText();                  // --help of the program
std::string CommandHelpText(const char* name);  // --help of one command
std::string VersionLine();                      // "arklist-cli 1.40"
// The options a command declares ("--sort", "--info", "-o"), -h and --help
// left out: what its manual page and completion must name.
std::vector<std::string> CommandOptionNames(const char* name);

// The options and arguments several commands share.
// --sort N: a sort order by its number (ParseSortOption), into `sort`; the
// last one given counts.
CLI::Option* AddSortOption(CLI::App& command, int16_t& sort, const std::string& help);
// --codepage N: the code page of names stored without the UTF-8 flag, by
// its number or its iconv name (platform::CodePage::FromText), into `page`;
// the last one given counts. Without it code page 437 counts.
CLI::Option* AddCodePageOption(CLI::App& command, std::optional<platform::CodePage>& page);
// `page` when the command line gave one, code page 437 otherwise.
void ApplyCodePage(Program& p, const std::optional<platform::CodePage>& page);
// A FILE argument, which must not be empty.
CLI::Option* AddFileArgument(CLI::App& command, std::string& file, const std::string& help);

}  // namespace cli
