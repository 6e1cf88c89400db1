// The element names of a loaded catalog, derived again when the code page
// changes: where a name's file name part depends on the code page (a 0x5C
// that is the second byte of a two-byte character, MemberFileNameOf), a
// search made under one code page leaves names that another reads cut.
#pragma once

#include "arklist/platform/code_page.h"

struct Program;

// Derives the element name of every element of the catalog store again
// from the stored name of its copied central record in the catalog data
// file (CatalogDataPath), in p.settings.CodePage; `previous` is the code
// page the names were derived in. Between two single-byte code pages no
// name can change, and nothing is read. True when a name changed:
// the store then holds the new names and, when it is sorted, has been
// re-sorted (ReSort); the caller refills the list. False when nothing
// changed, when there is no catalog data file or no element, and when the
// file could not be read (its error answered by giving up): the store is
// then as it was. The catalog file is only read.
bool DeriveElementNamesAgain(Program& p, platform::CodePage previous);
