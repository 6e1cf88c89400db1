// The commands of arklist-cli that run the disk search, the duplicate finder
// and the re-sort on the engine, as the window's commands do.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "arklist/cli/command.h"
#include "arklist/engine/formats/archive_types.h"
#include "arklist/platform/code_page.h"

struct SearchJob;

namespace cli {

struct Cli;

// A path as the directory dialog would give it: absolute, no trailing "/"
// except for the root. False without a current directory.
bool AbsoluteDirectory(const std::string& dir, std::string& out);

// Runs `work` with the engine's progress on standard error when that is a
// terminal: the job's phase, the element count, the bar's percentage and the progress text
// on one line, at most ten times a second, cleared at the end. Nothing is
// written when standard error is not a terminal. `lastText`, when given,
// receives the last progress text of the work, terminal or not.
void WithTerminalProgress(Cli& cli, const std::function<void()>& work,
                          std::string* lastText = nullptr);

// The disk search `search` into a temporary catalog file, its progress on
// standard error when that is a terminal. The caller holds an
// InterruptPump, so that Ctrl+C stops the search, and disposes of the
// temporary catalog. The search ends with its summary line on standard
// error ("10,000 archives read, 3 damaged, 2 skipped"), after the scan
// report's lines (kind, path, what, tab-separated) when `report` is set,
// its information lines too when `information` is set.
void SearchWithProgress(Cli& cli, const SearchJob& search, bool report = false,
                        bool information = false);

// search [--start DIR | --all-drives | --drives LETTERS] [--sort N] [--readahead N]
//        [--nested N] [-o FILE.ARK] [--hidden] [--report] [--report-all]
//        [--reuse OLD.ARK [--library FILE|URL]]
// Searches the scope (the current directory when none is given) into a
// temporary catalog file, prints one list line per element (hidden files
// and folders searched only with --hidden) and saves the
// catalog to FILE.ARK when -o is given (".ARK" added to a name without an
// extension, as the Save As dialog does, unless it names a directory). The
// temporary file is deleted either way once saved or not wanted. When the
// save fails, however it fails, the temporary file is kept and its path
// printed. Progress goes to standard error when it is a terminal. Ctrl+C
// (or SIGTERM, SIGHUP) stops the search at its next yield; what was found is
// printed and saved. A second one ends at once and leaves no temporary file.
// At the end of the search a summary line goes to standard error ("10,000
// archives read, 3 damaged, 2 skipped"); with --report the scan report's
// lines (kind, path, what, tab-separated) come before it, with --report-all
// its information lines as well. A damaged, truncated or empty archive
// makes the exit status EXIT_REPORTED. With --reuse, every archive that did
// not change on its disk since OLD.ARK was made is taken from OLD.ARK
// without being opened (the stats come from OLD.ARK's entry in the library,
// the default one or that of --library); the summary line adds
// ", N reused".
class SearchCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    std::string start_;
    bool allDrives_ = false;
    std::string drives_;
    bool drivesGiven_ = false;
    int16_t sort_ = -1;  // -1: the command line's default
    std::optional<platform::CodePage> codePage_;
    int16_t readAhead_ = 0;  // 0: the command line's default
    int16_t nested_ = -1;    // -1: not given
    std::string output_;
    std::optional<ArchiveTypes> types_;
    bool hidden_ = false;
    bool report_ = false;
    bool reportAll_ = false;
    std::string reuse_;
    std::string library_;
};

// dups FILE: the catalog read from FILE reduced to its duplicate element
// names (sorted by element name first, as answering Yes to the question
// does); the "duplicates found" text goes to standard error. With --content:
// the duplicate contents instead (content_dups.h).
class DupsCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    bool content_ = false;
    std::optional<platform::CodePage> codePage_;
    std::string file_;
};

// resort --sort N FILE: the catalog read from FILE in its file order, then
// re-sorted under sort option N by the sort command.
class ResortCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    int16_t sort_ = -1;
    std::optional<platform::CodePage> codePage_;
    std::string file_;
};

}  // namespace cli
