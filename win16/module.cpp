#include "win16/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "win16/program_layout.h"

namespace {

struct Module {
    void* library = nullptr;  // nullptr: the handle is free
    unsigned loads = 0;
};

// Handles start at 32 so that every one reads as a successful load.
constexpr HINSTANCE kFirstHandle = 32;

std::vector<Module>& Modules() {
    static std::vector<Module> modules;
    return modules;
}

Module* Find(HMODULE handle) {
    auto& modules = Modules();
    if (handle < kFirstHandle || size_t{handle} - kFirstHandle >= modules.size()) return nullptr;
    Module& m = modules[handle - kFirstHandle];
    return m.library != nullptr ? &m : nullptr;
}

// Only a plain name in the module directory is loaded: a driver name comes
// from the settings a user may edit, and must not reach another directory.
bool PlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

extern "C" HINSTANCE LoadLibrary(const char* fileName) {
    if (fileName == nullptr || !PlainFileName(fileName)) return LOAD_FILE_NOT_FOUND;
    const std::string path = win16::ModuleDirectory() + fileName;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return access(path.c_str(), F_OK) == 0 ? LOAD_INVALID_FORMAT : LOAD_FILE_NOT_FOUND;
    }
    auto& modules = Modules();
    for (size_t i = 0; i < modules.size(); ++i) {
        if (modules[i].library == library) {
            // dlopen counted this load too; one dlclose per module is enough.
            dlclose(library);
            ++modules[i].loads;
            return static_cast<HINSTANCE>(kFirstHandle + i);
        }
    }
    size_t slot = 0;
    while (slot < modules.size() && modules[slot].library != nullptr) ++slot;
    if (kFirstHandle + slot > 0xFFFF) {
        dlclose(library);
        return LOAD_OUT_OF_MEMORY;
    }
    if (slot == modules.size()) modules.emplace_back();
    modules[slot] = Module{library, 1};
    return static_cast<HINSTANCE>(kFirstHandle + slot);
}

extern "C" FARPROC GetProcAddress(HMODULE module, const char* name) {
    Module* m = Find(module);
    if (m == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(m->library, name));
}

extern "C" void FreeLibrary(HMODULE module) {
    Module* m = Find(module);
    if (m == nullptr) return;
    if (--m->loads == 0) {
        dlclose(m->library);
        *m = Module{};
    }
}

namespace win16_testing {

unsigned LoadedModules() {
    unsigned n = 0;
    for (const Module& m : Modules()) n += m.library != nullptr ? 1 : 0;
    return n;
}

}  // namespace win16_testing
