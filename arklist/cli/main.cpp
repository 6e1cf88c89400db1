// arklist-cli COMMAND [ARGUMENTS]: the catalog engine for scripts.
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "arklist/cli/cli.h"
#include "arklist/cli/search_commands.h"

namespace {

struct Command {
    const char* name;
    cli::CommandFn run;
};

// One line per command.
constexpr Command kCommands[] = {
    {"list", &cli::ListCommand},
    {"search", &cli::SearchCommand},
    {"dups", &cli::DupsCommand},
    {"resort", &cli::ResortCommand},
};

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (`| head`) is seen as a failed write, so that
    // the command still ends through its own cleanup (the temporary catalog
    // file) instead of being killed in the middle of it.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return cli::Usage("no command given");
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        cli::Cli cli;
        if (!cli.Start()) return cli::EXIT_REPORTED;
        const int status = c.run(cli, args);
        cli::Out().Flush();
        return cli::Out().Failed() ? cli::EXIT_REPORTED : status;
    }
    return cli::Usage(std::string("unknown command ") + argv[1]);
}
