// One export of catalog files: a format, where it goes, and the catalogs
// written to it one after another. The command line's export and the
// window's Export dialog both run it.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/export/member_sink.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/code_page.h"

enum class ExportFormat { Csv, JsonLines, Sqlite, Postgres };

// The format of a name as the command line takes it ("csv", "jsonl",
// "sqlite", "postgres"); nullopt for any other.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
// A database format: several catalogs share it, and one exported again
// replaces its rows.
inline bool IsDatabaseFormat(ExportFormat format) {
    return format == ExportFormat::Sqlite || format == ExportFormat::Postgres;
}

struct ExportDestination {
    ExportFormat format = ExportFormat::Csv;
    // CSV, JSON Lines: the file to write, or empty for standard output. The
    // file is written beside the target and renamed over it once whole
    // (platform::FileReplacement), so that the previous file survives an
    // export that fails or is ended. SQLite: the database file (created when missing). PostgreSQL:
    // the connection URL or key=value list.
    std::string target;
    // CSV only: texts that a spreadsheet would run as formulas start with a
    // ' (CsvCells::SpreadsheetSafe). Off, the data stay exact.
    bool spreadsheetSafe = false;
};

class CatalogExport {
  public:
    // Opens the destination; raises ExportError when it cannot be opened.
    explicit CatalogExport(const ExportDestination& destination);
    // A stream file that was not finished is dropped and its target left as
    // it was: half an export is no export. A database keeps the catalogs
    // that were committed.
    ~CatalogExport();
    CatalogExport(const CatalogExport&) = delete;
    CatalogExport& operator=(const CatalogExport&) = delete;

    // Writes one catalog file (ExportCatalogFile); raises as it does.
    CatalogMembersResult Add(const std::string& catalogPath, platform::CodePage page,
                             const std::function<void(uint64_t)>& progress = {});
    // Flushes and closes the output; raises ExportError when that fails.
    void Finish();

  private:
    ExportDestination destination_;
    std::unique_ptr<platform::FileReplacement> replacement_;
    std::unique_ptr<std::ofstream> file_;
    std::unique_ptr<MemberSink> sink_;
};
