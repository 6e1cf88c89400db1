// The phases of the long jobs of a catalog, which a front end names beside
// its progress line: the window's status line, the command line's
// progress line on a terminal.
#pragma once

#include <cstdint>

enum class JobPhase : uint8_t {
    Searching,          // the disk search, reading the archives it finds
    ReadingCatalog,     // a catalog file's load
    Sorting,            // the sort after a load or of a re-sort
    Copying,            // a re-sort's copy of the catalog before its sort
    FindingDuplicates,  // the duplicate finder's walk of the catalog
    Exporting,          // an export's write of the catalog's members
};

// "Reading archives", "Reading the catalog", "Sorting", ...
const char* JobPhaseName(JobPhase phase);
