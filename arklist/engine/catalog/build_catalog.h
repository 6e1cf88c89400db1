// The load operation: fills the catalog store by a new disk search, by a
// re-read of the temporary catalog file, or by a read of a saved catalog.
#pragma once

#include <functional>
#include <string>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/zip/zip_reader.h"

class ByteSink;
class CatalogWriter;
struct Program;

// BuildCatalog(p, search): discards the previous temporary catalog file,
// creates a new one ("~ARKxxxx.TMP" from the temporary-name service, prefix
// p.values.CatalogExt), writes its start-directory record (search.startDir),
// searches search.roots in order (they become p.catalog.Volumes) and closes
// the file with an end record; p.catalog.TempCatalogOpen is then true.
// BuildCatalog(p) reads the catalog that is open: p.catalog.TempCatalogPath
// when p.catalog.TempCatalogOpen, else p.catalog.CatalogFilePath when
// p.catalog.CatalogFileOpen, else says "No File Opened Yet"; it gives how
// the read of the file ended (a result of no walk when there is no file).
//
// Always starts from an empty store with the keys of p.settings.SortOption,
// clears the stop (CancelOf) and p.catalog.DupsShown, keeps the menus
// busy and the list hidden meanwhile, and ends with the list refilled and the
// menus idle. A stop request ends the search at the next yield; what was
// found stays and the file still gets its end record. A file error of the
// temporary file goes to FileErrorAction; giving up closes the files and ends
// the load with what was found so far.
//
// The sort at the end may be stopped as well (FillStore): the elements then
// stay in the order they were found, p.settings.SortOption becomes SORT_NONE
// (not written to the settings) with its item checked, and lblProgress stays
// shown with SORT_STOPPED_STATUS.
ZipReadResult BuildCatalog(Program& p);
void BuildCatalog(Program& p, const SearchJob& search);

// The new-search half of BuildCatalog with `walk` in place of the scope's
// search: discards the previous temporary catalog file, creates a new one
// (p.catalog.TempCatalogPath; p.catalog.TempCatalogOpen once it is open),
// writes the start-directory record of `startDir`, runs `walk` with the
// file's writer (which it reads archives with ReadAs::Archive into) and ends
// the file with an end record; every byte written goes to `alsoTo` too when
// it is set. A file error goes to FileErrorAction; giving up raises
// platform::GaveUp with the file closed.
void WriteTempCatalog(Program& p, const std::string& startDir,
                      const std::function<void(CatalogWriter& file)>& walk,
                      ByteSink* alsoTo = nullptr);
