// A re-scan of a catalog of the library: its start directory searched
// again, every archive that did not change on its disk since the catalog
// was made taken from the catalog file instead of being read
// (docs/library.md, "Re-scan").
#pragma once

#include <memory>
#include <string>

class ReusableArchives;
struct Program;

// What a search can take from the catalog file `catalog`: the disks and the
// archives' stat of its entry in the library at `target`. nullptr, with
// `note` saying why, where there is nothing to take: the library has no
// entry for it or no stat, or the catalog file differs from what was added
// (then its records are not those the stats describe). Raises ExportError
// for a library that cannot be read.
std::shared_ptr<ReusableArchives> ReusableFromLibrary(const std::string& target,
                                                      const std::string& catalog,
                                                      std::string& note);

// Re-scans the catalog file `catalog`: searches its start directory again
// (found by its disk's UUID at the mount point the disk has today where
// the old one is gone), taking what ReusableFromLibrary gives unless
// `full`, saves the result in place of the file (SaveCatalogFile: a new
// file renamed over it) and replaces its entry in the library at `target`
// with the new disks and stats. The open catalog is then the new one. A
// search that was stopped, or one of a start directory that is not there,
// leaves the file and the library as they were. False, with `message`
// saying why, when the file or the entry was not replaced (a library that
// cannot take the new entry keeps the old one beside the new file); where
// nothing could be reused, `message` says why also when the re-scan was
// done.
bool RescanCatalog(Program& p, const std::string& target, const std::string& catalog, bool full,
                   std::string& message);
