// arklist-cli find PATTERN [--glob | --regex] [--archive] [--min-size N]
//                  [--max-size N] [--after DATE] [--before DATE]
//                  [--format tsv|csv|jsonl] [--codepage N]
//                  (FILE.ARK... | --start DIR | --db FILE.db|URL)
//
// Every member whose full name (with --archive: or its archive's path)
// matches PATTERN, and whose size and date lie in the ranges given, one
// line each: in catalogs (FILE.ARK...), in the archives a search of DIR
// finds (its temporary catalog deleted at the end), or in a database that
// an export wrote (an SQLite file, or a PostgreSQL URL).
//
// PATTERN is a substring of the name by default, upper and lower case
// alike; --glob makes it a wildcard pattern of the whole name (*, ?,
// [...]), --regex a regular expression found in the name. An empty
// PATTERN matches every name. --after DATE takes members modified at or
// after DATE, --before DATE those modified before it (YYYY-MM-DD, or with
// THH:MM or THH:MM:SS). A member whose stamp names no real moment is
// outside every date range.
//
// --format tsv (the default): full name, archive path, size, ISO 8601 date
// and time, CRC-32 (eight hex digits), tab-separated; a tab, line feed,
// carriage return or backslash in a text is written \t, \n, \r or \\. A
// stamp that names no real moment has an empty date. csv and jsonl write
// every field of each member as the exports do.
//
// Status 0 when every source was read (whether or not anything matched),
// 1 when one could not be read fully or the output failed, 2 for a command
// line that is not understood, a pattern or a date that cannot be used;
// killed by SIGPIPE, quietly, when the reader of the output went away.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arklist/cli/command.h"
#include "arklist/engine/formats/archive_types.h"
#include "arklist/platform/code_page.h"

class RowWriter;
struct MemberRow;

namespace cli {

// find's TSV line: full name, archive path, size, ISO 8601 date and time,
// CRC-32, the line feed included.
void AppendTsvLine(std::string& out, const MemberRow& row);

class FindCommand : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  protected:
    // The writer of the matching rows in `format` (tsv, csv, jsonl).
    virtual std::unique_ptr<RowWriter> Writer(const std::string& format) const;
    // The export database searched; empty for catalogs or a search.
    std::string db_;

  private:
    std::string pattern_;
    bool glob_ = false;
    bool regex_ = false;
    bool archive_ = false;
    bool matchCase_ = false;
    std::optional<ArchiveTypes> types_;
    bool hidden_ = false;
    int16_t nested_ = -1;  // -1: not given
    std::optional<uint64_t> minSize_, maxSize_;
    std::string after_, before_;
    std::string format_ = "tsv";
    std::optional<platform::CodePage> codePage_;
    std::string start_;
    std::vector<std::string> files_;
};

}  // namespace cli
