/*
 * Turns argv into the Command to run, or into an exit status once help, the version or an error
 * has been printed. A Parser walks the command table, makes a Command for each row and lets its
 * Define bind options to the object's own members, so a parse fills the command in place and
 * ParseCommandLine then moves it out. The functions that give help and option names build a Parser
 * of their own, which keeps them in step with what a parse accepts. Usage lines come from the
 * synopses in the table; CLI11 supplies the option lists.
 */
#include "arklist/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string_view>
#include <vector>

#include "arklist/cli/cli.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/platform/text_decode.h"

namespace cli {

namespace {

constexpr const char* kProgram = "arklist-cli";
constexpr const char* kHelpFlag = "-h,--help";
constexpr const char* kHelpText = "shows this help and ends";

const char* kDescription =
    "arklist-cli runs the catalog engine of arklist for scripts: it lists ZIP archives and\n"
    "catalog files (*.ARK) one element a line, searches directories or drives for archives,\n"
    "and reduces or re-sorts a catalog. Messages go to standard error as \"TITLE: text\".";

const char* kExitStatus =
    "Exit status:\n"
    "  0    done\n"
    "  1    a message was reported on standard error, or a file could not be read\n"
    "  2    the command line was not understood\n"
    "  130  interrupted: a second Ctrl+C ended the program at once (129 for SIGHUP,\n"
    "       143 for SIGTERM)\n"
    "  141  the reader of the output went away (| head): the program ends quietly,\n"
    "       killed by SIGPIPE as cat or grep are, once it has cleaned up";

// Why find keeps the statuses of every other command instead of grep's.
const char* kFindNoMatch =
    "find ends with 0 when no member matched, as when some did: an empty output\n"
    "says no match, and 1 keeps meaning what it means for every command (a damaged\n"
    "archive, a catalog that could not be read), which grep's 1 for no match would\n"
    "hide. Test for a match with [ -n \"$(arklist-cli find ...)\" ].";

// "N, the sort order: 0 No Sorting, 1 Sort by Element Name, ...", from the
// captions of the Options menu, in lines of at most 80 characters.
std::string SortOrdersText(const char* withoutSort) {
    std::string text = "N, the sort order:";
    size_t lineStart = 0;
    for (const SortOrder& order : kSortOrders) {
        std::string caption = order.caption;
        std::erase(caption, '&');
        std::string item = std::to_string(order.option) + " " + caption;
        // The full stop goes by number, not by position: of the orders 0 to 4 it falls to 4, so
        // that one has to stay last in kSortOrders.
        item += order.option + 1 == SORT_ORDER_COUNT ? "." : ",";
        // The 1 is the blank before the item. The opening words take 18 characters, the first
        // three items with their blanks 14, 24 and 24: exactly 80, so order 3 starts the next
        // line.
        if (text.size() - lineStart + 1 + item.size() > 80) {
            text += "\n";
            lineStart = text.size();
        } else {
            text += " ";
        }
        text += item;
    }
    return text + "\n" + withoutSort;
}

const CommandSpec* RowOf(std::string_view name) {
    for (const CommandSpec& row : Commands()) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// The footer of a command's help: the sort orders where it has --sort, and
// the exit statuses (with what no match gives, for find).
std::string CommandFooter(const CLI::App& command) {
    const CLI::Option* sort = command.get_option_no_throw("--sort");
    if (command.get_name() == "find") return std::string(kExitStatus) + "\n\n" + kFindNoMatch;
    if (sort == nullptr) return kExitStatus;
    const char* without = sort->get_required() ? "" : "Without --sort, 1.\n";
    return SortOrdersText(without) + "\n" + kExitStatus;
}

// The usage of the synopses in the table, and the rest of CLI11's help as
// it is.
class Help : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App* app, std::string) const override {
        // The program's own app is named arklist-cli, which is no row, so it gets the usage of all
        // commands; a subcommand gets its line alone.
        const CommandSpec* row = RowOf(app->get_name());
        if (row == nullptr) {
            return UsageText() +
                   "       arklist-cli COMMAND --help\n       arklist-cli --version\n";
        }
        return std::string("usage: ") + kProgram + " " + row->name + " " + row->synopsis + "\n";
    }
    std::string make_description(const CLI::App* app) const override {
        return app->get_description() + "\n\n";
    }
    // The synopsis says which options are required and which exclude each
    // other; the list gives each option with its value's name only.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string& value = option->get_type_name();
        return option->get_positional() || value.empty() ? std::string() : " " + value;
    }
};

// The command line's parser: the program, and one subcommand per row of the
// table, each bound to its Command.
struct Parser {
    CLI::App app{kDescription, kProgram};
    // The App pointers belong to `app`, so they and any CLI::Option a command got in Define end
    // with the Parser; a Command moved out of here outlives it.
    std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> commands;

    Parser() {
        auto help = std::make_shared<Help>();
        help->label("Positionals", "Arguments");
        help->label("Subcommands", "Commands");
        // Set before any subcommand is added: CLI11 copies the parent's formatter into a
        // subcommand when it is made, so one set later would not reach the help of the commands.
        app.formatter(help);
        app.set_help_flag(kHelpFlag, kHelpText);
        app.set_version_flag("--version", VersionLine(), "shows the program's version and ends");
        // Zero commands pass here, so that ParseCommandLine words that error itself. Once one
        // command is taken, a later word such as a file named dups is an argument, not a second
        // command.
        app.require_subcommand(0, 1);
        app.footer(SortOrdersText(
                       "Where --sort may be left out, 1 counts. No command reads the settings\n"
                       "file: what the window chose (sort, code page) changes nothing here.\n") +
                   "\n" + kExitStatus);
        for (const CommandSpec& row : Commands()) {
            CLI::App* sub = app.add_subcommand(row.name, row.summary);
            sub->set_help_flag(kHelpFlag, kHelpText);
            std::unique_ptr<Command> command = row.make();
            // Has to come before the footer, which looks for --sort among the options declared.
            command->Define(*sub);
            sub->footer(CommandFooter(*sub));
            // Moving the pointer leaves the Command where it is, so the options stay bound to its
            // members.
            commands.emplace_back(sub, std::move(command));
        }
    }
};

