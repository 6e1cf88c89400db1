// The catalog's file states: saving the temporary catalog file of a search
// under the catalog's name, discarding it, and the message of the commands
// that have nothing to work on.
#pragma once

#include <string>

struct Program;

// "No information to process, command canceled" (information icon, OK).
void ReportNoInformation(Program& p);

// When p.TempCatalogOpen: deletes p.TempCatalogPath (a failure is not
// reported), clears p.TempCatalogOpen and refreshes the caption. Does
// nothing otherwise.
void DiscardTempCatalog(Program& p);

// Saves the search result as the catalog file p.CatalogFilePath, then
// discards the temporary file. Without a search result
// (p.TempCatalogOpen false) it reports no information instead.
//
// The previous file of that name is never lost: the temporary file is copied
// into a new file in the target's directory, flushed to the disk, and only
// then renamed over p.CatalogFilePath. A file error goes to FileErrorAction:
// retry copies again from the start; giving up leaves everything as it was
// (the old catalog file, the temporary file, p.TempCatalogOpen and the
// title's " modified") so that the search can be saved again; the other codes
// end the program or raise the error again, also with the old file intact.
// The partial copy is removed in every case. Saved under the temporary
// file's own name (or a symbolic link to it), the file is kept as the
// catalog. Returns true when saved.
bool SaveCatalogFile(Program& p);
