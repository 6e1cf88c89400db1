// arklist-cli COMMAND [ARGUMENTS]: the catalog engine for scripts.
#include <csignal>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"

int main(int argc, char** argv) {
    // A reader that goes away (`| head`) is seen as a failed write, so that
    // the command still ends through its own cleanup (the temporary catalog
    // file) instead of being killed in the middle of it; then it ends as
    // SIGPIPE would have ended it.
    std::signal(SIGPIPE, SIG_IGN);
    cli::ParsedCommandLine line = cli::ParseCommandLine(argc, argv);
    if (!line.command) {
        if (cli::Out().Failed()) cli::EndIfReaderGone();
        return line.status;
    }
    cli::Cli cli;
    if (!cli.Start()) return cli::EXIT_REPORTED;
    const int status = line.command->Run(cli);
    cli::Out().Flush();
    if (cli::Out().Failed()) cli::EndIfReaderGone();
    return cli::Out().Failed() ? cli::EXIT_REPORTED : status;
}
