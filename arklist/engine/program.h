// The program-wide values, settings, catalog state and stores that the
// engine and the window share, with the seams every side effect goes
// through. One Program lives for the whole run (the main window owns it);
// tests make their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/engine/element_record.h"
#include "arklist/engine/frontend.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/services.h"
#include "bvapi/bvapi.h"

class CatalogWriter;

struct Program {
    // Program-wide values, set at start-up (InitGlobals).
    std::string AppName = "Arklist";
    std::string AppTitle = "ARKLIST";
    std::string ProductTitle = "Arklist Zip Catalog";
    double AppVersion = 1.4;
    std::string AppDir;   // ends in "/"
    std::string WinDir;   // ends in "/"
    std::string IniFile;  // AppDir + AppName + ".ini" in a program folder
    // Where the program's other files lie (see win16/program_layout.h); each
    // ends in "/". In a program folder DataDir and DefaultStartDir are
    // AppDir and ViewerDir is WinDir.
    std::string DataDir;          // the help document and the icon file
    std::string ViewerDir;        // the help viewer write.exe
    std::string DefaultStartDir;  // StartDir of a first start, the first DialogDir
    std::string CatalogExt = "ARK";
    std::string CatalogFilter;  // "Zip Catalogs (*.ARK)\0*.ARK\0"
    std::string DialogDir;
    std::string DialogFileName;  // path chosen in the last confirmed catalog dialog

    // Settings held in memory.
    std::string StartDir;
    int16_t SortOption = 0;
    std::string PrinterFontName;
    int16_t PrinterFontSize = 10;
    bool SearchAllDrives = false;
    bool SearchSelectedDrives = false;

    // Catalog state shared by the engine and the window.
    bool NewSearch = false;
    bool CancelRequested = false;
    std::string TempCatalogPath;
    // The temporary catalog file while a search writes it (BuildCatalog
    // opens and closes it); ReadZipDirectory appends to it when NewSearch.
    CatalogWriter* TempCatalogFile = nullptr;
    bool TempCatalogOpen = false;
    std::string CatalogFilePath;
    bool CatalogFileOpen = false;
    bool DupsShown = false;
    // While the program's error path asks about a run-time error: what the
    // failing call was working on (RuntimeError::detail, mostly a path);
    // empty otherwise. The window's boxes show the system's own texts; the
    // command line names the file with it.
    std::string FileErrorDetail;

    // DriveList is 1-based: entry 0 is never used.
    std::vector<std::string> DriveList;
    int16_t DriveCount = 0;

    // The two stores and the window-level transfer record.
    MBAControl zrMBA{};
    MBAControl zrtMBA{};
    ElementRecord zr{};

    // Seams; all must be set before the engine runs.
    Frontend* frontend = nullptr;
    platform::MessageBoxes* boxes = nullptr;
    platform::Ending* ending = nullptr;
    platform::EventPump* events = nullptr;
    platform::Pointer* pointer = nullptr;
    // The bound library; every array call of the engine goes through it.
    const BvApi* bvapi = nullptr;
};
