#include "arklist/window/startup.h"

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/profile_strings.h"
#include "arklist/platform/program_layout.h"
#include "arklist/platform/runtime_error.h"

namespace window {

namespace {

// A directory as the platform gives it: without its trailing "/", except
// for the root itself.
std::string PlainDir(std::string dir) {
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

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
    p.WinDir = WindowsDir();
    p.AppDir = ProgramDir();
    p.AppName = "Arklist";
    p.AppTitle = "ARKLIST";
    // The settings file lies beside the program in a program folder, in the
    // user's configuration folder when installed.
    p.IniFile = platform::SettingsDirectory() + p.AppName + ".ini";
    const platform::ProgramLayout layout = platform::CurrentLayout();
    p.DataDir = layout.documentsDir;
    p.ViewerDir = layout.helpViewerDir;
    p.DefaultStartDir = layout.defaultStartDir;
    p.AppVersion = 1.4;
    p.ProductTitle = "Arklist Zip Catalog";
    p.CatalogExt = "ARK";
    p.CatalogFilter = "Zip Catalogs (*." + p.CatalogExt + ")";
    p.CatalogFilter += '\0';
    p.CatalogFilter += "*." + p.CatalogExt;
    p.CatalogFilter += '\0';
}

void ReadSettings(Program& p) {
    p.DialogDir = PlainDir(p.DefaultStartDir);
    p.StartDir = GetIniString(p.AppName, "STARTDIR", p.DialogDir, p.IniFile);
    p.SortOption = SortOptionOfSetting(GetIniString(p.AppName, "SORT", "1", p.IniFile));
    p.PrinterFontName = GetIniString(p.AppName, "FONTNAME", "Arial", p.IniFile);
    p.PrinterFontSize = 10;
    if (!TryChangeDirectory(p.StartDir)) {
        p.StartDir = p.DialogDir;
        // Even the program directory may be gone; the run goes on wherever it is.
        TryChangeDirectory(p.StartDir);
    }
    p.SearchAllDrives = ReadIniFlag(p.AppName, "ALLDRIVES", true, p.IniFile);
    if (!FileExists(p.IniFile)) {
        platform::WriteProfileValue(p.AppName, "STARTDIR", p.DialogDir, p.IniFile);
    }
}

}  // namespace window
