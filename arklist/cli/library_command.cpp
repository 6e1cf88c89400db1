/*
 * Implements the library command: a database of catalogs that can be listed, added to, pruned,
 * rescanned and searched. Define must run before parsing, because its parse callbacks record the
 * chosen subcommand in action_, and Run then dispatches on it. The subcommands share db_, and Run
 * settles that target before any of them uses it. Searching is handed to a nested find command
 * whose row writer joins label, UUID and online state from the library onto each found member.
 * Data goes to standard output, notes and errors to standard error, and the result is an exit
 * code.
 */
#include "arklist/cli/library_command.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/search_commands.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/shown/tsv_text.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/streams/csv_writer.h"
#include "arklist/export/streams/jsonl_writer.h"
#include "arklist/export/streams/row_writer.h"
#include "arklist/library/library.h"
#include "arklist/library/rescan_catalog.h"
#include "arklist/platform/runtime_error.h"

namespace cli {

namespace {

// What find and list add to a catalog's rows.
struct CatalogColumns {
    std::string label, uuid;
    bool online = false;
};

// A time of zero or less gives an empty string, which leaves the TSV column blank; the JSON branch
// of List tests for that itself and writes null. For example, 86400 becomes 1970-01-02T00:00:00Z.
std::string IsoUtc(int64_t seconds) {
    if (seconds <= 0) return {};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The key is the catalog path exactly as the library holds it, and the row writer looks up a row's
// catalogPath by the same text. If two entries had the same path, the later one would win.
std::map<std::string, CatalogColumns> ColumnsOf(const std::vector<LibraryEntry>& entries,
                                                const std::vector<platform::Volume>& mounted) {
    std::map<std::string, CatalogColumns> columns;
    for (const LibraryEntry& e : entries)
        columns[e.catalog] = {FirstVolume(e).label, FirstVolume(e).uuid, IsOnline(e, mounted)};
    return columns;
}

// Notes on standard error what a list shows only as a flag: a catalog file
// that differs from what was added, and a disk mounted under the catalog's
// label that is not its disk.
void NoteEntry(const LibraryEntry& e, const std::vector<platform::Volume>& mounted, bool online) {
    if (e.file == CatalogFileState::Missing)
        std::fprintf(stderr, "arklist-cli: %s: the catalog file was moved or deleted\n",
                     e.catalog.c_str());
    else if (e.file == CatalogFileState::Changed)
        std::fprintf(stderr,
                     "arklist-cli: %s: the catalog file changed since it was added; add it "
                     "again to update the library\n",
                     e.catalog.c_str());
    // The changed or missing note above is printed either way; the search for a look-alike disk
    // only makes sense when the catalog's own disk is not mounted.
    if (online) return;
    for (const platform::Volume& v : e.volumes) {
        // Both values are needed to tell disks apart: an empty label would match every unlabelled
        // mount, and an empty UUID would differ from every mounted UUID that is set.
        if (v.label.empty() || v.uuid.empty()) continue;
        for (const platform::Volume& m : mounted) {
            if (m.label == v.label && m.uuid != v.uuid) {
                std::fprintf(stderr,
                             "arklist-cli: %s: the disk \"%s\" mounted on %s is not the disk of "
                             "this catalog (UUID %s, not %s): reformatted, or another disk of "
                             "the same label\n",
                             e.catalog.c_str(), v.label.c_str(), m.mountPoint.c_str(),
                             m.uuid.c_str(), v.uuid.c_str());
            }
        }
    }
}

// Any failure of stat counts as missing, not only an absent file. A PostgreSQL URL is never
// reported missing, and stat is not tried on it.
bool SqliteLibraryMissing(const std::string& target) {
    struct stat st {};
    return !IsPostgresUrl(target) && ::stat(target.c_str(), &st) != 0;
}

}  // namespace

void LibraryFindCommand::Define(CLI::App& command) {
    // The base class must define its options first, since get_option throws for a name that is not
    // there. If FindCommand renames or drops one of these four, the list has to follow.
    FindCommand::Define(command);
    // The library is the one database searched.
    for (const char* name : {"--hidden", "--start", "--db", "FILE.ARK"})
        command.remove_option(command.get_option(name));
}

// The library and the mounted volumes are read once, here, so the added columns do not change
// while rows are written. The map is held by a shared pointer because the row callbacks outlive
// this call, and their copies then share one map.
std::unique_ptr<RowWriter> LibraryFindCommand::Writer(const std::string& format) const {
    const auto columns = std::make_shared<const std::map<std::string, CatalogColumns>>(
        ColumnsOf(ListLibrary(db_), platform::MountedVolumes()));
    const auto of = [columns](const MemberRow& row) -> const CatalogColumns& {
        // Static, because the lambda returns a reference. A row whose catalog has no entry gets an
        // empty label, an empty UUID and offline.
        static const CatalogColumns none;
        const auto it = columns->find(row.catalogPath);
        return it == columns->end() ? none : it->second;
    };
    if (format == "jsonl") {
        return std::make_unique<RowWriter>(std::cout, [of](std::string& out, const MemberRow& row) {
            AppendJsonLine(out, row);
            const CatalogColumns& c = of(row);
            // Cutting the last two bytes reopens the finished object so that more fields fit in:
            // {"a":1} plus newline becomes {"a":1,"label":... This relies on AppendJsonLine ending
            // with exactly those two bytes.
            out.resize(out.size() - 2);  // "}\n"
            out += ",\"label\":";
            AppendJsonText(out, c.label);
            out += ",\"uuid\":";
            AppendJsonText(out, c.uuid);
            out += c.online ? ",\"online\":true}\n" : ",\"online\":false}\n";
        });
    }
    if (format == "csv") {
        std::string header;
        AppendCsvHeader(header);
        // The header is extended the same way as the rows below; the names and their order must
        // match what the row callback appends.
        header.resize(header.size() - 2);  // CRLF
        header += ",label,uuid,online\r\n";
        return std::make_unique<RowWriter>(
            std::cout,
            [of](std::string& out, const MemberRow& row) {
                AppendCsvRow(out, row);
                const CatalogColumns& c = of(row);
                out.resize(out.size() - 2);
                out.push_back(',');
                AppendCsvText(out, c.label);
                out.push_back(',');
                AppendCsvText(out, c.uuid);
                out += c.online ? ",1\r\n" : ",0\r\n";
            },
            header);
    }
    // Any format other than jsonl and csv ends up here. Unlike the CSV branch, this one passes no
    // header and also adds the catalog path, so four columns follow the member's own.
    return std::make_unique<RowWriter>(std::cout, [of](std::string& out, const MemberRow& row) {
        AppendTsvLine(out, row);
        const CatalogColumns& c = of(row);
        out.pop_back();  // "\n"
        out.push_back('\t');
        AppendTsvText(out, row.catalogPath);
        out.push_back('\t');
        AppendTsvText(out, c.label);
        out.push_back('\t');
        AppendTsvText(out, c.uuid);
        out += c.online ? "\tyes\n" : "\tno\n";
    });
}

void LibraryCommand::Define(CLI::App& command) {
    command.add_option("--db", db_, "the library: an SQLite file or a PostgreSQL URL")
        ->type_name("FILE|URL");
    command.require_subcommand(1);
    // Subcommands inherit this setting when they are created, so it has to come before the
    // add_subcommand calls. It lets --db also stand after the subcommand, as in "list --db FILE".
    command.fallthrough();
    CLI::App* list = command.add_subcommand("list", "lists the catalogs of the library");
    list->add_option("--format", format_, "tsv (the default) or jsonl")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"tsv", "jsonl"}));
    CLI::App* add = command.add_subcommand("add", "adds catalog files, or replaces their entries");
    // The add, remove and rescan subcommands all fill the same files_, which works because exactly
    // one subcommand is accepted per run.
    add->add_option("FILE.ARK", files_, "the catalog files")->required()->type_name("");
    AddCodePageOption(*add, codePage_);
    CLI::App* remove = command.add_subcommand("remove", "removes catalog files from the library");
    remove->add_option("FILE.ARK", files_, "the catalog files")->required()->type_name("");
    CLI::App* rescan = command.add_subcommand(
        "rescan", "searches catalogs again, reading only the archives that changed");
    rescan->add_option("FILE.ARK", files_, "the catalog files")->required()->type_name("");
    // Disabling the override makes a form such as --full=false a parse error.
    rescan
        ->add_flag("--full", full_,
                   "reads every archive again, also those whose stat did not change (an archive "
                   "rewritten with its old size and modification time looks unchanged)")
        ->disable_flag_override();
    AddCodePageOption(*rescan, codePage_);
    CLI::App* find =
        command.add_subcommand("find", "finds members in every catalog of the library");
    // LibraryFindCommand drops its own --db, so one written after find falls through to the
    // library's option.
    findCommand_.Define(*find);
    const std::pair<CLI::App*, Action> actions[] = {{list, Action::List},
                                                    {add, Action::Add},
                                                    {remove, Action::Remove},
                                                    {find, Action::Find},
                                                    {rescan, Action::Rescan}};
    // The action is copied into each callback, because the local array is gone by the time parsing
    // calls them.
    for (const auto& [sub, action] : actions)
        sub->parse_complete_callback([this, a = action] { action_ = a; });
}

