/*
 * Turns the command line into a ProgramArguments with CLI11, in one pass before Qt's application
 * object exists and one after. The first pass answers help and version requests, and judges the
 * whole line when no word looks like an option; otherwise it leaves errors and FILE to the second.
 * Both go through Parse, which builds a new Parser each time, so nothing carries over between
 * them.
 */
#include "arklist/window/program_arguments.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/runtime_error.h"

namespace window {

namespace {

const char* kDescription =
    "arklist keeps a catalog of the contents of ZIP archives: it searches a directory or\n"
    "drives for *.zip files, reads the directory of each (headers only) and lists every\n"
    "member, to browse, sort, search, print, reduce to duplicate names, and save as a\n"
    "catalog file (*.ARK).";

const char* kUsage =
    "usage: arklist [FILE]\n"
    "       arklist --help\n"
    "       arklist --version\n";

const char* kFooter =
    "FILE is opened as Open Catalog opens a catalog file. When arklist already runs, the\n"
    "running one opens it (asking first when its catalog is unsaved) and comes to the front;\n"
    "without FILE a second start says that the program is running and ends.\n"
    "Qt's own options (-platform, -style, -display, ...) are taken too.\n"
    "\n"
    "Exit status:\n"
    "  0    the window was closed, FILE was handed to the arklist that runs, or\n"
    "       another arklist runs\n"
    "  1    the program could not start (its library is missing), or it ended after an\n"
    "       error it reported\n"
    "  2    the command line was not understood\n"
    "  143  ended by SIGTERM (128 + the signal's number; 129 SIGHUP, 130 SIGINT)";

// Puts the fixed texts above into CLI11's help: the usage is kUsage whatever the app holds, and
// the empty make_option_opts drops the type and default notes that would follow each option's
// name.
class Help : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
    std::string make_description(const CLI::App* app) const override {
        return app->get_description() + "\n\n";
    }
    std::string make_option_opts(const CLI::Option*) const override { return {}; }
};

// The option FILE is bound to `file` by reference, so a parse writes straight into the member and
// the two must stay together in one object.
struct Parser {
    CLI::App app{kDescription, "arklist"};
    std::string file;

    Parser() {
        auto help = std::make_shared<Help>();
        help->label("Positionals", "Arguments");
        app.formatter(help);
        app.set_help_flag("-h,--help", "shows this help and ends");
        app.set_version_flag("--version", ProgramVersionLine(),
                             "shows the program's version and ends");
        // CLI11 takes a non-empty return as the error message. An argument of '' is thus refused
        // here, where otherwise Parse would take it for no FILE at all.
        app.add_option("FILE", file, "a catalog file to open")
            ->check([](const std::string& text) { return text.empty() ? "must not be empty" : ""; },
                    "");
        app.footer(kFooter);
    }
};

// Ends the text with exactly one newline, however many it came with: "a" and "a\n\n" both print as
// "a\n".
ProgramArguments Printed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    text += '\n';
    // Output is buffered, so a write error may show only at the flush; both must succeed for
    // EXIT_DONE.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return {.run = false, .status = written ? EXIT_DONE : EXIT_FAILED, .file = {}};
}

// `lenient` while Qt's options may still be in the line: unknown words
// pass, and a line not understood is left for the parse after Qt.
ProgramArguments Parse(int argc, const char* const* argv, bool lenient) {
    Parser parser;
    if (lenient) parser.app.allow_extras();
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the general one.
    try {
        parser.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return Printed(parser.app.help());
    } catch (const CLI::CallForVersion& version) {
        return Printed(version.what());
    } catch (const CLI::ParseError& error) {
        // The default value has run true, so the start goes on and ParseAfterQt judges the line
        // again.
        if (lenient) return {};
        std::fprintf(stderr, "arklist: %s\n%smore: arklist --help\n", error.what(), kUsage);
        return {.run = false, .status = EXIT_USAGE, .file = {}};
    }
    ProgramArguments arguments;
    // In a lenient pass the word taken as FILE may be the value of a Qt option, such as offscreen
    // in "-platform offscreen", so it is not used.
    if (!lenient && !parser.file.empty()) {
        // Made absolute now: the start makes the starting directory current,
        // and a running instance has a current directory of its own.
        arguments.file = parser.file;
        try {
            const std::filesystem::path file(parser.file);
            const std::filesystem::path absolute =
                file.is_absolute() ? file
                                   : std::filesystem::path(platform::CurrentDirectory()) / file;
            // Normalising works on the text alone: ../a.ARK in /home/u becomes /home/a.ARK,
            // without looking at the disk.
            arguments.file = absolute.lexically_normal().string();
        } catch (const platform::RuntimeError&) {
            // No current directory to say where it lies: the name as typed.
        }
    }
    return arguments;
}

}  // namespace

std::string ProgramHelpText() {
    Parser parser;
    return parser.app.help();
}

// The version comes from a default-constructed ProgramValues, so no Program has to exist yet.
std::string ProgramVersionLine() { return "arklist " + VersionText(ProgramValues{}.AppVersion); }

ProgramArguments ParseBeforeQt(int argc, const char* const* argv) {
    bool optionLike = false;
    // Words after "--" are positionals even with a leading "-", so the search stops there. An
    // empty word has only its terminator at index 0 and does not count as an option. "a.ARK b.ARK"
    // is therefore parsed strictly and refused here, while "-platform offscreen a.ARK" is parsed
    // leniently.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (argv[i][0] == '-') optionLike = true;
    }
    return Parse(argc, argv, optionLike);
}

ProgramArguments ParseAfterQt(int argc, const char* const* argv) {
    return Parse(argc, argv, false);
}

}  // namespace window
