// arklist-cli library [--db FILE|URL] list [--format tsv|jsonl]
// arklist-cli library [--db FILE|URL] add FILE.ARK...
// arklist-cli library [--db FILE|URL] remove FILE.ARK...
// arklist-cli library [--db FILE|URL] find PATTERN [the options of find]
// arklist-cli library [--db FILE|URL] rescan [--full] FILE.ARK...
//
// The library of catalogs (docs/library.md): by default the one the window
// adds its saved catalogs to (DefaultLibraryPath), else the SQLite file or
// PostgreSQL database of --db.
//
// list: one line per catalog, ordered by path, with catalog, label, uuid,
// fstype, archives, members, bytes, searched (ISO 8601, UTC), online
// (a disk of the catalog is mounted now, found by its UUID) and missing
// (the catalog file was moved or deleted): tab-separated, or as JSON Lines
// with these keys. A catalog file changed since it was added, and a disk
// that has its label but not its UUID (reformatted), are named on standard
// error.
//
// add: adds each catalog file, or replaces its earlier entry, each in one
// transaction. remove: removes each one's entry. find: find over every
// member of the library; its rows gain catalog, label, uuid and online.
// rescan: searches each catalog's start directory again, taking every
// archive that did not change on its disk from the catalog file (all are
// read with --full), writes the catalog in place and replaces its entry;
// each ends with the search's summary line (", N reused" in it).
//
// Status 0 when done, 1 when a catalog or the library could not be read or
// written (a catalog to remove that the library does not hold included), 2
// for a command line that is not understood.
#pragma once

#include <string>
#include <vector>

#include "arklist/cli/command.h"
#include "arklist/cli/find_command.h"
#include "arklist/platform/code_page.h"

namespace cli {

// find with the library as its database and four more columns.
class LibraryFindCommand final : public FindCommand {
  public:
    void Define(CLI::App& command) override;
    void SetLibrary(const std::string& target) { db_ = target; }

  private:
    std::unique_ptr<RowWriter> Writer(const std::string& format) const override;
};

class LibraryCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    int List() const;
    int Add(Cli& cli) const;
    int Remove() const;
    int Rescan(Cli& cli) const;

    std::string db_;
    std::string format_ = "tsv";
    std::vector<std::string> files_;
    std::optional<platform::CodePage> codePage_;
    bool full_ = false;
    // Which subcommand was given; the parser is gone when Run runs.
    enum class Action { List, Add, Remove, Find, Rescan } action_ = Action::List;
    LibraryFindCommand findCommand_;
};

}  // namespace cli
