#include "arklist/cli/export_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>

#include "arklist/catalog_export/catalog_export.h"
#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/terminal_progress.h"
#include "arklist/export/export_error.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/signal_cleanup.h"

namespace cli {

namespace {

// Where the export goes, from -o and --db as the format takes them; false
// with the usage error in `error`.
bool DestinationOf(ExportFormat format, const std::string& output, const std::string& db,
                   std::string& target, std::string& error) {
    switch (format) {
        case ExportFormat::Csv:
        case ExportFormat::JsonLines:
            if (!db.empty()) error = "--db needs --format sqlite or postgres";
            target = output;
            break;
        case ExportFormat::Sqlite:
            if (!output.empty() && !db.empty())
                error = "--format sqlite takes the database file as -o or --db, not both";
            else if (output.empty() && db.empty())
                error = "--format sqlite needs the database file (-o FILE.db)";
            target = output.empty() ? db : output;
            break;
        case ExportFormat::Postgres:
            if (!output.empty())
                error = "--format postgres writes to --db URL, not -o";
            else if (db.empty())
                error = "--format postgres needs --db URL";
            target = db;
            break;
    }
    return error.empty();
}

// Ctrl+C, SIGTERM or SIGHUP during an export ends it at once: the partial
// copy of a CSV or JSON Lines file is deleted and the file left as it was
// (platform::FileReplacement names it for the signal), a database keeps
// only the catalogs it committed (the one being written is rolled back by
// the server, or by SQLite's journal at the next open).
extern "C" void EndExport(int signal) {
    platform::RemoveFilesNamedForSignals();
    ::_exit(128 + signal);
}

// The termination handler for as long as the export runs.
class ExportInterrupt {
  public:
    ExportInterrupt() { platform::SetTerminationHandler(EndExport); }
    ~ExportInterrupt() { platform::ResetTerminationHandlers(); }
    ExportInterrupt(const ExportInterrupt&) = delete;
    ExportInterrupt& operator=(const ExportInterrupt&) = delete;
};

}  // namespace

void ExportCommand::Define(CLI::App& command) {
    command.add_option("--format", format_, "the format: csv, jsonl, sqlite or postgres")
        ->required()
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "jsonl", "sqlite", "postgres"}));
    command
        .add_option("-o", output_,
                    "writes to OUT (csv, jsonl: default standard output; sqlite: the "
                    "database file)")
        ->type_name("OUT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command
        .add_option("--db", db_,
                    "the database: a PostgreSQL URL (postgresql://user@host/db) or, for "
                    "sqlite, its file")
        ->type_name("URL")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddCodePageOption(command, codePage_);
    command.add_flag("--spreadsheet-safe", spreadsheetSafe_,
                     "csv: puts a ' before a text that starts with =, +, -, @, a tab or a CR, so "
                     "that a spreadsheet shows it instead of running it as a formula");
    command.add_option("FILE", files_, "the catalog files, one or more")
        ->required()
        ->type_name("")
        ->check([](const std::string& text) { return text.empty() ? "needs a value" : ""; }, "");
}

int ExportCommand::Run(Cli& cli) {
    const ExportFormat format = *ExportFormatNamed(format_);
    std::string error;
    ExportDestination destination{.format = format, .target = {}};
    if (!DestinationOf(format, output_, db_, destination.target, error))
        return Usage(error, "export");
    if (format != ExportFormat::Postgres && !UsableAsFile(destination.target)) return EXIT_REPORTED;
    if (spreadsheetSafe_ && format != ExportFormat::Csv)
        return Usage("--spreadsheet-safe needs --format csv", "export");
    destination.spreadsheetSafe = spreadsheetSafe_;
    ApplyCodePage(cli.p, codePage_);
    const platform::CodePage page = cli.p.settings.CodePage;

    int status = EXIT_READ;
    ExportInterrupt interrupt;
    // The members written so far, on a terminal only.
    TerminalProgress line(isatty(STDERR_FILENO) == 1);
    line.SetRecordCountText("");
    try {
        CatalogExport run(destination);
        status = WriteCatalogFiles(files_, "exported", [&](const std::string& file) {
            std::string catalog;
            if (!AbsolutePath(file, catalog)) catalog = file;
            // The progress line gives way to whatever is said of the file.
            try {
                line.SetProgressText(file);
                line.SetJobPhase(JobPhase::Exporting, 0, 0);
                const CatalogMembersResult read = run.Add(catalog, page, [&](uint64_t members) {
                    line.SetJobPhase(JobPhase::Exporting, members, 0);
                });
                line.Clear();
                return read;
            } catch (...) {
                line.Clear();
                throw;
            }
        });
        run.Finish();
    } catch (const ExportError& e) {
        line.Clear();
        if (e.kind() == ExportError::Kind::Output && destination.target.empty()) EndIfReaderGone();
        // The library's messages name a database only with its password
        // redacted (ConnectionText).
        std::fprintf(stderr, "arklist-cli: %s\n", e.what());
        return EXIT_REPORTED;
    }
    return status;
}

}  // namespace cli
