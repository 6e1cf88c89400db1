/*
 * Implements the commands that search disks, find duplicates and re-sort a catalog. Each puts its
 * options into the program's settings, has the engine fill or reorder the store, and prints the
 * list lines from that store. Long work runs inside WithTerminalProgress, which lends the program
 * another frontend for that time. The list goes to standard output, while progress, reports and
 * errors go to standard error. A search also leaves a temporary catalog, which Run must either
 * save or discard.
 */
#include "arklist/cli/search_commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/content_dups.h"
#include "arklist/cli/nested_option.h"
#include "arklist/cli/terminal_progress.h"
#include "arklist/cli/types_option.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/duplicates.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/read_ahead.h"
#include "arklist/export/export_error.h"
#include "arklist/library/library.h"
#include "arklist/library/rescan_catalog.h"
#include "arklist/platform/default_extension.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/drives.h"
#include "arklist/platform/runtime_error.h"

namespace cli {

namespace {

// Store positions count from 1, and one record is reused for every line. A failed write ends the
// loop.
void PrintListLines(Program& p) {
    ElementRecord element{};
    ElementInfoReader sizes(p);
    ListLineWriter lines(p.settings.CodePage,
                         [&](const ElementRecord& e) { return sizes.Size(e); });
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count) && !Out().Failed(); ++i) {
        CatalogGet(p, element, i);
        Out().LineFrom([&](std::string& out) { lines.Append(out, element); });
    }
}

// The value of --readahead: 1 to kMaxReadAhead, as digits alone.
bool ParseReadAhead(const std::string& text, int16_t& threads) {
    // Two characters at most keep the value below 100, so neither the sum nor the cast to int16_t
    // can overflow.
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // For "12" the value is 1 after the first digit and 1 * 10 + 2 = 12 after the second.
        value = value * 10 + (c - '0');
    }
    // threads is written only for a valid value; on false the caller's variable keeps what it had.
    if (value < 1 || value > kMaxReadAhead) return false;
    threads = static_cast<int16_t>(value);
    return true;
}

// The path -o names, completed as the Save As dialog completes a typed
// name; a directory stays as it is (the save then fails and says so).
std::string CatalogTarget(const std::string& path, const std::string& extension) {
    bool directory = false;
    try {
        // GetAttr throws for a name that does not exist yet, the usual case for a new catalog. The
        // flag then stays false and the name can get its extension.
        directory = (platform::GetAttr(path) & platform::ATTR_DIRECTORY) != 0;
    } catch (const platform::RuntimeError&) {
    }
    return directory ? path : platform::WithDefaultExtension(path, extension);
}

// For CLI11 an empty result from a check means accepted and any other text is the error. The
// option is returned so that calls can be chained.
CLI::Option* NonEmpty(CLI::Option* option) {
    return option->check(
        [](const std::string& text) { return text.empty() ? "needs a value" : ""; }, "");
}

// Fills the drive list from letters ("CD", "c,d", "C: D:"); false naming
// the first letter without a drive.
bool ChosenDrives(Program& p, const std::string& letters, std::string& error) {
    // Entry 0 is an empty filler and the drives follow from 1, so the list is one longer than
    // DriveCount: "CD" gives "", the root of C, the root of D, and a count of 2.
    p.settings.DriveList.assign(1, "");
    p.settings.DriveCount = 0;
    for (const char c : letters) {
        if (c == ',' || c == ':' || c == ' ' || c == ';') continue;
        const auto drive = platform::DriveByLetter(c);
        // A letter without a drive ends the loop with the list half filled, so on false the caller
        // must not go on to search.
        if (!drive) {
            error = std::string("no drive ") + c;
            return false;
        }
        p.settings.DriveList.push_back(drive->root);
        ++p.settings.DriveCount;
    }
    // Reached with a count of 0 when the text is empty or holds only separators, such as ",".
    if (p.settings.DriveCount == 0) error = "--drives needs at least one letter";
    return p.settings.DriveCount > 0;
}

}  // namespace

bool AbsoluteDirectory(const std::string& dir, std::string& out) {
    // Trailing slashes are cut after the path is made absolute, so "/data//" becomes "/data",
    // while the root "/" keeps its only one.
    if (!AbsolutePath(dir, out)) return false;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return true;
}

// Runs work with a progress display as the program's frontend. The display is a local object, so
// the usual frontend must be back in place on both ways out, or the program would keep a pointer
// to a destroyed one. lastText is set only when work returns normally.
void WithTerminalProgress(Cli& cli, const std::function<void()>& work, std::string* lastText) {
    Program& p = cli.p;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    TerminalProgress progress(terminal);
    // A caller that wants the last text needs this frontend also without a terminal, since the
    // text is collected there.
    if (terminal || lastText != nullptr) p.services.frontend = &progress;
    try {
        work();
    } catch (...) {
        progress.Clear();
        p.services.frontend = &cli.frontend;
        throw;
    }
    progress.Clear();
    p.services.frontend = &cli.frontend;
    if (lastText != nullptr) *lastText = progress.LastText();
}

