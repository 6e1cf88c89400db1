// The duplicate finder: reduces the catalog to the elements whose element
// names occur more than once.
#pragma once

#include <cstdint>
#include <string>

struct Program;

// "N duplicates found in M elements".
std::string DuplicatesFoundText(uint32_t duplicates, uint32_t elements);

// lblProgress after the user stopped the finder's walk of the catalog.
inline constexpr const char* DUPLICATES_STOPPED_STATUS =
    "Duplicate search stopped: the catalog is shown whole";

// The Duplicate Element Names command. Without a catalog it says
// "No Catalog file is open"; with fewer than two elements it does nothing.
// When the catalog is not in element-name order it asks first, and on Yes
// re-sorts it by name through the sort command (ChooseSortOption); on No,
// or when the user stops that re-sort, nothing more happens. Names are
// compared on all 12 bytes, case included, so README.TXT and readme.txt are
// not duplicates; an empty name (a folder entry's) is a duplicate of none.
// With a result the catalog store holds the duplicates only (in SORT_NAME
// order), lblProgress shows the count and p.catalog.DupsShown is set;
// otherwise the store is unchanged, "No duplicates found" is shown and
// p.catalog.DupsShown cleared. The catalog file is never touched. The walk
// of the catalog yields to the events as a load does (between MenusBusy
// and MenusIdle) and reports its phase; a stop there leaves the store as
// it was, DupsShown with it, and says DUPLICATES_STOPPED_STATUS.
void FindDuplicates(Program& p);
