// The command line of arklist-cli: help and version for the program and
// each command, usage errors, the options as they always were, -o's
// extension, and the documentation naming every option.
#include "arklist/cli/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "arklist/cli/cli.h"
#include "arklist/engine/search/search_tree_test_support.h"
#include "arklist/platform/testing_support.h"

namespace {

using namespace search_test;

// What one run left behind. `status` is -1 when the shell did not exit normally, and `out` stays
// empty when standard output was sent to a place the test chose.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs the built arklist-cli through the shell in a folder of the test's own. TMPDIR points to
// `tmp` inside it, so a test can check that a run left no temporary file by finding `tmp` empty.
class CommandLineTest : public testing::Test {
  protected:
    void SetUp() override {
        tmp = world.path() + "/tmp";
        fs::create_directories(tmp);
    }

    // arklist-cli with `args` (paths without blanks), run in the test's
    // folder, TMPDIR inside it.
    CliRun Run(const std::string& args, const std::string& stdoutTo = "") {
        const std::string out = stdoutTo.empty() ? world.path() + "/stdout" : stdoutTo;
        const std::string err = world.path() + "/stderr";
        // The arguments go to the shell as they are, so a case can write '' for an empty argument
        // or quote a pattern. The cd makes relative names such as b.ARK land in the test's folder,
        // and /dev/null keeps the program from waiting for input.
        const std::string command = "cd " + world.path() + " && TMPDIR=" + tmp + " " +
                                    ARKLIST_BIN_DIR + "/arklist-cli " + args + " >" + out + " 2>" +
                                    err + " </dev/null";
        const int raw = std::system(command.c_str());
        // std::system gives a wait status, not an exit status: an exit with 2 has to be unpacked
        // by WEXITSTATUS before it can be compared with EXIT_USAGE.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                stdoutTo.empty() ? ReadFile(out) : std::string(), ReadFile(err)};
    }

    // Calling it again with the same name writes the same bytes to the same path, so a test may
    // use it in place of a variable.
    std::string Archive(const std::string& name = "one.zip") {
        const std::string path = world.path() + "/" + name;
        WriteFile(path, FixtureBytes("infozip.zip"));
        return path;
    }