int Printed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    Out().Line(text);
    // Flushed before Failed is asked, since a write error may show only when buffered text goes
    // out.
    Out().Flush();
    return Out().Failed() ? EXIT_REPORTED : EXIT_READ;
}

}  // namespace

std::string UsageText(std::string_view command) {
    const CommandSpec* only = RowOf(command);
    std::string text;
    for (const CommandSpec& row : Commands()) {
        if (only != nullptr && &row != only) continue;
        text += text.empty() ? "usage: " : "       ";
        text += std::string(kProgram) + " " + row.name + " " + row.synopsis + "\n";
    }
    return text;
}

std::string ProgramHelpText() {
    Parser parser;
    return parser.app.help();
}

std::string CommandHelpText(const char* name) {
    Parser parser;
    for (auto& [sub, command] : parser.commands) {
        if (sub->get_name() == name) return sub->help();
    }
    return {};
}

std::vector<std::string> CommandOptionNames(const char* name) {
    Parser parser;
    std::vector<std::string> names;
    for (auto& [sub, command] : parser.commands) {
        if (sub->get_name() != name) continue;
        for (const CLI::Option* option : sub->get_options()) {
            if (option->get_positional() || option == sub->get_help_ptr()) continue;
            // CLI11 keeps names without their dashes, so they are put back; an option's short
            // names come before its long ones.
            for (const std::string& s : option->get_snames()) names.push_back("-" + s);
            for (const std::string& l : option->get_lnames()) names.push_back("--" + l);
        }
    }
    return names;
}

std::string VersionLine() {
    return std::string(kProgram) + " " + VersionText(ProgramValues{}.AppVersion);
}

// `sort` is held by reference and written during the parse, so it has to outlive Define, as a
// member of the command does; without --sort it keeps its value.
CLI::Option* AddSortOption(CLI::App& command, int16_t& sort, const std::string& help) {
    CLI::Option* option = command.add_option_function<std::string>(
        "--sort", [&sort](const std::string& text) { ParseSortOption(text, sort); }, help);
    option->type_name("N");
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // CLI11 runs the check before the callback above, so the callback gets only text that parses
    // and can ignore ParseSortOption's result. An empty string means accepted.
    option->check(
        [](const std::string& text) {
            int16_t ignored = 0;
            return ParseSortOption(text, ignored) ? std::string() : "takes " + SortOptionList();
        },
        "");
    return option;
}

CLI::Option* AddCodePageOption(CLI::App& command, std::optional<platform::CodePage>& page) {
    std::string pages;
    for (const platform::CodePage offered : platform::OfferedCodePages()) {
        if (!pages.empty()) pages += ", ";
        pages += std::to_string(offered.Number());
    }
    CLI::Option* option = command.add_option_function<std::string>(
        "--codepage",
        [&page](const std::string& text) { page = platform::CodePage::FromText(text); },
        "the code page of names stored without the UTF-8 flag: " + pages +
            " (28591 is ISO-8859-1); default: 437");
    option->type_name("N");
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Captures the list by value, because the check runs during the parse, when this function's
    // local is gone.
    option->check(
        [pages](const std::string& text) {
            return platform::CodePage::FromText(text) ? std::string() : "takes " + pages;
        },
        "");
    return option;
}

void ApplyCodePage(Program& p, const std::optional<platform::CodePage>& page) {
    if (page) p.settings.CodePage = *page;
}

CLI::Option* AddFileArgument(CLI::App& command, std::string& file, const std::string& help) {
    CLI::Option* option = command.add_option("FILE", file, help);
    option->required();
    option->type_name("");
    // required() catches a missing FILE; this catches one given as ''.
    option->check([](const std::string& text) { return text.empty() ? "must not be empty" : ""; },
                  "");
    return option;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    if (argc < 2) {
        parsed.status = Usage("no command given");
        return parsed;
    }
    // CLI11 would say only that the word was not expected.
    const std::string_view first = argv[1];
    // Words that start with "-" are left to CLI11, which knows --help and --version and reports
    // bad options.
    if (!first.starts_with("-") && RowOf(first) == nullptr) {
        parsed.status = Usage("unknown command " + std::string(first));
        return parsed;
    }
    Parser parser;
    try {
        // CLI11 throws for help and version too, and both types derive from ParseError. Their
        // handlers therefore stand before the general one; the other way round, --help would end
        // as a usage error.
        parser.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // help() hands over to the command already parsed, so "list --help" prints the help of
        // list.
        parsed.status = Printed(parser.app.help());
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.status = Printed(version.what());
        return parsed;
    } catch (const CLI::ParseError& error) {
        // Only the program's own options may come before the command's name,
        // so the first word names the command whose line this was.
        parsed.status = Usage(error.what(), first);
        return parsed;
    }
    for (auto& [sub, command] : parser.commands) {
        if (sub->parsed()) parsed.command = std::move(command);
    }
    if (!parsed.command) parsed.status = Usage("no command given");
    return parsed;
}

}  // namespace cli
