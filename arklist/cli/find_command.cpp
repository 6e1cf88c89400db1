/*
 * Looks for members in one of three kinds of source and writes the matches as rows through a
 * single writer. Define makes the sources exclude each other, and Run checks that one was given
 * and that the dates are usable before anything is searched. A database gets the conditions as a
 * query and returns its rows through a callback. Catalogs and folder searches share a compiled
 * matcher that runs over a member table, read from a file or from the bytes a search has just
 * written. Export errors from all these paths meet in one handler, which chooses the exit status.
 */
#include "arklist/cli/find_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/member_rows.h"
#include "arklist/cli/name_pattern_options.h"
#include "arklist/cli/nested_option.h"
#include "arklist/cli/search_commands.h"
#include "arklist/cli/types_option.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/written_bytes.h"
#include "arklist/engine/find/filter_run.h"
#include "arklist/engine/find/filter_worker.h"
#include "arklist/engine/find/member_filter.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/engine/shown/size_text.h"
#include "arklist/engine/shown/tsv_text.h"
#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/streams/csv_writer.h"
#include "arklist/export/streams/jsonl_writer.h"
#include "arklist/export/text_encoding.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/text_decode.h"
#include "arklist/platform/unicode_normalization.h"
#include "arklist/text/dos_stamp.h"

namespace cli {

// A database keeps a name's control characters, which the line shows as a
// catalog's names show them.
void AppendTsvLine(std::string& out, const MemberRow& row) {
    // Controls are made visible before the escaping, so a tab in a name prints as the symbol
    // U+2409 and not as \t.
    AppendTsvText(out, platform::WithVisibleControls(row.name));
    out.push_back('\t');
    AppendTsvText(out, platform::WithVisibleControls(row.archivePath));
    out.push_back('\t');
    out += std::to_string(row.size);
    out.push_back('\t');
    AppendIsoDateTime(out, row.dosDate, row.dosTime);
    out.push_back('\t');
    AppendCrc32(out, row.crc32);
    out.push_back('\n');
}

namespace {

// The DosStamp of a bound in NormalizeDateBound's full form
// "YYYY-MM-DDTHH:MM:SS". A moment before 1980 comes before every stamp
// (0), one after 2107 after every stamp (UINT32_MAX). `upward` rounds an
// odd second up to the next stamp, which counts seconds by twos.
uint32_t StampOfBound(const std::string& iso, bool upward) {
    // The fixed offsets rely on the full form: year at 0, month at 5, day at 8, then hour, minute
    // and second at 11, 14 and 17. A shorter text would make substr or stoi throw.
    const auto number = [&](size_t at, size_t n) { return std::stoi(iso.substr(at, n)); };
    const int year = number(0, 4);
    // A DOS date keeps the year as seven bits counted from 1980, so 2107 is the last one that can
    // be packed.
    if (year < 1980) return 0;
    if (year > 2107) return UINT32_MAX;
    const auto field = [&](size_t at) { return static_cast<unsigned>(number(at, 2)); };
    const uint16_t date = PackDosDate(std::chrono::year{year} / static_cast<int>(field(5)) /
                                      static_cast<int>(field(8)));
    // Packing halves the seconds and drops the remainder, so adding 1 rounds up: 01 becomes 2 and
    // packs as 1, while 00 becomes 1 and still packs as 0.
    return DosStamp(date, PackDosTime(field(11), field(14), field(17) + (upward ? 1 : 0)));
}

// A date option's text in its full form, or nullopt after saying why.
std::optional<std::string> DateBound(const std::string& option, const std::string& text) {
    const std::optional<std::string> iso = NormalizeDateBound(text);
    // The message is printed here and Usage's result is dropped. The caller returns EXIT_USAGE
    // itself when it gets nullopt.
    if (!iso) {
        Usage(option +
                  " takes a date as YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, not " +
                  text,
              "find");
    }
    return iso;
}

// The text is parsed twice: the check refuses a bad one with a message, then the callback stores
// the number. `size` is held by reference, so it must outlive the parsing, as the command's fields
// do. When the option is repeated, the last value counts.
CLI::Option* SizeOption(CLI::App& command, const std::string& name, std::optional<uint64_t>& size,
                        const std::string& help) {
    return command
        .add_option_function<std::string>(
            name, [&size](const std::string& text) { size = ParseSizeText(text); }, help)
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(
            [](const std::string& text) {
                // To CLI11 an empty string means that the value is accepted, and any other text is
                // the error shown.
                return ParseSizeText(text) ? std::string()
                                           : "takes a number of bytes, or one with k, M, G or T";
            },
            "");
}

}  // namespace

// A format other than csv or jsonl falls through to TSV. Define lets no unknown name get this far.
// A derived class can override this to write the rows in another way.
std::unique_ptr<RowWriter> FindCommand::Writer(const std::string& format) const {
    if (format == "csv") return std::make_unique<CsvWriter>(std::cout);
    if (format == "jsonl") return std::make_unique<JsonLinesWriter>(std::cout);
    return std::make_unique<RowWriter>(std::cout, &AppendTsvLine);
}

void FindCommand::Define(CLI::App& command) {
    AddNamePatternOptions(command, pattern_, glob_, regex_);
    command.add_flag("--archive", archive_, "a member matches also when its archive's path does");
    command.add_flag("--match-case", matchCase_,
                     "upper and lower case differ (without it they are alike)");
    SizeOption(command, "--min-size", minSize_, "members of at least N bytes (k, M, G, T allowed)");
    SizeOption(command, "--max-size", maxSize_, "members of at most N bytes");
    command.add_option("--after", after_, "members modified at or after DATE (YYYY-MM-DD[THH:MM])")
        ->type_name("DATE");
    command.add_option("--before", before_, "members modified before DATE")->type_name("DATE");
    command.add_option("--format", format_, "tsv (the default), csv or jsonl")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"tsv", "csv", "jsonl"}));
    AddCodePageOption(command, codePage_);
    CLI::Option* start =
        command.add_option("--start", start_, "searches DIR for archives and looks in them")
            ->type_name("DIR");
    CLI::Option* db =
        command.add_option("--db", db_, "an SQLite file or a PostgreSQL URL that export wrote")
            ->type_name("FILE.db|URL");
    CLI::Option* files =
        command.add_option("FILE.ARK", files_, "the catalog files to look in")->type_name("");
    // Three pairs cover the three sources, so no two can be combined. That one of them is present
    // at all is checked in Run.
    start->excludes(db)->excludes(files);
    db->excludes(files);
    // Hidden files, types and nesting steer the folder search, so these options are refused
    // without --start. Disabling the override also rejects forms such as --hidden=false.
    command
        .add_flag("--hidden", hidden_,
                  "with --start, searches hidden files and folders too (names that begin with "
                  "\".\")")
        ->disable_flag_override()
        ->needs(start);
    AddTypesOption(command, types_)->needs(start);
    AddNestedOption(command, nested_)->needs(start);
}

