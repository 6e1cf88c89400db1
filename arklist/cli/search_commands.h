// The commands of arklist-cli that run the disk search, the duplicate finder
// and the re-sort on the engine, as the window's commands do.
#pragma once

#include <string>
#include <vector>

#include "arklist/cli/cli.h"

namespace cli {

// search [--start DIR | --all-drives | --drives LETTERS] [--sort 0..4] [--readahead N]
//        [-o FILE.ARK]
// Searches the scope (the current directory when none is given) into a
// temporary catalog file, prints one list line per element and saves the
// catalog to FILE.ARK when -o is given (the temporary file is deleted
// either way once saved or not wanted). When the save fails, however it
// fails, the temporary file is kept and its path printed. Progress goes to standard error
// when it is a terminal. Ctrl+C (or SIGTERM, SIGHUP) stops the search at its
// next yield; what was found is printed and saved. A second one ends at once
// and leaves no temporary file. --readahead N reads archives ahead of the
// walk on N threads (1 to kMaxReadAhead; 1 reads one at a time), in place of
// the READAHEAD setting; the output is the same whatever N is.
int SearchCommand(Cli& cli, const std::vector<std::string>& args);

// dups FILE: the catalog read from FILE reduced to its duplicate element
// names (sorted by element name first, as answering Yes to the question
// does); the "duplicates found" text goes to standard error.
int DupsCommand(Cli& cli, const std::vector<std::string>& args);

// resort --sort N FILE: the catalog read from FILE in its file order, then
// re-sorted under sort option N by the sort command.
int ResortCommand(Cli& cli, const std::vector<std::string>& args);

}  // namespace cli
