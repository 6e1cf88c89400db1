// Adding a catalog to the SQLite library as the window does after a search
// (with its disk and the stat of every archive) against the SQLite export of
// the same catalog, each into a new file, in one run. The catalog and the
// tree it was searched from come from bench/library_add_bench.sh:
//
//   export ARKLIST_BENCH_CATALOG=/tmp/arklist-library-bench/1m.ARK
//   export ARKLIST_BENCH_TREE=/tmp/arklist-library-bench/tree-1m
//   build/bench/library_bench
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "arklist/catalog_export/catalog_export.h"
#include "arklist/engine/search/searched_volumes.h"
#include "arklist/library/library.h"

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

const std::string kOut = fs::temp_directory_path() / "arklist-library-bench.sqlite";

// The disks and archives' stat a search of the tree would have recorded.
SearchedVolumes TreeVolumes(const std::string& tree) {
    SearchedVolumes v;
    v.EnterRoot(tree + "/", 1);
    for (const auto& e : fs::recursive_directory_iterator(tree)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!e.is_regular_file() || ext != ".zip") continue;
        const std::string dir = e.path().parent_path().string() + "/";
        v.ArchiveMet(dir, e.path().filename().string());
        v.ArchiveRead(dir, e.path().filename().string());
    }
    return v;
}

void BM_ExportSqlite(benchmark::State& state) {
    const std::string catalog = Env("ARKLIST_BENCH_CATALOG");
    if (catalog.empty()) return state.SkipWithError("ARKLIST_BENCH_CATALOG is not set");
    for (auto _ : state) {
        fs::remove(kOut);
        CatalogExport run({.format = ExportFormat::Sqlite, .target = kOut});
        run.Add(catalog, platform::CodePage{});
        run.Finish();
    }
}

void BM_LibraryAddWithDisks(benchmark::State& state) {
    const std::string catalog = Env("ARKLIST_BENCH_CATALOG");
    if (catalog.empty()) return state.SkipWithError("ARKLIST_BENCH_CATALOG is not set");
    const SearchedVolumes volumes = TreeVolumes(Env("ARKLIST_BENCH_TREE"));
    for (auto _ : state) {
        fs::remove(kOut);
        AddToLibrary(kOut, catalog, &volumes, platform::CodePage{});
    }
}

}  // namespace

BENCHMARK(BM_ExportSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryAddWithDisks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
