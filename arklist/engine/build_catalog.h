// The load operation: fills the catalog store by a new disk search, by a
// re-read of the temporary catalog file, or by a read of a saved catalog.
#pragma once

#include <functional>

struct Program;

// With p.NewSearch set: discards the previous temporary catalog file,
// creates a new one ("~ARKxxxx.TMP" from the temporary-name service, prefix
// p.CatalogExt), writes its start-directory record (p.StartDir), searches
// the scope (every p.DriveList root when p.SearchAllDrives or
// p.SearchSelectedDrives is set, else p.StartDir) and closes the file with
// an end record; p.TempCatalogOpen is then true. Otherwise reads
// p.TempCatalogPath when p.TempCatalogOpen, else p.CatalogFilePath when
// p.CatalogFileOpen, else says "No File Opened Yet".
//
// Always starts from an empty store with the keys of p.SortOption, clears
// p.CancelRequested and p.DupsShown, keeps the menus busy and the list
// hidden meanwhile, and ends with the list refilled and the menus idle. A
// stop request ends the search at the next yield; what was found stays and
// the file still gets its end record. A file error of the temporary file
// goes to FileErrorAction; giving up closes the files and ends the load
// with what was found so far.
void BuildCatalog(Program& p);

// The new-search half of BuildCatalog with `walk` in place of the scope's
// search: discards the previous temporary catalog file, creates a new one
// (p.TempCatalogPath; p.TempCatalogOpen once it is open), writes the
// start-directory record of p.StartDir, runs `walk` (which reads archives
// with p.NewSearch set) and ends the file with an end record. A file error
// goes to FileErrorAction; giving up raises platform::GaveUp with the file
// closed.
void WriteTempCatalog(Program& p, const std::function<void()>& walk);
