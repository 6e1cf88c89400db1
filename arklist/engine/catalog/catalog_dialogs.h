// The catalog open and save dialogs, run through the bound library's file
// dialog wrappers. The dialogs offer the one file type
// p.values.CatalogFilter, start in p.dialogs.DialogDir, add
// p.values.CatalogExt to a name typed without an extension, and are owned by
// the active window.
#pragma once

#include <cstddef>
#include <cstdint>

struct Program;

// Bytes of the file name and file title buffers handed to the dialogs: the
// platform's path limit, so that no path the dialog can give is cut and a
// chosen file never turns into a silent failure.
constexpr size_t CATALOG_DIALOG_BUFFER = 4096;

// The Open dialog (the file and its directory must exist). Returns the
// dialog's result, non-zero when a file was chosen; p.dialogs.DialogFileName
// is set from the file buffer either way (the chosen path, or what the buffer
// held).
int16_t ChooseCatalogToOpen(Program& p);
// The Save As dialog, offering p.dialogs.DialogFileName as the name; the
// directory must exist, and the dialog asks before an existing file is
// replaced. Result and p.dialogs.DialogFileName as above.
int16_t ChooseCatalogToSave(Program& p);
