// Where the program's files lie: in a program folder (everything beside the
// program, WIN.INI, the printer drivers and the help viewer in its windows/
// folder), or installed (the settings in the user's configuration folder,
// the rest in the installed folders, which are never written). Every
// directory here ends in "/".
#pragma once

#include <string>

namespace platform {

// What the program looks up in the layout (WindowsDirectory gives the
// Windows directory).
struct ProgramLayout {
    bool installed = false;
    std::string settingsDir;      // the program's settings file
    std::string helpViewerDir;    // the help viewer write.exe
    std::string documentsDir;     // the help document and the icon file
    std::string defaultStartDir;  // where a first start's search and dialogs begin
};

// The layout of this process, decided anew at each call (from the program's
// directory and the environment); creates nothing.
ProgramLayout CurrentLayout();

// The settings file's directory, created on first use when installed.
std::string SettingsDirectory();

// The Windows directory, with or without its trailing "/"; created on first
// use.
std::string WindowsDirectory();

}  // namespace platform
