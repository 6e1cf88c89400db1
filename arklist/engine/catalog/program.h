// The program's state, in its parts: the program-wide values, the settings,
// the catalog dialogs' folder and choice, the catalog that is open with all
// it holds, and the services every side effect goes through. One Program
// lives for the whole run (main.cpp makes it, the main window works on it);
// tests make their own.
//
// The catalog's state changes through the named operations of
// catalog_operations.h, build_catalog.h and catalog_file.h, which the
// window and the command line both call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/engine/catalog/active_catalog.h"
#include "arklist/engine/catalog/event_poll.h"
#include "arklist/engine/catalog/frontend.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/formats/archive_types.h"
#include "arklist/engine/search/scan_report.h"
#include "arklist/engine/search/searched_volumes.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/code_page.h"
#include "arklist/platform/services.h"
#include "bvapi/bvapi.h"

// Fixed once InitGlobals has run: the names, titles, version and extension
// from the start, the directories and the dialogs' filter from InitGlobals.
class ReusableArchives;

struct ProgramValues {
    std::string AppName = "Arklist";
    std::string AppTitle = "ARKLIST";
    std::string ProductTitle = "Arklist Zip Catalog";
    double AppVersion = 1.4;
    std::string AppDir;   // ends in "/"
    std::string WinDir;   // ends in "/"
    std::string IniFile;  // AppDir + AppName + ".ini" in a program folder
    // Where the program's other files lie (see arklist/platform/program_layout.h); each
    // ends in "/". In a program folder DataDir and DefaultStartDir are
    // AppDir and ViewerDir is WinDir.
    std::string DataDir;          // the help document and the icon file
    std::string ViewerDir;        // the help viewer write.exe
    std::string DefaultStartDir;  // StartDir of a first start, the first DialogDir
    std::string CatalogExt = "ARK";
    std::string CatalogFilter;  // "Zip Catalogs (*.ARK)\0*.ARK\0"
};

// The settings held in memory, and the search scope they choose.
struct Settings {
    std::string StartDir;
    int16_t SortOption = SORT_NONE;  // a row of kSortOrders
    std::string PrinterFontName;
    int16_t PrinterFontSize = 10;
    bool SearchAllDrives = false;
    bool SearchSelectedDrives = false;
    // The code page of stored names and comments without the UTF-8 flag
    // (setting "CODEPAGE", its number; 437 when missing or not offered).
    // Everything that shows a name reads it at the moment it shows one.
    platform::CodePage CodePage;
    // Delete moves an archive to the Trash (setting "TRASH", default true);
    // false: it deletes it for good, as it always did.
    bool DeleteToTrash = true;
    // A damaged archive met by a search goes only into the scan report,
    // without its two messages (setting "QUIETSEARCH", default false).
    bool QuietSearch = false;
    // A search lists hidden files and folders (names that begin with "."),
    // enters those folders and reads those archives (setting "HIDDEN",
    // default false). Without it they are passed by, as they always were,
    // and the scan report counts them.
    bool SearchHidden = false;
    // The archive types a search reads (setting "ARCHIVETYPES",
    // archive_types.h); "zip" alone by default.
    ArchiveTypes Types;
    // The main list is a table of whole names, archives, dates and sizes
    // (setting "FULLNAMES", default false) instead of the paged lines.
    bool FullNames = false;
    // Saving a search result adds the catalog to the library, or replaces
    // its entry (setting "ADDTOLIBRARY", default true), the library of
    // "LIBRARY" (a file or a PostgreSQL URL; empty: the default place).
    bool AddToLibrary = true;
    std::string Library;
    // The roots a search of several drives walks: entries 1..DriveCount
    // (entry 0 is never used).
    std::vector<std::string> DriveList;
    int16_t DriveCount = 0;
    // The threads a disk search reads archives ahead with (setting
    // READAHEAD, read_ahead.h); 1 reads one archive at a time. The program
    // and the command line start with the setting's default, the number of
    // processors up to 8.
    int16_t ReadAheadThreads = 1;
    // Whether those threads read only while the search would wait for its
    // reads (ReadAheadOptions::onlyWhenSlow); false makes them read every
    // archive they can, as the tests of what they read need.
    bool ReadAheadOnlyWhenSlow = true;
    // Archives inside archives (nested_archives.h): the levels read below
    // an archive on disk (setting NESTDEPTH, 0 to 3, default 0: none), and
    // the most bytes one compressed inner archive is inflated to in memory
    // (setting NESTMAX, default 256 MiB).
    int16_t NestDepth = 0;
    uint64_t NestMax = 256ull * 1024 * 1024;  // NEST_MAX_DEFAULT
};

