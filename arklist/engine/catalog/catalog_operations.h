// The changes of the catalog's state that the commands of a front end make:
// opening a catalog file, a new disk search, saving the search result under
// a name, and closing the catalog when the program ends. The window's
// commands and the command line both make them through these, so the
// catalog's state changes alike in both.
#pragma once

#include <string>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/zip/zip_reader.h"

struct Program;

// Open Catalog, once `path` is chosen: it becomes the catalog file
// (p.catalog.CatalogFileOpen), an unsaved search result is discarded
// (DiscardTempCatalog), p.catalog.DupsShown and p.catalog.Volumes are cleared, the caption follows,
// the record count shows "None", and the file is read into the store
// (BuildCatalog, whose result this is).
ZipReadResult OpenCatalogFile(Program& p, const std::string& path);

// Start Disk Search: BuildCatalog of the new search `search` (the window's
// and the command line's of their scope, SearchJobOf), then the caption
// follows.
void SearchDisks(Program& p, const SearchJob& search);

// Save Catalog As, once `path` is chosen: it becomes the catalog file
// (p.catalog.CatalogFileOpen), the caption shows its name, and the search
// result is saved there (SaveCatalogFile, whose result this is).
bool SaveCatalogFileAs(Program& p, const std::string& path);

// What the end of the program does to the catalog: the temporary catalog
// file of an unsaved search is deleted (DiscardTempCatalog) and both stores
// are freed (FreeStores).
void CloseCatalog(Program& p);
