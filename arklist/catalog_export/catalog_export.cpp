/*
 * Turns a format name into an ExportFormat and runs one export. The constructor opens a sink for
 * the chosen format, Add streams a catalog's members into it, and Finish completes the output. CSV
 * and JSON Lines bound for a named file pass through three layers: the sink writes to an ofstream,
 * and the ofstream to the partial copy held by a FileReplacement. Finish belongs after the last
 * Add, because it closes that stream and commits the copy.
 */
#include "arklist/catalog_export/catalog_export.h"

#include <iostream>

#include "arklist/catalog_export/catalog_rows.h"
#include "arklist/export/export_error.h"
#include "arklist/export/postgres/pg_export.h"
#include "arklist/export/sqlite/sqlite_export.h"
#include "arklist/export/streams/csv_writer.h"
#include "arklist/export/streams/jsonl_writer.h"
#include "arklist/platform/runtime_error.h"

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    if (name == "csv") return ExportFormat::Csv;
    if (name == "jsonl") return ExportFormat::JsonLines;
    if (name == "sqlite") return ExportFormat::Sqlite;
    if (name == "postgres") return ExportFormat::Postgres;
    return std::nullopt;
}

CatalogExport::CatalogExport(const ExportDestination& destination) : destination_(destination) {
    switch (destination.format) {
        case ExportFormat::Csv:
        case ExportFormat::JsonLines: {
            std::ostream* out = &std::cout;
            if (!destination.target.empty()) {
                // Built ahead of the try so that both failures below, of the partial copy and of
                // the stream opened on it, give the same message, which names the target and not
                // the partial path.
                const std::string cannot =
                    "The export file could not be created: " + destination.target;
                try {
                    replacement_ = std::make_unique<platform::FileReplacement>(destination.target);
                } catch (const platform::RuntimeError&) {
                    throw ExportError(ExportError::Kind::Output, cannot);
                }
                file_ = std::make_unique<std::ofstream>(replacement_->PartialPath(),
                                                        std::ios::binary | std::ios::out);
                if (!file_->is_open()) throw ExportError(ExportError::Kind::Output, cannot);
                out = file_.get();
            }
            sink_ = destination.format == ExportFormat::Csv
                        ? MakeCsvSink(*out, destination.spreadsheetSafe ? CsvCells::SpreadsheetSafe
                                                                        : CsvCells::Exact)
                        : MakeJsonLinesSink(*out);
            break;
        }
        case ExportFormat::Sqlite:
            sink_ = MakeSqliteSink(destination.target);
            break;
        case ExportFormat::Postgres:
            sink_ = MakePostgresSink(destination.target);
            break;
    }
}

// The sink writes into the file, the file into the partial copy: they go
// in that order, the partial copy (when not committed) last.
CatalogExport::~CatalogExport() {
    sink_.reset();
    file_.reset();
    replacement_.reset();
}

CatalogMembersResult CatalogExport::Add(const std::string& catalogPath, platform::CodePage page,
                                        const std::function<void(uint64_t)>& progress) {
    return ExportCatalogFile(catalogPath, *sink_, page, progress);
}

void CatalogExport::Finish() {
    // The sink finishes while its stream is still open. For a database or standard output file_ is
    // null, and this call is all that Finish does.
    sink_->Finish();
    if (file_) {
        const std::string cannot = "The export file could not be written: " + destination_.target;
        // Closing flushes the last buffered bytes, so a full disk may show only here. The check
        // stands before Commit so that a file cut short does not replace the target.
        file_->close();
        if (file_->fail()) throw ExportError(ExportError::Kind::Output, cannot);
        try {
            replacement_->Commit();
        } catch (const platform::RuntimeError&) {
            throw ExportError(ExportError::Kind::Output, cannot);
        }
    }
}