// Where the catalog dialogs start, and the path of the last one.
struct DialogState {
    std::string DialogDir;       // the current directory after each confirmed dialog
    std::string DialogFileName;  // path chosen in the last confirmed catalog dialog
};

// The catalog that is open: the file that holds it (the temporary file of an
// unsaved search, or a saved catalog file), its element store, the member
// tables read from that file, the way from a member's position to its
// element, the scan report of the search that made it, and its volumes.
// The loads, the search, the re-sort and the duplicates change it through
// their operations (build_catalog.h, catalog_operations.h, resort.h,
// duplicates.h); each takes what it needs as parameters.
struct ActiveCatalog {
    // Set by Stop Current Process; the long operations test it at each yield
    // (JobCancel, catalog_jobs.h).
    bool CancelRequested = false;
    // When the long operations last yielded (PollEvents).
    YieldClock Yields;
    // While a sort the user may stop runs (EndStoreFill): what Stop tells
    // the user; nullptr otherwise.
    const char* SortStopText = nullptr;
    // The temporary catalog file of the last search; TempCatalogOpen while
    // it holds a search result that is not saved.
    std::string TempCatalogPath;
    bool TempCatalogOpen = false;
    // The catalog file opened or saved; CatalogFileOpen once there is one.
    std::string CatalogFilePath;
    bool CatalogFileOpen = false;
    // The store holds the duplicate finder's result.
    bool DupsShown = false;
    // The catalog store and the temporary store of the duplicate finder and
    // the re-sort (store.h).
    MBAControl zrMBA{};
    MBAControl zrtMBA{};
    // While the program's error path asks about a run-time error: what the
    // failing call was working on (RuntimeError::detail, mostly a path);
    // empty otherwise. The window's boxes show their question only; the
    // command line names the file with it.
    std::string FileErrorDetail;
    // What the last disk search could not read fully (SearchDisks clears it
    // as the search begins and fills it as it goes).
    ScanReport Report;
    // Counts the changes of the catalog store zrMBA (store.h makes them all),
    // and those of what the catalog's file holds (each load, search and
    // save), so that what was made from either knows when it is out of date.
    uint64_t StoreChanges = 0;
    uint64_t DataChanges = 0;
    // Made on demand: the record number of an element by its central
    // record's position, and the member tables of the catalog's file.
    PositionIndex Positions;
    MemberTables Members;
    // The disks the last disk search read and the stat of its archives
    // (SearchDisks clears it as the search begins); not in the catalog file.
    SearchedVolumes Volumes;
};

// The seams; all must be set before the engine runs. A front end (main.cpp,
// the command line, a test) wires them in one statement:
//   p.services = {.frontend = ..., .boxes = ..., .ending = ..., .events = ...,
//                 .pointer = ..., .bvapi = ...};
struct ProgramServices {
    Frontend* frontend = nullptr;
    platform::MessageBoxes* boxes = nullptr;
    platform::Ending* ending = nullptr;
    platform::EventPump* events = nullptr;
    platform::Pointer* pointer = nullptr;
    // The bound library; every array call of the engine goes through it.
    const BvApi* bvapi = nullptr;
};

struct Program {
    ProgramValues values;
    Settings settings;
    DialogState dialogs;
    ActiveCatalog catalog;
    ProgramServices services;
};
