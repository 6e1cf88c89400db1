// The catalog's file states: saving the temporary catalog file of a search
// under the catalog's name, discarding it, and the message of the commands
// that have nothing to work on.
#pragma once

#include <string>

struct Program;

// "No information to process, command canceled" (information icon, OK).
void ReportNoInformation(Program& p);

// Deletes the file p.catalog.TempCatalogPath names, whatever the state says
// of it; a failure is not reported: the file was never made, is gone
// already, or is not ours to delete. The state is left as it is.
void DeleteTempCatalogFile(const Program& p);

// When p.catalog.TempCatalogOpen: deletes p.catalog.TempCatalogPath (a
// failure is not reported), clears p.catalog.TempCatalogOpen and refreshes
// the caption. Does nothing otherwise.
void DiscardTempCatalog(Program& p);

// Saves the search result as the catalog file p.catalog.CatalogFilePath, then
// discards the temporary file. Without a search result
// (p.catalog.TempCatalogOpen false) it reports no information instead.
//
// The previous file of that name is never lost: the temporary file is copied
// into a new file in the target's directory, flushed to the disk, and only
// then renamed over p.catalog.CatalogFilePath. A file error goes to
// FileErrorAction: retry copies again from the start; giving up leaves
// everything as it was (the old catalog file, the temporary file,
// p.catalog.TempCatalogOpen and the title's " modified") so that the search
// can be saved again; the other codes end the program or raise the error
// again, also with the old file intact. The partial copy is removed in every
// case. Saved under the temporary file's own name (or a symbolic link to it),
// the file is kept as the catalog. Returns true when saved.
bool SaveCatalogFile(Program& p);
