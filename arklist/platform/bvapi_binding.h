// The program's binding of libbvapi.so: the library is opened with dlopen
// (from the program's directory in a program folder, through the program's
// run path when installed) and every export is bound by its upper-case name
// with dlsym, so the program depends on the export names and nothing else
// (it never links the library).
//
// Usage:
//     BvApi api;
//     std::string error;
//     if (!LoadProgramBvApi(api, error)) { show `error`, end the program }
//     api.MEMORYBLOCKINIT(&control);
//     ...
//     UnloadBvApi(api);  // runs the library's WEP, then closes it
#pragma once

#include <string>

#include "bvapi/bvapi.h"
#include "bvapi/bvapi_dialogs.h"

// One typed function pointer per export, named after it. All are set by a
// successful LoadBvApi and all are nullptr otherwise.
struct BvApi {
    decltype(&::WEP) WEP = nullptr;
    decltype(&::MEMORYBLOCKINIT) MEMORYBLOCKINIT = nullptr;
    decltype(&::MEMORYBLOCKFREE) MEMORYBLOCKFREE = nullptr;
    decltype(&::MEMORYBLOCKINSERT) MEMORYBLOCKINSERT = nullptr;
    decltype(&::MEMORYBLOCKGET) MEMORYBLOCKGET = nullptr;
    decltype(&::MEMORYBLOCKPUT) MEMORYBLOCKPUT = nullptr;
    decltype(&::MEMORYBLOCKSEARCH) MEMORYBLOCKSEARCH = nullptr;
    decltype(&::MEMORYBLOCKSORT) MEMORYBLOCKSORT = nullptr;
    decltype(&::MEMORYBLOCKSORTEX) MEMORYBLOCKSORTEX = nullptr;
    decltype(&::BVSINITOFN) BVSINITOFN = nullptr;
    decltype(&::BVSGETOPENFILENAME) BVSGETOPENFILENAME = nullptr;
    decltype(&::BVSGETSAVEFILENAME) BVSGETSAVEFILENAME = nullptr;
    decltype(&::BVSCOMMDLGEXTENDEDERROR) BVSCOMMDLGEXTENDEDERROR = nullptr;
    decltype(&::BVSINITCFLF) BVSINITCFLF = nullptr;
    decltype(&::BVSCHOOSEFONT) BVSCHOOSEFONT = nullptr;
    decltype(&::BVSINITPD) BVSINITPD = nullptr;
    decltype(&::BVSPRINTDLG) BVSPRINTDLG = nullptr;

    // The dlopen handle; nullptr while the library is not loaded.
    void* library = nullptr;
};

// The library's file name in a program folder, looked for in the program's
// directory only.
inline constexpr const char* BVAPI_LIBRARY_NAME = "libbvapi.so";
// The library's soname: an installed program finds it through its run path.
inline constexpr const char* BVAPI_SONAME = "libbvapi.so.3";

// Opens `library` (a path; a plain file name is looked up by the dynamic
// linker, through the calling program's run path) and binds every export.
// On failure returns false, leaves `api` as a default BvApi (the library
// closed again) and puts into `error` one line naming what is missing: the
// library, or the export's name.
bool LoadBvApiFrom(const std::string& library, BvApi& api, std::string& error);

// LoadBvApiFrom(`programDir`/libbvapi.so), `programDir` with or without a
// trailing "/".
bool LoadBvApi(const std::string& programDir, BvApi& api, std::string& error);

// The library of this program's layout (see win16/program_layout.h):
// libbvapi.so in the program's directory in a program folder, BVAPI_SONAME
// through the run path when installed.
std::string ProgramBvApiLibrary();
// LoadBvApiFrom(ProgramBvApiLibrary()).
bool LoadProgramBvApi(BvApi& api, std::string& error);

// Calls the library's WEP and closes it; `api` is reset. Nothing happens
// when `api` is not loaded.
void UnloadBvApi(BvApi& api);
