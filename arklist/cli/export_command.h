// arklist-cli export --format csv|jsonl|sqlite|postgres [-o OUT] [--db URL]
//                    [--codepage N] [--spreadsheet-safe] FILE.ARK...
//
// Writes every member of each catalog file, in its file order, with every
// field the catalog keeps (export formats: docs/export-formats.md; the
// databases: docs/export-database.md). CSV and JSON Lines go to OUT, or to
// standard output without -o; SQLite goes to the database file OUT (or
// --db FILE), PostgreSQL to the database --db URL names. Several catalogs
// make one output; a database replaces the rows of a catalog exported
// again. --spreadsheet-safe (csv only) starts the texts a spreadsheet
// would run as formulas with a '. Names without the UTF-8 flag are read in
// code page N (default: 437, whatever the window chose). A connection text
// is only ever shown with its password masked. A CSV or JSON Lines file is
// written beside OUT and renamed over it once whole. Ctrl+C (SIGTERM,
// SIGHUP) ends the export at once with 128 + the signal's number, OUT left
// as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arklist/cli/command.h"
#include "arklist/platform/code_page.h"

namespace cli {

class ExportCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    std::string format_;
    std::string output_;
    std::string db_;
    std::optional<platform::CodePage> codePage_;
    bool spreadsheetSafe_ = false;
    std::vector<std::string> files_;
};

}  // namespace cli