// An ExportError from any action ends the run with a message and EXIT_REPORTED; files already
// handled in a loop are not undone here. Other exceptions pass through to the caller.
int LibraryCommand::Run(Cli& cli) {
    if (db_.empty()) db_ = LibraryTarget("");
    if (!IsPostgresUrl(db_) && !UsableAsFile(db_)) return EXIT_REPORTED;
    try {
        switch (action_) {
            case Action::List:
                return List();
            case Action::Add:
                return Add(cli);
            case Action::Remove:
                return Remove();
            case Action::Rescan:
                return Rescan(cli);
            case Action::Find:
                // No library yet holds no member.
                if (SqliteLibraryMissing(db_)) return EXIT_READ;
                // The target must be set before the search runs, since the find command has no
                // --db option of its own to learn it from.
                findCommand_.SetLibrary(db_);
                return findCommand_.Run(cli);
        }
    } catch (const ExportError& e) {
        std::fprintf(stderr, "arklist-cli: the library: %s\n", e.what());
    }
    return EXIT_REPORTED;
}

// The whole list is built in memory and written once at the end, while the notes go to standard
// error as the entries are visited.
int LibraryCommand::List() const {
    const std::vector<LibraryEntry> entries = ListLibrary(db_);
    const std::vector<platform::Volume> mounted = platform::MountedVolumes();
    std::string out;
    for (const LibraryEntry& e : entries) {
        const platform::Volume& v = FirstVolume(e);
        const bool online = IsOnline(e, mounted);
        const bool missing = e.file == CatalogFileState::Missing;
        NoteEntry(e, mounted, online);
        if (format_ == "jsonl") {
            out += "{\"catalog\":";
            AppendJsonText(out, e.catalog);
            out += ",\"label\":";
            AppendJsonText(out, v.label);
            out += ",\"uuid\":";
            AppendJsonText(out, v.uuid);
            out += ",\"fstype\":";
            AppendJsonText(out, v.fsType);
            out += ",\"archives\":" + std::to_string(e.archives);
            out += ",\"members\":" + std::to_string(e.members);
            out += ",\"bytes\":" + std::to_string(e.bytes);
            out += ",\"searched\":";
            if (e.searched > 0)
                AppendJsonText(out, IsoUtc(e.searched));
            else
                out += "null";
            out += online ? ",\"online\":true" : ",\"online\":false";
            out += missing ? ",\"missing\":true}\n" : ",\"missing\":false}\n";
        } else {
            // TSV has no header, so position is the meaning: catalog, label, UUID, file system
            // type, archives, members, bytes, search time, online, missing. A new column in the
            // middle would shift the rest for scripts.
            for (const std::string_view text :
                 {std::string_view(e.catalog), std::string_view(v.label), std::string_view(v.uuid),
                  std::string_view(v.fsType)}) {
                AppendTsvText(out, text);
                out.push_back('\t');
            }
            out += std::to_string(e.archives) + '\t' + std::to_string(e.members) + '\t' +
                   std::to_string(e.bytes) + '\t' + IsoUtc(e.searched) + '\t' +
                   (online ? "yes" : "no") + '\t' + (missing ? "yes" : "no") + '\n';
        }
    }
    std::cout << out << std::flush;
    // The flush comes first so that a failed write already shows in the stream state here.
    if (!std::cout.good()) EndIfReaderGone();
    return EXIT_READ;
}

