// The start-up steps of the program before its main window shows: the
// program-wide values and the settings read from the settings file.
#pragma once

#include <cstdint>
#include <string>

struct Program;

namespace window {

// The program-wide values that depend on where the program runs: its
// directories, the settings file's path, and the dialogs' filter for
// p.values.CatalogExt. The names, titles, version and extension are the
// Program's own from its construction. The directories follow the program's
// layout (platform/program_layout.h); installed, the settings folder is created
// here.
void InitGlobals(Program& p);

// The settings of p.values.IniFile (section p.values.AppName): StartDir,
// SortOption, PrinterFontName, SearchAllDrives, DeleteToTrash ("TRASH",
// default true), CodePage ("CODEPAGE", default 437), QuietSearch
// ("QUIETSEARCH", default false), SearchHidden ("HIDDEN", default false),
// FullNames ("FULLNAMES", default false), AddToLibrary ("ADDTOLIBRARY",
// default true), Library ("LIBRARY", default empty);
// PrinterFontSize is 10.
// DialogDir is p.values.DefaultStartDir. Makes StartDir the current
// directory, falling back to DialogDir (and, when even that fails, to the
// present current directory). A first start writes "STARTDIR" = DialogDir.
void ReadSettings(Program& p);

}  // namespace window
