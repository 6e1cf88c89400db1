// Where the program's files lie: in a program folder, or installed.
//
// A program folder (portable): the program's directory holds windows/, as
// the build's bin/ or a copy of it does; a directory that holds neither
// windows/ nor an installed data folder counts as one too (windows/ is made
// there on first use). Everything lies in that folder: the settings file,
// the help document and the icon beside the program; WIN.INI, the printer
// drivers and the help viewer in the Windows directory.
//
// Installed: no windows/ beside the program, and the installed data folder
// (InstalledDataDir() from the program's directory) present. The settings
// file lies in $XDG_CONFIG_HOME/arklist/ (~/.config/arklist/ when unset),
// WIN.INI in windows/ below that; the drivers and the help viewer are read
// from the installed module folder, the help document and the icon from the
// data folder. Nothing is ever written into the installed folders.
//
// $WINDIR, when set, is the Windows directory of both: it holds WIN.INI,
// and in a program folder also the drivers and the viewer.
#pragma once

#include <optional>
#include <string>

namespace win16 {

// The installed folders, relative to the installed program's directory (as
// the build's install rules place them), ending in "/". Functions rather
// than exported variables: a test may load a second copy of this library.
const char* InstalledDataDir();    // the help document and the icon
const char* InstalledModuleDir();  // the printer drivers and write.exe

enum class LayoutKind { ProgramFolder, Installed };

// Every directory ends in "/".
struct ProgramLayout {
    LayoutKind kind = LayoutKind::ProgramFolder;
    std::string programDir;   // the program's own directory
    std::string settingsDir;  // the program's settings file
    std::string windowsDir;   // the Windows directory: WIN.INI
    std::string moduleDir;    // the printer drivers and the help viewer
    std::string dataDir;      // the help document and the icon file
    // Where a first start's search and the catalog dialogs begin: the
    // program's directory in a program folder, the user's home installed.
    std::string defaultStartDir;
};

// What the decision depends on besides the file system.
struct LayoutEnvironment {
    std::string programDir;                    // ends in "/"
    std::optional<std::string> windir;         // $WINDIR
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
    std::string home;                          // the user's home directory
};

// This process's values: its program directory, $WINDIR, $XDG_CONFIG_HOME,
// and $HOME (the password file's entry when $HOME is unset or empty).
LayoutEnvironment ThisProcess();

// The layout for `env`. Looks at the file system (is there windows/ beside
// the program, is there the installed data folder) and creates nothing. An
// empty $WINDIR counts as unset; $XDG_CONFIG_HOME counts only when it is an
// absolute path, as the XDG Base Directory rules ask.
ProgramLayout DecideLayout(const LayoutEnvironment& env);

// DecideLayout(ThisProcess()), decided anew at each call, so a changed
// environment takes effect at once.
ProgramLayout CurrentLayout();

// The settings file's directory of the current layout, created on first use
// when installed (mode 0700, with its parents). Never creates anything in a
// program folder, which exists already.
std::string SettingsDirectory();

// The directory LoadLibrary reads drivers from: the Windows directory in a
// program folder (see WindowsDirectory), the installed module folder
// installed.
std::string ModuleDirectory();

}  // namespace win16

namespace win16_testing {

// Makes `dir` (ending in "/") the program's directory for as long as it
// lives, so tests can place a program folder or an installed layout
// anywhere.
class ScopedProgramDirectory {
  public:
    explicit ScopedProgramDirectory(const std::string& dir);
    ~ScopedProgramDirectory();
    ScopedProgramDirectory(const ScopedProgramDirectory&) = delete;
    ScopedProgramDirectory& operator=(const ScopedProgramDirectory&) = delete;

  private:
    std::optional<std::string> previous_;
};

}  // namespace win16_testing
