// The library: every catalog added to it, with the disks it was made on and
// the stat of its archives, in one database that an SQLite file or a
// PostgreSQL server holds (docs/library.md). Its members are those of the
// export (docs/export-database.md), so every search of an export database
// works on a library too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/engine/search/searched_volumes.h"
#include "arklist/platform/code_page.h"
#include "arklist/platform/volumes.h"

// The schema version of the library's own tables.
inline constexpr int kLibrarySchemaVersion = 1;

// The library's default place: $XDG_DATA_HOME/arklist/library.sqlite
// (~/.local/share/arklist/ when unset) when the program is installed,
// library.sqlite in the program's folder otherwise: `programDir` (ending in
// "/") where given, else this process's. Creates nothing.
std::string DefaultLibraryPath(const std::string& programDir = "");

// The library the program uses: `setting` (the LIBRARY setting: a file or
// a PostgreSQL URL) when not empty, else DefaultLibraryPath(programDir).
std::string LibraryTarget(const std::string& setting, const std::string& programDir = "");

// How a catalog's file stands now beside what was added.
enum class CatalogFileState {
    Present,  // as it was added
    Changed,  // its size or modification time differ: added again, it would differ
    Missing,  // moved or deleted
};

struct LibraryEntry {
    std::string catalog;  // the catalog file's absolute path
    // The disks the search read, in the order it entered them; empty for a
    // catalog made elsewhere (library add).
    std::vector<platform::Volume> volumes;
    uint64_t archives = 0;
    uint64_t members = 0;
    uint64_t bytes = 0;    // the members' sizes added up
    int64_t searched = 0;  // seconds since 1970: the search, or the file's time where unknown
    int64_t fileSize = 0;  // the catalog file as it was added
    int64_t fileMtimeNs = 0;
    CatalogFileState file = CatalogFileState::Present;
};

// What an add read of the catalog file.
using LibraryAddResult = CatalogMembersResult;

// Adds the catalog file `catalog` to the library at `target`, or replaces
// its earlier entry (a catalog is known by its absolute path), in one
// transaction: the library holds the old entry or the new one, never a
// part. `searched` (may be null) gives the disks and the archives' stat of
// the search that made it. Raises ExportError with a message fit to show:
// a library that cannot be opened, written, is damaged, locked for longer
// than the wait, or of a newer schema; platform::RuntimeError for a catalog
// file that cannot be opened. `busyMs` is how long it waits for another
// writer of an SQLite library before it gives up.
LibraryAddResult AddToLibrary(const std::string& target, const std::string& catalog,
                              const SearchedVolumes* searched, platform::CodePage page,
                              int busyMs = 10000);

// Removes the catalog's entry; false when the library has none of that path.
bool RemoveFromLibrary(const std::string& target, const std::string& catalog);

// Every entry, ordered by catalog path (byte order), with the state of its
// file now. Raises ExportError as AddToLibrary does.
std::vector<LibraryEntry> ListLibrary(const std::string& target);

// The stat of every archive of the entry of `catalog` (LibraryCatalogKey),
// in no set order: the path as the catalog's archive record names it, the
// volume an index into the entry's volumes. Empty where the library has no
// such entry or no stat for it. Raises ExportError as ListLibrary does.
std::vector<ArchiveStat> LibraryArchiveStats(const std::string& target, const std::string& catalog);

// Whether one of the entry's disks is mounted now: a volume with the same
// UUID, wherever it is mounted; a volume that has no UUID, by the same
// fsid and type. `mounted` is platform::MountedVolumes().
bool IsOnline(const LibraryEntry& entry, const std::vector<platform::Volume>& mounted);

// The first disk of an entry, or an empty one.
const platform::Volume& FirstVolume(const LibraryEntry& entry);

// The catalog path as the library keys it: absolute, without "." or "..",
// links left as they are.
std::string LibraryCatalogKey(const std::string& catalog);
