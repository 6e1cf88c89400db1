// The start-up steps of the program before its main window shows: the
// program-wide values and the settings read from the settings file.
#pragma once

#include <cstdint>
#include <string>

struct Program;

namespace window {

// The program-wide values: directories, the settings file's path, the
// catalog extension and the dialogs' filter. The directories follow the
// program's layout (platform/program_layout.h); installed, the settings
// folder is created here.
void InitGlobals(Program& p);

// The settings of p.IniFile (section p.AppName): StartDir, SortOption,
// PrinterFontName, SearchAllDrives; PrinterFontSize is 10. DialogDir is
// p.DefaultStartDir. Makes StartDir the current directory, falling back to
// DialogDir (and, when even that fails, to the present current directory).
// A first start writes "STARTDIR" = DialogDir.
void ReadSettings(Program& p);

}  // namespace window