void SearchWithProgress(Cli& cli, const SearchJob& search, bool report, bool information) {
    Program& p = cli.p;
    WithTerminalProgress(cli, [&] { SearchDisks(p, search); });
    // information alone is enough to print the report, so --report-all works without --report. The
    // progress display is already cleared here, and the summary line comes last.
    if (report || information) std::fputs(p.catalog.Report.Text(information).c_str(), stderr);
    std::fprintf(stderr, "%s\n", p.catalog.Report.SummaryLine().c_str());
}

void SearchCommand::Define(CLI::App& command) {
    CLI::Option* start =
        NonEmpty(command.add_option(
                     "--start", start_,
                     "searches DIR and every directory below it (default: the current directory)"))
            ->type_name("DIR");
    CLI::Option* all = command.add_flag("--all-drives", allDrives_, "searches every fixed drive")
                           ->disable_flag_override();
    CLI::Option* drives =
        command
            .add_option_function<std::string>(
                "--drives",
                [this](const std::string& letters) {
                    drives_ = letters;
                    // Kept apart from the letters, so that --drives with an empty text is still
                    // seen as given and ends in the message of ChosenDrives.
                    drivesGiven_ = true;
                },
                "searches the drives named by their letters (CD, c,d or \"C: D:\")")
            ->type_name("LETTERS");
    // Together with the next line this covers all three pairs, so at most one of the three sources
    // can be given.
    start->excludes(all)->excludes(drives);
    all->excludes(drives);
    AddSortOption(command, sort_, "the order of the list");
    AddCodePageOption(command, codePage_);
    // The callback can ignore the result of ParseReadAhead because the check below has already
    // refused what it does not accept.
    command
        .add_option_function<std::string>(
            "--readahead", [this](const std::string& text) { ParseReadAhead(text, readAhead_); },
            "reads archives ahead of the walk on up to N threads while reads are slow (1 reads "
            "one at a time; default: the number of processors, at most " +
                std::to_string(kDefaultMaxReadAhead) + ")")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(
            [](const std::string& text) {
                // The check only tries the text; the callback stores the value.
                int16_t ignored = 0;
                return ParseReadAhead(text, ignored)
                           ? std::string()
                           : "takes a number of threads from 1 to " + std::to_string(kMaxReadAhead);
            },
            "");
    AddNestedOption(command, nested_);
    NonEmpty(command.add_option("-o", output_,
                                "saves the catalog as FILE.ARK (.ARK is added to a name "
                                "without an extension)"))
        ->type_name("FILE.ARK")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddTypesOption(command, types_);
    command
        .add_flag("--hidden", hidden_,
                  "searches hidden files and folders too (names that begin with \".\"); "
                  "without it the summary line counts the hidden folders and archives passed by")
        ->disable_flag_override();
    command
        .add_flag("--report", report_,
                  "prints what the search could not read fully (damaged, truncated and empty "
                  "archives, what it passed by, a stop) before the summary line")
        ->disable_flag_override();
    command
        .add_flag("--report-all", reportAll_,
                  "prints the report with its information too: the archives read in full "
                  "from their first byte (fallback)")
        ->disable_flag_override();
    NonEmpty(command.add_option("--reuse", reuse_,
                                "takes every archive that did not change since OLD.ARK was made "
                                "from OLD.ARK instead of reading it (its stats come from the "
                                "library)"))
        ->type_name("OLD.ARK");
    NonEmpty(command.add_option("--library", library_,
                                "the library that holds OLD.ARK: an SQLite file or a PostgreSQL "
                                "URL (default: the library the window adds to)"))
        ->type_name("FILE|URL");
}

