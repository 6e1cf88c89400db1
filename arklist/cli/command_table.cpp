// The commands of arklist-cli, one row each.
#include "arklist/cli/command.h"
#include "arklist/cli/export_command.h"
#include "arklist/cli/extract_command.h"
#include "arklist/cli/find_command.h"
#include "arklist/cli/library_command.h"
#include "arklist/cli/list_command.h"
#include "arklist/cli/search_commands.h"

namespace cli {

namespace {

// Adjacent literals are joined by the compiler, so each piece of a split synopsis ends in its own
// space; without it "[--codepage N]" and "[--readahead N]" would run together. The synopsis is
// plain text that nothing here checks against the options a command defines: an option added in
// ExportCommand::Define, for instance, has to be written into the export row by hand as well. The
// last field points to the MakeCommand instantiation for the row's class, so a new command needs
// its header included above and a row here.
const CommandSpec kCommands[] = {
    {"list", "[--sort N] [--info] [--codepage N] FILE", "lists one ZIP archive or catalog file",
     &MakeCommand<ListCommand>},
    {"search",
     "[--start DIR | --all-drives | --drives LETTERS] [--sort N] [--codepage N] "
     "[--readahead N] [--nested N] [-o FILE.ARK] [--hidden] [--types LIST] [--report] "
     "[--report-all] [--reuse OLD.ARK [--library FILE|URL]]",
     "searches for archives and lists the catalog found", &MakeCommand<SearchCommand>},
    {"dups", "[--content] [--codepage N] FILE",
     "lists the elements of a catalog file whose names occur more than once",
     &MakeCommand<DupsCommand>},
    {"resort", "--sort N [--codepage N] FILE", "lists a catalog file re-sorted from its file order",
     &MakeCommand<ResortCommand>},
    {"find",
     "PATTERN [--glob | --regex] [--archive] [--match-case] [--min-size N] [--max-size N] [--after "
     "DATE] "
     "[--before DATE] [--format tsv|csv|jsonl] [--codepage N] "
     "(FILE.ARK... | --start DIR [--hidden] [--types LIST] [--nested N] | --db FILE.db|URL)",
     "finds members by their full names in catalogs, a search or an export database",
     &MakeCommand<FindCommand>},
    {"export",
     "--format csv|jsonl|sqlite|postgres [-o OUT] [--db URL] [--codepage N] [--spreadsheet-safe] "
     "FILE.ARK...",
     "writes every member of catalog files as CSV, JSON Lines, SQLite or PostgreSQL",
     &MakeCommand<ExportCommand>},
    {"library",
     "[--db FILE|URL] (list [--format tsv|jsonl] | add FILE.ARK... | remove FILE.ARK... | "
     "find PATTERN [the options of find] | rescan [--full] FILE.ARK...)",
     "keeps a library of catalogs and the disks they were made on, and finds in all of them",
     &MakeCommand<LibraryCommand>},
    {"extract",
     "FILE.ARK PATTERN [--glob | --regex] [--match-case] [-C DIR] [--overwrite] "
     "[--password-file F] [--codepage N]",
     "extracts the members whose full names match from their archives",
     &MakeCommand<ExtractCommand>},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. It views static
// storage, so callers may keep it for the life of the program.
std::span<const CommandSpec> Commands() { return kCommands; }

}  // namespace cli