int FindCommand::Run(Cli& cli) {
    if (files_.empty() && start_.empty() && db_.empty()) {
        return Usage("find needs a catalog file, --start DIR or --db", "find");
    }
    std::optional<std::string> after, before;
    // The assignment inside the condition is intended: an option not given leaves `after` unset,
    // and a text that cannot be read as a date ends the run.
    if (!after_.empty() && !(after = DateBound("--after", after_))) return EXIT_USAGE;
    if (!before_.empty() && !(before = DateBound("--before", before_))) return EXIT_USAGE;
    if (!db_.empty() && !IsPostgresUrl(db_) && !UsableAsFile(db_)) return EXIT_REPORTED;
    const std::unique_ptr<RowWriter> out = Writer(format_);
    int status = EXIT_READ;
    try {
        if (!db_.empty()) {
            MemberQuery q;
            q.pattern = pattern_;
            q.kind = glob_ ? SearchKind::Glob : regex_ ? SearchKind::Regex : SearchKind::Substring;
            q.alsoArchivePath = archive_;
            q.matchCase = matchCase_;
            // With this function the query can compare names under one normalization, so a pattern
            // with a precomposed é also finds a name stored as e plus a combining accent.
            q.nfc = &platform::NfcOf;
            q.minSize = minSize_;
            q.maxSize = maxSize_;
            // The database takes the bounds as ISO text. The stamps further down are for member
            // tables only.
            q.modifiedFrom = after;
            q.modifiedBefore = before;
            // A reader that went away ends the search; Flush then says so.
            SearchDatabase(db_, q, [&](const MemberRow& row) {
                out->Write(row);
                return std::cout.good();
            });
            out->Flush();
            return status;
        }

        MemberFilter filter;
        filter.pattern = pattern_;
        filter.kind = NamePatternKind(glob_, regex_);
        filter.archivePath = archive_;
        filter.matchCase = matchCase_;
        filter.minSize = minSize_;
        filter.maxSize = maxSize_;
        // The lower bound is inclusive. For 10:30:01 it becomes the stamp of 10:30:02, so a member
        // stamped 10:30:00 is left out.
        if (after) filter.minStamp = StampOfBound(*after, true);
        if (before) {
            // --before is exclusive but maxStamp is inclusive, hence the step down by one. For
            // 10:30:00 the stamp of 10:30:00 itself drops out; for 10:30:01 the bound rounds up to
            // 10:30:02 first, so 10:30:00 stays in. A date before 1980 gives 0, and subtracting
            // from that would wrap to the largest stamp and admit everything.
            const uint32_t first = StampOfBound(*before, true);
            filter.maxStamp = first == 0 ? 0 : first - 1;
        }
        const MemberMatcher matcher(filter);
        if (!matcher.Ok()) return Usage(matcher.Error().message, "find");

        Program& p = cli.p;
        ApplyCodePage(p, codePage_);
        MemberTableReading how;
        how.page = p.settings.CodePage;
        // The TSV line shows names in their visible form, while CSV and JSON Lines carry the
        // stored names and exact texts as an export does.
        how.keepStoredNames = format_ != "tsv";
        how.exactTexts = format_ != "tsv";
        how.threads = FilterWorker::DefaultThreads();
        const platform::ErrorPath errors = ProgramErrorPath(p);
        // One catalog's matches, in its order.
        const auto matches = [&](const std::string& catalog, const MemberTableRead& read,
                                 const std::string& shownAs) {
            // A catalog that breaks off still gives the matches among the members read before the
            // break; only the status records the failure.
            if (!read.complete) {
                ReportIncompleteRead(catalog, read);
                status = EXIT_REPORTED;
            }
            FilterRunOptions run;
            run.threads = how.threads;
            for (const uint32_t m : RunFilter(read.table.Index(), matcher, run).members) {
                out->Write(MemberRowOf(read.table, m, shownAs));
            }
        };
        const auto look = [&](const std::string& catalog, const std::string& shownAs) {
            matches(catalog, ReadMemberTableOf(catalog, how, errors), shownAs);
        };

        if (!start_.empty()) {
            if (!AbsoluteDirectory(start_, p.settings.StartDir)) {
                std::fprintf(stderr, "arklist-cli: the current directory no longer exists\n");
                return EXIT_REPORTED;
            }
            // The types and the nesting go into the settings first, because SearchJobOf builds the
            // job from them.
            ApplyTypes(p, types_);
            ApplyNested(p, nested_);
            SearchJob search = SearchJobOf(p.settings);
            search.roots = {WithTrailingSlash(p.settings.StartDir)};
            search.hidden = hidden_;
            search.archiveStats = false;  // its catalog is no one's to keep
            // The table is made from the bytes the search writes, not from
            // a second read of its file.
            WrittenBytes written;
            // The search holds a pointer to `written`, which therefore has to stay alive until the
            // search is over and the table has been read from it.
            search.alsoTo = &written;
            // The table is read in the catalog's order: nothing to sort.
            p.settings.SortOption = SORT_NONE;
            InterruptPump pump(p);
            SearchWithProgress(cli, search);
            // Without an open temporary catalog there is nothing to match, and the exit status
            // comes from cli.Status() unless a failure was noted.
            if (p.catalog.TempCatalogOpen) {
                // Nothing here shows the elements: their store goes before
                // the table is made, which then takes its room.
                FreeStores(p);
                // The temporary catalog is no one's to keep: its rows name
                // no catalog.
                matches(p.catalog.TempCatalogPath, ReadMemberTable(written, how, errors), "");
                // The discard comes after the matching, which still uses the temporary catalog's
                // path when it reports an incomplete read.
                DiscardTempCatalog(p);
            }
            pump.RememberTempCatalog();
        } else {
            for (const std::string& file : files_) {
                std::string absolute;
                // The file is opened by the name given, but its rows carry the absolute path, or
                // the given name if no absolute one can be formed.
                look(file, AbsolutePath(file, absolute) ? absolute : file);
                if (!std::cout.good()) break;  // Flush says why
            }
        }
        // Flushing inside the try block lets a late write error reach the handler below instead of
        // escaping from Run.
        out->Flush();
    } catch (const ExportError& e) {
        // If the reader of the output has gone, the process ends here without a message. Other
        // output errors continue to the lines below and are printed.
        if (e.kind() == ExportError::Kind::Output) EndIfReaderGone();
        std::fprintf(stderr, "arklist-cli: %s\n", e.what());
        // A query the database cannot accept, such as a malformed pattern, counts as a usage
        // error, just as a bad pattern does for a catalog.
        return e.kind() == ExportError::Kind::Query ? EXIT_USAGE : EXIT_REPORTED;
    }
    return status == EXIT_READ ? cli.Status() : status;
}

}  // namespace cli
