// Loadable modules (printer drivers): shared objects in the module
// directory (the Windows directory in a program folder, the installed module
// folder when installed: see program_layout.h), loaded by their exact file
// name and bound by export name.
#pragma once

#include "win16/win16.h"

using FARPROC = void (*)();

// Results of LoadLibrary below 32: why the load failed.
constexpr HINSTANCE LOAD_FILE_NOT_FOUND = 2;
constexpr HINSTANCE LOAD_OUT_OF_MEMORY = 8;
constexpr HINSTANCE LOAD_INVALID_FORMAT = 11;

extern "C" {
// Loads `fileName` (a plain file name, matched exactly, case included) from
// the module directory. A name with a directory part is never looked up
// elsewhere: it answers LOAD_FILE_NOT_FOUND. Returns the module's handle
// (32 or more), the same one again for a module already loaded (counted);
// below 32 on failure.
HINSTANCE LoadLibrary(const char* fileName);
// The address of the export `name` of `module`; nullptr when it has none or
// the handle names no module.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Releases one load; the module is unloaded with its last one.
void FreeLibrary(HMODULE module);
}

namespace win16_testing {
// Modules loaded and not yet freed.
unsigned LoadedModules();
}  // namespace win16_testing