    TempFolder world;
    std::string tmp;
};

// A text without a line end comes back whole, since find then gives npos.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(CommandLineTest, HelpOfTheProgramAndOfEachCommandGoesToStandardOutput) {
    // The case with --sort 4 x.zip names a file that was never made: help wins over the rest of
    // the line, and the command does not run.
    const struct {
        const char* args;
        const char* usage;  // the first usage line
    } cases[] = {
        {"--help", "usage: arklist-cli list [--sort N] [--info] [--codepage N] FILE"},
        {"-h", "usage: arklist-cli list [--sort N] [--info] [--codepage N] FILE"},
        {"list --help", "usage: arklist-cli list [--sort N] [--info] [--codepage N] FILE"},
        {"list -h", "usage: arklist-cli list [--sort N] [--info] [--codepage N] FILE"},
        {"list --sort 4 x.zip --help",
         "usage: arklist-cli list [--sort N] [--info] [--codepage N] FILE"},
        {"search --help",
         "usage: arklist-cli search [--start DIR | --all-drives | --drives LETTERS] [--sort N] "
         "[--codepage N] [--readahead N] [--nested N] [-o FILE.ARK] [--hidden] [--types LIST] "
         "[--report] [--report-all] [--reuse OLD.ARK [--library FILE|URL]]"},
        {"dups -h", "usage: arklist-cli dups [--content] [--codepage N] FILE"},
        {"resort --help", "usage: arklist-cli resort --sort N [--codepage N] FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // The line ends around the usage make it a line of its own, below the description or
        // summary and with nothing after the synopsis. For the program this is just the first of
        // its usage lines.
        EXPECT_NE(r.out.find(std::string("\n") + c.usage + "\n"), std::string::npos) << r.out;
        for (const char* status :
             {"Exit status:", "  0    done", "  1    a message was reported",
              "  2    the command line was not understood", "  130  interrupted"}) {
            EXPECT_NE(r.out.find(status), std::string::npos) << status;
        }
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

TEST_F(CommandLineTest, TheProgramsHelpListsEveryCommandAndTheSortOrders) {
    const std::string help = cli::ProgramHelpText();
    for (const cli::CommandSpec& row : cli::Commands()) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(help.find(std::string("arklist-cli ") + row.name + " " + row.synopsis + "\n"),
                  std::string::npos);
        EXPECT_NE(help.find(row.summary), std::string::npos);
    }
    // Pins the line break as well as the captions: the first line is full after order 2, and the
    // full stop follows order 4. A changed caption or a new order moves both.
    EXPECT_NE(help.find("0 No Sorting, 1 Sort by Element Name, 2 Sort by Zip Filename,\n"
                        "3 Sort by Date, 4 Sort by Uncompressed Size."),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("--version"), std::string::npos);
}

TEST_F(CommandLineTest, EachCommandsHelpNamesItsOptions) {
    for (const cli::CommandSpec& row : cli::Commands()) {
        SCOPED_TRACE(row.name);
        const std::string help = cli::CommandHelpText(row.name);
        // Holds because Help::make_description prints the description first, and a subcommand's
        // description is the summary of its row.
        EXPECT_EQ(FirstLine(help), row.summary);
        const std::vector<std::string> options = cli::CommandOptionNames(row.name);
        for (const std::string& option : options) {
            // The two blanks tie the match to the option list, where names are set in, rather than
            // to a mention inside a sentence.
            EXPECT_NE(help.find("  " + option), std::string::npos) << option;
            EXPECT_NE(std::string(row.synopsis).find(option), std::string::npos) << option;
        }
    }
    EXPECT_EQ(cli::CommandOptionNames("list"),
              (std::vector<std::string>{"--sort", "--info", "--codepage"}));
    // The order is that in which Define declares the options, not that of the synopsis: --types
    // comes before --hidden here and after it there. FILE and --help are left out by
    // CommandOptionNames.
    EXPECT_EQ(
        cli::CommandOptionNames("search"),
        (std::vector<std::string>{"--start", "--all-drives", "--drives", "--sort", "--codepage",
                                  "--readahead", "--nested", "-o", "--types", "--hidden",
                                  "--report", "--report-all", "--reuse", "--library"}));
    EXPECT_EQ(
        cli::CommandOptionNames("export"),
        (std::vector<std::string>{"--format", "-o", "--db", "--codepage", "--spreadsheet-safe"}));
}

TEST_F(CommandLineTest, VersionIsTheProgramsVersion) {
    const CliRun r = Run("--version");
    EXPECT_EQ(r.status, 0);
    // The line end comes from printing; VersionLine itself has none, as the last check shows. A
    // new version number has to be entered here too.
    EXPECT_EQ(r.out, "arklist-cli 1.40\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(cli::VersionLine(), "arklist-cli 1.40");
}

TEST_F(CommandLineTest, HelpThatCannotBeWrittenIsAFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
    // Every write to /dev/full fails as on a full disk. Run gets it as the target of standard
    // output, and the help then has to end with EXIT_REPORTED although the command line was fine.
    EXPECT_EQ(Run("--help", "/dev/full").status, cli::EXIT_REPORTED);
}

TEST_F(CommandLineTest, UsageErrorsGoToStandardErrorWithStatus2) {
    // Each message is compared as the start of the first error line. Where it is only
    // "arklist-cli: ", the wording is left open, and just the prefix, the status and the usage are
    // checked.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "arklist-cli: no command given"},
        {"frobnicate", "arklist-cli: unknown command frobnicate"},
        {"--bogus", "arklist-cli: "},
        {"list", "arklist-cli: FILE is required"},
        {"list ''", "arklist-cli: FILE: must not be empty"},
        {"list --sort 5 x.zip", "arklist-cli: --sort: takes 0, 1, 2, 3 or 4"},
        {"list --sort=9 x.zip", "arklist-cli: --sort: takes 0, 1, 2, 3 or 4"},
        {"list --sort", "arklist-cli: "},
        {"list --info=yes x.zip", "arklist-cli: "},
        {"list a.zip b.zip", "arklist-cli: "},
        {"list -x a.zip", "arklist-cli: "},
        {"dups ''", "arklist-cli: FILE: must not be empty"},
        {"dups a.ARK b.ARK", "arklist-cli: "},
        {"resort x.ARK", "arklist-cli: --sort is required"},
        {"list --codepage 1200 x.zip",
         "arklist-cli: --codepage: takes 437, 850, 852, 866, 932, "
         "936, 949, 950, 1250, 1251, 1252, 28591"},
        {"dups --codepage utf-8 x.ARK", "arklist-cli: --codepage: takes 437"},
        {"search --codepage", "arklist-cli: "},
        {"search -o", "arklist-cli: "},
        {"search --start ''", "arklist-cli: --start: needs a value"},
        {"search --drives ''", "arklist-cli: --drives needs at least one letter"},
        {"search --drives , ", "arklist-cli: --drives needs at least one letter"},
        {"search --all-drives --drives C", "arklist-cli: --all-drives excludes --drives"},
        {"search --start a --start b", "arklist-cli: "},
        {"search extra", "arklist-cli: "},
        {"find x", "arklist-cli: find needs a catalog file, --start DIR or --db"},
        {"find x --after 2020-13-01 a.ARK", "arklist-cli: --after takes a date"},
        {"find '[' --regex a.ARK", "arklist-cli: "},
        {"export --format jsonl --spreadsheet-safe a.ARK",
         "arklist-cli: --spreadsheet-safe needs --format csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.status, cli::EXIT_USAGE);
        // Usage after an error must not reach standard output, where a script would take it for
        // results.
        EXPECT_EQ(r.out, "");
        // rfind from position 0 can match only at the start, so 0 means that the line begins with
        // the message.
        EXPECT_EQ(FirstLine(r.err).rfind(c.message, 0), 0u) << r.err;
        // The usage of the command given, or of every command when the line
        // names none.
        const std::string given = std::string(c.args).substr(0, std::string(c.args).find(' '));
        // Stays false for the empty line, for "frobnicate" and for "--bogus", whose first word is
        // no row of the table.
        bool named = false;
        for (const cli::CommandSpec& row : cli::Commands()) named = named || given == row.name;
        for (const cli::CommandSpec& row : cli::Commands()) {
            // Leaves out "usage: ", since only the first usage line has it and the others are set
            // in with blanks.
            const std::string line = std::string("arklist-cli ") + row.name + " " + row.synopsis;
            const bool shown = r.err.find(line + "\n") != std::string::npos;
            // For "list ''" the line of list has to be there and the others have to be missing;
            // for "frobnicate" all of them have to be there.
            EXPECT_EQ(shown, !named || given == row.name) << row.name << "\n" << r.err;
        }
        // The line end in front says that the usage follows the message and does not open the
        // output.
        EXPECT_NE(r.err.find("\nusage: arklist-cli "), std::string::npos);
        const std::string more = named ? "\nmore: arklist-cli " + given + " --help\n"
                                       : "\nmore: arklist-cli --help, arklist-cli COMMAND --help\n";
        EXPECT_NE(r.err.find(more), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

// Every line that worked before the parser came still works, and means what
// it meant: options in any order, the last --sort or -o counts.
TEST_F(CommandLineTest, CommandLinesOfBeforeMeanWhatTheyMeant) {
    const std::string zip = Archive();
    const std::string bySize = Run("list --sort 4 " + zip).out;
    const std::string byName = Run("list --sort 1 " + zip).out;
    // Has to hold before the rest means anything: if both orders gave the same list, the checks
    // below would pass whichever --sort counted.
    ASSERT_NE(bySize, byName);
    EXPECT_EQ(Run("list " + zip + " --sort 4").out, bySize);
    EXPECT_EQ(Run("list --sort 1 --sort 4 " + Archive()).out, bySize);
    EXPECT_EQ(Run("list --info --sort 1 " + Archive()).out,
              Run("list --sort 1 --info " + Archive()).out);
    // Both names are relative, so they would land in the test's folder. The first one must not
    // even be created.
    const CliRun both = Run("search --start " + world.path() + " -o a.ARK -o b.ARK");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_FALSE(fs::exists(world.path() + "/a.ARK"));
    EXPECT_TRUE(fs::exists(world.path() + "/b.ARK"));
}

// After "--" a name that starts with "-" is a file, which the hand-made
// parser never allowed.
TEST_F(CommandLineTest, AFileNamedLikeAnOptionFollowsTwoDashes) {
    const std::string zip = Archive("-dash.zip");
    // The name has to be given bare: with its folder in front it would start with "/" and never
    // look like an option. The full path serves below as the line to compare with.
    const CliRun r = Run("list --sort 0 -- -dash.zip");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Run("list --sort 0 " + zip).out);
}

TEST_F(CommandLineTest, OutputGetsTheCatalogExtensionAsTheSaveDialogGivesIt) {
    Archive();
    // The dot in the folder's name is there on purpose: "dir.d/cat" still has to get .ARK, so only
    // the last part of the path may decide. The folder holds no ZIP, as one.zip lies beside it, so
    // these runs also save a catalog when no ZIP is found.
    fs::create_directories(world.path() + "/dir.d");
    // .ARK is added only where the file's name has no dot at all. "named.cat" keeps its extension,
    // "named.ark" its small letters, and a dot at the end or the start, as in "dotted." and
    // ".hidden", is enough to leave the name alone.
    const struct {
        const char* given;
        const char* saved;
    } cases[] = {
        {"cat", "cat.ARK"},         {"dir.d/cat", "dir.d/cat.ARK"}, {"named.ark", "named.ark"},
        {"named.cat", "named.cat"}, {"dotted.", "dotted."},         {".hidden", ".hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const CliRun r = Run("search --start " + world.path() + "/dir.d -o " + c.given);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(world.path() + "/" + c.saved));
        EXPECT_EQ(ParseCatalog(ReadFile(world.path() + "/" + c.saved)).ok, true);
        EXPECT_TRUE(fs::is_empty(tmp));
    }
    EXPECT_FALSE(fs::exists(world.path() + "/cat"));
    EXPECT_FALSE(fs::exists(world.path() + "/named.ark.ARK"));
}

// The manual page and the completion name every option of every command.
TEST_F(CommandLineTest, TheManualPageAndTheCompletionNameEveryOption) {
    const std::string manual = ReadFile(std::string(ARKLIST_SOURCE_DIR) + "/desktop/arklist-cli.1");
    const std::string completion =
        ReadFile(std::string(ARKLIST_SOURCE_DIR) + "/desktop/arklist-cli.bash");
    // groff writes a "-" as "\-".
    const auto roff = [](std::string text) {
        // After the insert `at` stands on the backslash, so the step of 2 passes it and the "-"
        // behind it; a smaller step would find the same "-" again without end. "--sort" becomes
        // "\-\-sort".
        for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2) {
            text.insert(at, "\\");
        }
        return text;
    };
    for (const cli::CommandSpec& row : cli::Commands()) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(manual.find(".B " + roff(std::string("arklist-cli ") + row.name)),
                  std::string::npos);
        EXPECT_NE(completion.find(row.name), std::string::npos);
        for (const std::string& option : cli::CommandOptionNames(row.name)) {
            SCOPED_TRACE(option);
            EXPECT_NE(manual.find(roff(option)), std::string::npos);
            EXPECT_NE(completion.find(option), std::string::npos);
        }
    }
    // CommandOptionNames leaves --help out and --version belongs to the program, so the loop above
    // reaches neither and they are checked by hand.
    for (const char* option : {"\\-\\-help", "\\-\\-version", "EXIT STATUS"}) {
        EXPECT_NE(manual.find(option), std::string::npos) << option;
    }
    EXPECT_NE(completion.find("--help"), std::string::npos);
    EXPECT_NE(completion.find("--version"), std::string::npos);
}

// What the completion offers at the top level: the commands, --help and
// --version, before anything is typed and after a first letter.
TEST_F(CommandLineTest, TheCompletionOffersHelpAndVersionWithTheCommands) {
    const std::string library = "/usr/share/bash-completion/bash_completion";
    if (!fs::exists(library)) GTEST_SKIP() << "bash-completion is not installed";
    const std::string script = world.path() + "/complete.sh";
    // Does by hand what bash does on Tab: it sets the words, the index of the word being completed
    // and the cursor at the end of the line, then calls the function with the command, that word
    // and the one before it. The offers are printed on one line, parted by blanks.
    WriteFile(script, "source " + library + "\nsource " + ARKLIST_SOURCE_DIR +
                          "/desktop/arklist-cli.bash\n"
                          "COMP_WORDS=(arklist-cli \"$1\"); COMP_CWORD=1\n"
                          "COMP_LINE=\"arklist-cli $1\"; COMP_POINT=${#COMP_LINE}\n"
                          "_arklist_cli arklist-cli \"$1\" arklist-cli\n"
                          "echo \"${COMPREPLY[*]}\"\n");
    // Compared as whole lines, so the order of the offers counts, and a new command has to be
    // added to the first case.
    const struct {
        const char* typed;
        const char* offered;
    } cases[] = {
        {"", "list search dups resort find export library extract --help --version"},
        {"-", "--help --version"},
        {"--v", "--version"},
        {"s", "search"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string out = world.path() + "/offered";
        // The quotes keep an empty word as an argument, so $1 is set in the first case too.
        const std::string command =
            "bash " + script + " '" + c.typed + "' >" + out + " 2>/dev/null </dev/null";
        // An ASSERT, because after a failed run the file could be missing or still hold the offers
        // of the case before.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadFile(out), std::string(c.offered) + "\n");
    }
}

}  // namespace
