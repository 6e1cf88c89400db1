/*
 * Fills the Program in two steps before a window exists. InitGlobals stores the directories, the
 * settings file's path and the file dialogs' filter in p.values. ReadSettings then builds on those
 * values, taking its fallback directory from DefaultStartDir and reading its keys from IniFile
 * under AppName, so InitGlobals must run first. ReadSettings also moves the whole process to
 * another current directory, which changes what relative paths mean from then on.
 */
#include "arklist/window/startup.h"

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/nested/nested_archives.h"
#include "arklist/engine/zip/read_ahead.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/profile_strings.h"
#include "arklist/platform/program_layout.h"
#include "arklist/platform/runtime_error.h"

namespace window {

namespace {

// A directory as the platform gives it: without its trailing "/", except
// for the root itself.
std::string PlainDir(std::string dir) {
    // The size test keeps "/" whole and also keeps back() from being called on an empty string.
    // One slash goes at most: "/home/" becomes "/home", but "/home//" becomes "/home/".
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Turns the platform's RuntimeError into false so that ReadSettings can fall back to another
// directory; exceptions of other types still pass through.
bool TryChangeDirectory(const std::string& path) {
    try {
        platform::ChangeDirectory(path);
        return true;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

}  // namespace

void InitGlobals(Program& p) {
    p.values.WinDir = WindowsDir();
    p.values.AppDir = ProgramDir();
    // The settings file lies beside the program in a program folder, in the
    // user's configuration folder when installed.
    p.values.IniFile = platform::SettingsDirectory() + p.values.AppName + ".ini";
    const platform::ProgramLayout layout = platform::CurrentLayout();
    p.values.DataDir = layout.documentsDir;
    p.values.ViewerDir = layout.helpViewerDir;
    p.values.DefaultStartDir = layout.defaultStartDir;
    // Builds a label and a pattern, each ended by a NUL: for the extension "abc" that is "Zip
    // Catalogs (*.abc)", NUL, "*.abc", NUL. The NULs are appended as characters because appending
    // the literal "\0" would add nothing.
    p.values.CatalogFilter = "Zip Catalogs (*." + p.values.CatalogExt + ")";
    p.values.CatalogFilter += '\0';
    p.values.CatalogFilter += "*." + p.values.CatalogExt;
    p.values.CatalogFilter += '\0';
}

void ReadSettings(Program& p) {
    // Set before STARTDIR is read, since it is the default for that key and the fallback when the
    // directory can't be entered.
    p.dialogs.DialogDir = PlainDir(p.values.DefaultStartDir);
    p.settings.StartDir =
        GetIniString(p.values.AppName, "STARTDIR", p.dialogs.DialogDir, p.values.IniFile);
    p.settings.SortOption =
        SortOptionOfSetting(GetIniString(p.values.AppName, "SORT", "1", p.values.IniFile));
    p.settings.PrinterFontName =
        GetIniString(p.values.AppName, "FONTNAME", "Arial", p.values.IniFile);
    p.settings.PrinterFontSize = 10;
    // The fallback changes StartDir in memory; an existing settings file keeps its STARTDIR, so a
    // directory that is absent for one run is tried again at the next.
    if (!TryChangeDirectory(p.settings.StartDir)) {
        p.settings.StartDir = p.dialogs.DialogDir;
        // Even the program directory may be gone; the run goes on wherever it is.
        TryChangeDirectory(p.settings.StartDir);
    }
    p.settings.SearchAllDrives = ReadIniFlag(p.values.AppName, "ALLDRIVES", true, p.values.IniFile);
    p.settings.CodePage =
        CodePageOfSetting(GetIniString(p.values.AppName, "CODEPAGE", "437", p.values.IniFile));
    p.settings.ReadAheadThreads =
        ReadAheadOfSetting(GetIniString(p.values.AppName, "READAHEAD", "", p.values.IniFile));
    p.settings.DeleteToTrash = ReadIniFlag(p.values.AppName, "TRASH", true, p.values.IniFile);
    p.settings.QuietSearch = ReadIniFlag(p.values.AppName, "QUIETSEARCH", false, p.values.IniFile);
    p.settings.SearchHidden = ReadIniFlag(p.values.AppName, "HIDDEN", false, p.values.IniFile);
    p.settings.Types = ArchiveTypesOfSetting(
        GetIniString(p.values.AppName, "ARCHIVETYPES", "zip", p.values.IniFile));
    p.settings.FullNames = ReadIniFlag(p.values.AppName, "FULLNAMES", false, p.values.IniFile);
    p.settings.AddToLibrary = ReadIniFlag(p.values.AppName, "ADDTOLIBRARY", true, p.values.IniFile);
    p.settings.Library = GetIniString(p.values.AppName, "LIBRARY", "", p.values.IniFile);
    // The cast to 16 bits keeps a depth intact only up to 32767.
    p.settings.NestDepth = static_cast<int16_t>(
        NestDepthOfSetting(GetIniString(p.values.AppName, "NESTDEPTH", "0", p.values.IniFile)));
    p.settings.NestMax =
        NestMaxOfSetting(GetIniString(p.values.AppName, "NESTMAX", "", p.values.IniFile));
    // The test is for the file, not the key: an existing file without STARTDIR is left as it is.
    if (!FileExists(p.values.IniFile)) {
        platform::WriteProfileValue(p.values.AppName, "STARTDIR", p.dialogs.DialogDir,
                                    p.values.IniFile);
    }
}

}  // namespace window
