// One command of arklist-cli, and the row that names it in the command
// table (command_table.cpp). A new command is a new Command and a new row;
// a new option is a member, one line in Define, and a word in the synopsis.
#pragma once

#include <memory>
#include <span>

namespace CLI {
class App;
}

namespace cli {

struct Cli;

class Command {
  public:
    virtual ~Command() = default;
    // Declares the command's options and arguments on its subcommand of the
    // command line, bound to members of this object (command_line.h has the
    // shared ones). Checks that need more than one option belong in Run.
    virtual void Define(CLI::App& command) = 0;
    // Runs the command on what its options were parsed into; returns the
    // exit status.
    virtual int Run(Cli& cli) = 0;
};

struct CommandSpec {
    const char* name;
    // What follows "arklist-cli NAME" in the usage: "[--sort N] [--info] FILE".
    const char* synopsis;
    // One line for the list of commands and the top of the command's help.
    const char* summary;
    std::unique_ptr<Command> (*make)();
};

template <class C>
std::unique_ptr<Command> MakeCommand() {
    return std::make_unique<C>();
}

// The command table, in the order the usage and the help list it.
std::span<const CommandSpec> Commands();

}  // namespace cli
