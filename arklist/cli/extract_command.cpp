/*
 * Turns the parsed arguments into a member filter and extraction options, reads the catalog into a
 * table, and hands the matching members, grouped by archive, to the extraction engine. Define
 * binds the options to the fields that Run later reads, so parsing has to come between the two. An
 * unreadable passphrase or a bad pattern ends the run before the catalog is touched. After that, a
 * catalog read in part or a member that fails is reported and remembered in the status while the
 * remaining matches are still tried.
 */
#include "arklist/cli/extract_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <vector>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/name_pattern_options.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/extract/member_extract.h"
#include "arklist/engine/extract/member_requests.h"
#include "arklist/engine/find/filter_run.h"
#include "arklist/engine/find/filter_worker.h"
#include "arklist/engine/find/member_filter.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/text_decode.h"

namespace cli {

void ExtractCommand::Define(CLI::App& command) {
    command.add_option("FILE.ARK", catalog_, "the catalog file")->required()->type_name("");
    AddNamePatternOptions(command, pattern_, glob_, regex_);
    command.add_flag("--match-case", matchCase_,
                     "upper and lower case differ (without it they are alike)");
    command.add_option("-C", into_, "the folder the members go into (the current one)")
        ->type_name("DIR");
    command.add_flag("--overwrite", overwrite_, "replaces files that exist");
    command
        .add_option("--password-file", passwordFile_,
                    "the passphrase of encrypted members is the first line of F")
        ->type_name("F");
    AddCodePageOption(command, codePage_);
}

int ExtractCommand::Run(Cli& cli) {
    ExtractOptions options;
    options.targetDir = into_;
    options.overwrite = overwrite_;
    if (!passwordFile_.empty()) {
        std::ifstream in(passwordFile_, std::ios::binary);
        // An empty file fails here, but one that holds just a line feed gives an empty passphrase
        // and the run goes on.
        if (!in || !std::getline(in, options.passphrase)) {
            std::fprintf(stderr, "arklist-cli: %s: the passphrase cannot be read\n",
                         platform::ShownMessage(passwordFile_).c_str());
            return EXIT_REPORTED;
        }
        // The line feed is gone after getline, but a file with CR LF endings still leaves
        // "SECRET\r", whose last character would count as part of the passphrase.
        if (!options.passphrase.empty() && options.passphrase.back() == '\r') {
            options.passphrase.pop_back();
        }
    }
    MemberFilter filter;
    filter.pattern = pattern_;
    filter.kind = NamePatternKind(glob_, regex_);
    filter.matchCase = matchCase_;
    const MemberMatcher matcher(filter);
    if (!matcher.Ok()) return Usage(matcher.Error().message, "extract");

    Program& p = cli.p;
    // This has to come before how.page is set, which copies the code page out of the settings.
    ApplyCodePage(p, codePage_);
    MemberTableReading how;
    how.page = p.settings.CodePage;
    how.keepStoredNames = true;
    how.exactTexts = true;
    how.threads = FilterWorker::DefaultThreads();
    const MemberTableRead read = ReadMemberTableOf(catalog_, how, ProgramErrorPath(p));
    // EXIT_READ means no failure so far. An incomplete read changes it without returning, since
    // the members that were read can still be extracted.
    int status = EXIT_READ;
    if (!read.complete) {
        ReportIncompleteRead(catalog_, read);
        status = EXIT_REPORTED;
    }
    const MemberTable& table = read.table;
    FilterRunOptions run;
    run.threads = how.threads;
    const std::vector<uint32_t> matches = RunFilter(table.Index(), matcher, run).members;
    if (matches.empty()) {
        std::fprintf(stderr, "arklist-cli: no member matches %s\n", pattern_.c_str());
        return EXIT_REPORTED;
    }
    // Each archive is opened once for all its matches.
    for (const auto& [archive, wanted] : RequestsByArchive(table, matches)) {
        // The stored path goes to the extraction, while the shown form serves the error messages
        // alone.
        const std::string path(table.StoredArchivePath(archive));
        const std::string shown = platform::ShownMessage(std::string(table.ArchivePath(archive)));
        for (const ExtractOutcome& outcome : ExtractMembers(path, wanted, options)) {
            if (outcome.fault == ExtractFault::None) {
                Out().Line(outcome.detail);
                continue;
            }
            status = EXIT_REPORTED;
            std::string line = "arklist-cli: " + shown + ": " +
                               platform::ShownMessage(outcome.name) + ": " +
                               ExtractFaultText(outcome.fault);
            if (!outcome.detail.empty()) line += " (" + outcome.detail + ")";
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    // The program's own status counts only when nothing failed here, so it cannot hide a failure
    // already reported.
    return status == EXIT_READ ? cli.Status() : status;
}

}  // namespace cli
