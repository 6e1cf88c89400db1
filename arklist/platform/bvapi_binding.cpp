/*
 * Opens the library at run time and fills a BvApi with the addresses of its exports. The loaders
 * differ only in the path they choose and all end in LoadBvApiFrom, which walks the export table
 * and stores each symbol through its entry's assign function. Binding is all or nothing: the
 * caller's table gets its pointers only after every lookup has succeeded. UnloadBvApi then ends
 * the binding.
 */
#include "arklist/platform/bvapi_binding.h"

#include <dlfcn.h>

#include <type_traits>

#include "win16/program_layout.h"

namespace {

// Binding one export: the symbol's address converted to the member's type.
template <auto Member>
void Assign(BvApi& api, void* symbol) {
    using Slot = std::remove_reference_t<decltype(api.*Member)>;
    // C++ leaves this conversion from an object pointer to a function pointer to the platform;
    // POSIX systems support it for dlsym.
    api.*Member = reinterpret_cast<Slot>(symbol);
}

// The members have different function types; a plain function pointer per entry lets them share
// one table.
struct Export {
    const char* name;
    void (*assign)(BvApi&, void*);
};

// The export table as the program binds it: one line per export.
constexpr Export kExports[] = {
    {"WEP", &Assign<&BvApi::WEP>},
    {"MEMORYBLOCKINIT", &Assign<&BvApi::MEMORYBLOCKINIT>},
    {"MEMORYBLOCKFREE", &Assign<&BvApi::MEMORYBLOCKFREE>},
    {"MEMORYBLOCKINSERT", &Assign<&BvApi::MEMORYBLOCKINSERT>},
    {"MEMORYBLOCKGET", &Assign<&BvApi::MEMORYBLOCKGET>},
    {"MEMORYBLOCKPUT", &Assign<&BvApi::MEMORYBLOCKPUT>},
    {"MEMORYBLOCKSEARCH", &Assign<&BvApi::MEMORYBLOCKSEARCH>},
    {"MEMORYBLOCKSORT", &Assign<&BvApi::MEMORYBLOCKSORT>},
    {"MEMORYBLOCKSORTEX", &Assign<&BvApi::MEMORYBLOCKSORTEX>},
    {"BVSINITOFN", &Assign<&BvApi::BVSINITOFN>},
    {"BVSGETOPENFILENAME", &Assign<&BvApi::BVSGETOPENFILENAME>},
    {"BVSGETSAVEFILENAME", &Assign<&BvApi::BVSGETSAVEFILENAME>},
    {"BVSCOMMDLGEXTENDEDERROR", &Assign<&BvApi::BVSCOMMDLGEXTENDEDERROR>},
    {"BVSINITCFLF", &Assign<&BvApi::BVSINITCFLF>},
    {"BVSCHOOSEFONT", &Assign<&BvApi::BVSCHOOSEFONT>},
    {"BVSINITPD", &Assign<&BvApi::BVSINITPD>},
    {"BVSPRINTDLG", &Assign<&BvApi::BVSPRINTDLG>},
};

// The result always holds a slash, because dlopen searches its library paths for a bare name. An
// empty folder gives "./libbvapi.so"; "/a" and "/a/" both give "/a/libbvapi.so".
std::string LibraryPath(const std::string& programDir) {
    std::string path = programDir.empty() ? std::string("./") : programDir;
    if (path.back() != '/') path += '/';
    return path + BVAPI_LIBRARY_NAME;
}

}  // namespace

bool LoadBvApi(const std::string& programDir, BvApi& api, std::string& error) {
    return LoadBvApiFrom(LibraryPath(programDir), api, error);
}

std::string ProgramBvApiLibrary() {
    const win16::ProgramLayout layout = win16::CurrentLayout();
    return layout.kind == win16::LayoutKind::Installed ? BVAPI_SONAME
                                                       : LibraryPath(layout.programDir);
}

bool LoadProgramBvApi(BvApi& api, std::string& error) {
    return LoadBvApiFrom(ProgramBvApiLibrary(), api, error);
}

bool LoadBvApiFrom(const std::string& path, BvApi& api, std::string& error) {
    api = BvApi{};
    // RTLD_NOW: an unresolved dependency shows now, not at the first call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        error = "Cannot load the library " + path + (why ? std::string(": ") + why : "");
        return false;
    }
    // Filled apart from `api`, so a missing export halfway leaves the caller's table empty.
    BvApi bound;
    bound.library = library;
    for (const Export& e : kExports) {
        dlerror();
        void* symbol = dlsym(library, e.name);
        if (symbol == nullptr) {
            error = "The library " + path + " has no export " + e.name;
            dlclose(library);
            return false;
        }
        e.assign(bound, symbol);
    }
    api = bound;
    return true;
}

void UnloadBvApi(BvApi& api) {
    if (api.library == nullptr) return;
    // WEP is code of the library, so it has to run before dlclose may unmap it.
    if (api.WEP != nullptr) api.WEP(0);
    dlclose(api.library);
    api = BvApi{};
}
