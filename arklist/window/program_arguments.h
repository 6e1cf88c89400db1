// The command line of the program: arklist [FILE], arklist --help,
// arklist --version, parsed by CLI11 as arklist-cli's is. FILE is a catalog
// file to open; arguments stay the bytes they are.
#pragma once

#include <string>

namespace window {

// Exit statuses of the program.
constexpr int EXIT_DONE = 0;    // the window closed, or another instance runs
constexpr int EXIT_FAILED = 1;  // it could not start, or ended after a reported error
constexpr int EXIT_USAGE = 2;   // the command line was not understood

struct ProgramArguments {
    // False: the program ends at once with `status`; what it had to say is
    // printed.
    bool run = true;
    int status = EXIT_DONE;
    // The catalog file to open, made absolute against the current directory
    // (normalised, links kept); empty when none was given.
    std::string file;
};

// Before the application object exists, so that what needs no window needs
// no display either: --help or -h print the help, --version the version, on
// standard output (status 0, or 1 when it cannot be written), whatever else
// the line holds. A line without any word that starts with "-" holds none
// of Qt's options and is parsed whole, as ParseAfterQt does. Otherwise:
// run, the rest left to ParseAfterQt.
ProgramArguments ParseBeforeQt(int argc, const char* const* argv);

// After the application object has taken its own options (-platform,
// -style, ...) out of argv: the whole line, which holds at most one FILE.
// Anything else prints "arklist: MESSAGE" and the usage on standard error
// and gives run false, status EXIT_USAGE.
ProgramArguments ParseAfterQt(int argc, const char* const* argv);

// The texts printed.
std::string ProgramHelpText();
std::string ProgramVersionLine();  // "arklist 1.40"

}  // namespace window