int LibraryCommand::Add(Cli& cli) const {
    // The code page is applied before the loop, because the callback reads it from the program's
    // settings for each file.
    ApplyCodePage(cli.p, codePage_);
    return WriteCatalogFiles(files_, "added", [&](const std::string& file) {
        return AddToLibrary(db_, file, nullptr, cli.p.settings.CodePage);
    });
}

// An unknown catalog is reported and the loop goes on, so one wrong name does not keep the others
// from being removed.
int LibraryCommand::Remove() const {
    int status = EXIT_READ;
    for (const std::string& file : files_) {
        if (!RemoveFromLibrary(db_, file)) {
            std::fprintf(stderr, "arklist-cli: %s: not in the library\n", file.c_str());
            status = EXIT_REPORTED;
        }
    }
    return status;
}

int LibraryCommand::Rescan(Cli& cli) const {
    Program& p = cli.p;
    ApplyCodePage(p, codePage_);
    int status = EXIT_READ;
    InterruptPump pump(p);
    for (const std::string& file : files_) {
        std::string message;
        bool done = false;
        // The message and the result are separate: a message is printed whether or not the rescan
        // succeeded, and only done decides if the file counts as failed.
        WithTerminalProgress(cli, [&] { done = RescanCatalog(p, db_, file, full_, message); });
        pump.RememberTempCatalog();
        if (!message.empty()) std::fprintf(stderr, "arklist-cli: %s\n", message.c_str());
        if (!done) {
            // A stopped search keeps its temporary catalog for nobody.
            DiscardTempCatalog(p);
            // Repeated because the call above ran before the temporary catalog was discarded.
            pump.RememberTempCatalog();
            status = EXIT_REPORTED;
            continue;
        }
        std::fprintf(stderr, "%s: %s\n", p.catalog.CatalogFilePath.c_str(),
                     p.catalog.Report.SummaryLine().c_str());
        // Damaged archives do not stop the loop or void the rescan, but they do show in the exit
        // code.
        if (p.catalog.Report.damaged() > 0) status = EXIT_REPORTED;
    }
    // Taking the larger code keeps a failure from either source only as long as failure codes are
    // numerically above EXIT_READ.
    return std::max(status, cli.Status());
}

}  // namespace cli
