// A library of many catalogs for the benchmarks of Find in Library, made
// once in the temporary folder and kept for later runs:
// ARKLIST_BENCH_MEMBERS members (1,000,000 when unset) in
// ARKLIST_BENCH_CATALOGS catalogs (10), each a catalog of made_catalog.h
// added under its own path.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "arklist/library/library.h"
#include "bench/made_catalog.h"

namespace bench {

inline int64_t EnvNumber(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

inline const std::string& MadeLibrary() {
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const int64_t members = EnvNumber("ARKLIST_BENCH_MEMBERS", 1000000);
        const int64_t catalogs = EnvNumber("ARKLIST_BENCH_CATALOGS", 10);
        const fs::path dir =
            fs::temp_directory_path() /
            ("arklist-library-find-" + std::to_string(members) + "-" + std::to_string(catalogs));
        const std::string library = (dir / "library.sqlite").string();
        if (fs::exists(library)) return library;
        fs::create_directories(dir);
        const std::string one = MadeCatalog(members / catalogs);
        const std::string making = library + ".making";
        fs::remove(making);
        for (int64_t c = 0; c < catalogs; ++c) {
            const fs::path catalog = dir / ("DISK" + std::to_string(c) + ".ARK");
            fs::copy_file(one, catalog, fs::copy_options::overwrite_existing);
            AddToLibrary(making, catalog.string(), nullptr, platform::CodePage{});
        }
        fs::rename(making, library);
        return library;
    }();
    return path;
}

}  // namespace bench
