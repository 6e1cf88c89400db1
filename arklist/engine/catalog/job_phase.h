// The phases of the long jobs of a catalog, which a front end names beside
// its progress line: the window's status line, the command line's
// progress line on a terminal.
#pragma once

#include <cstdint>
#include <string>

enum class JobPhase : uint8_t {
    Searching,          // the disk search, reading the archives it finds
    ReadingCatalog,     // a catalog file's load
    Sorting,            // the sort after a load or of a re-sort
    Copying,            // a re-sort's copy of the catalog before its sort
    FindingDuplicates,  // the duplicate finder's walk of the catalog
    Exporting,          // an export's write of the catalog's members
    AddingToLibrary,    // a saved catalog's add to the library
};

// "Reading archives", "Reading the catalog", "Sorting", ...
const char* JobPhaseName(JobPhase phase);

// The phase's name, then `done` of `total` (a total of 0 is not known) or
// the percentage (`percent` 0 to 100, or negative for none): "Reading
// archives: 12,345", "Sorting 1,000,000 elements: 45%", "Finding
// duplicates: 8,192 of 20,000".
std::string JobPhaseText(JobPhase phase, uint64_t done, uint64_t total, int percent);