// The order of the steps matters: settings and targets are settled before the search, so that a
// wrong option costs no search. The list is printed from the store before the temporary catalog is
// saved or discarded.
int SearchCommand::Run(Cli& cli) {
    std::string error;
    Program& p = cli.p;
    if (sort_ >= 0) p.settings.SortOption = sort_;
    ApplyCodePage(p, codePage_);
    ApplyTypes(p, types_);
    ApplyNested(p, nested_);
    std::string output;
    // Without --start the current directory is taken. Without -o the second half is skipped and
    // output stays empty, which further down means that nothing is saved.
    if (!AbsoluteDirectory(start_.empty() ? "." : start_, p.settings.StartDir) ||
        (!output_.empty() && !AbsolutePath(CatalogTarget(output_, p.values.CatalogExt), output))) {
        std::fprintf(stderr, "arklist-cli: the current directory no longer exists\n");
        return EXIT_REPORTED;
    }
    // Asked before the search, so that a target that is no regular file is refused at once and not
    // after a long walk.
    if (!output.empty() && !UsableAsFile(output)) return EXIT_REPORTED;
    if (allDrives_) {
        p.settings.SearchAllDrives = true;
        FixedDriveList(p);
    } else if (drivesGiven_) {
        p.settings.SearchSelectedDrives = true;
        if (!ChosenDrives(p, drives_, error)) return Usage(error, "search");
    }

    // The job is made from the settings, so whatever changes them has to come before this line;
    // the lines after it change the job itself.
    SearchJob search = SearchJobOf(p.settings);
    if (readAhead_ > 0) search.readAheadThreads = readAhead_;
    search.hidden = hidden_;
    // Its catalog goes into no library: the stats of its archives would
    // serve nothing (library rescan keeps them).
    search.archiveStats = false;
    // An error from the library ends the command before the search, whereas a note is only printed
    // and the search goes on. The --library option is read only here.
    if (!reuse_.empty()) {
        std::string note;
        try {
            search.reuse = ReusableFromLibrary(LibraryTarget(library_), reuse_, note);
        } catch (const ExportError& e) {
            std::fprintf(stderr, "arklist-cli: the library: %s\n", e.what());
            return EXIT_REPORTED;
        }
        if (!note.empty()) std::fprintf(stderr, "arklist-cli: %s\n", note.c_str());
    }
    InterruptPump pump(p);
    SearchWithProgress(cli, search, report_, reportAll_);
    PrintListLines(p);
    // Sends the list out before the save, whose messages go to the other stream.
    Out().Flush();
    // Without an open temporary catalog there is nothing to save or discard.
    if (!p.catalog.TempCatalogOpen) return EXIT_REPORTED;
    if (output.empty()) {
        DiscardTempCatalog(p);
    } else {
        // Every way the save can fail keeps the search's temporary catalog
        // and says where it is: giving up returns here, the answers that
        // end the program end in ExitingEnding.
        cli.ending.savingTo = output;
        // savingTo is set only around this call, so an ending at another time does not speak of a
        // save.
        const bool saved = SaveCatalogFileAs(p, output);
        cli.ending.savingTo.clear();
        if (!saved) {
            // The temporary catalog is left in place here, and the message gives its path, so the
            // result of the search is not lost.
            ReportNotSaved(output, p.catalog.TempCatalogPath);
            return EXIT_REPORTED;
        }
    }
    pump.RememberTempCatalog();  // saved or discarded: the name is nobody's now
    // A damaged, truncated or empty archive is a file that could not be
    // read, also when no message said so.
    if (p.catalog.Report.damaged() > 0) return EXIT_REPORTED;
    return cli.Status();
}

void DupsCommand::Define(CLI::App& command) {
    command
        .add_flag("--content", content_,
                  "lists the groups of members with the same size and CRC-32 instead")
        ->disable_flag_override();
    AddCodePageOption(command, codePage_);
    AddFileArgument(command, file_, "the catalog file");
}

int DupsCommand::Run(Cli& cli) {
    // The content list takes a way of its own and gets the code page as an argument; nothing below
    // runs for it.
    if (content_) return PrintContentDuplicates(cli, file_, codePage_);
    Program& p = cli.p;
    ApplyCodePage(p, codePage_);
    int status = 0;
    std::string found;
    // What answering Yes to the finder's question "not sorted by Element
    // Name" does, done first: then the finder has nothing to ask. Fewer than
    // two elements have no order to change.
    WithTerminalProgress(
        cli,
        [&] {
            OpenCatalogFile(p, file_);
            // Taken right after the open, so the status tells how reading the catalog went and not
            // what the sort or the finder did.
            status = cli.Status();
            ChooseSortOption(p, SORT_NAME);
            FindDuplicates(p);
        },
        &found);
    // found holds the last progress text of the work above, printed here because the display
    // itself has been cleared.
    if (p.catalog.DupsShown) std::fprintf(stderr, "%s\n", found.c_str());
    PrintListLines(p);
    return status;
}

void ResortCommand::Define(CLI::App& command) {
    // Required, so Run can use sort_ without testing whether it was given.
    AddSortOption(command, sort_, "the order the catalog is re-sorted to")->required();
    AddCodePageOption(command, codePage_);
    AddFileArgument(command, file_, "the catalog file");
}

int ResortCommand::Run(Cli& cli) {
    Program& p = cli.p;
    ApplyCodePage(p, codePage_);
    // No order is set while the file is opened; ChooseSortOption then sets the one asked for, once
    // the store is filled.
    p.settings.SortOption = SORT_NONE;
    WithTerminalProgress(cli, [&] {
        OpenCatalogFile(p, file_);
        ChooseSortOption(p, sort_);
    });
    // Prints the store in its new order; the command has no output file of its own.
    PrintListLines(p);
    return cli.Status();
}

}  // namespace cli
