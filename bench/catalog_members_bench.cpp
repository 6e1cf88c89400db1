// Reading every member of a catalog file (ForEachCatalogMember), warm, at
// 100,000 and 1,000,000 members: a catalog of archives of 100 members each,
// names with folders and the extra fields real tools write, made once in
// the temporary folder. ARKLIST_BENCH_CATALOG=FILE.ARK reads that file
// instead (as `Given`), for instance the scale benchmark's catalog.
//
//   bench/catalog_members_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "arklist/engine/catalog/catalog_members.h"
#include "bench/made_catalog.h"

namespace {

void Read(benchmark::State& state, const std::string& path) {
    uint64_t members = 0, bytes = 0;
    for (auto _ : state) {
        members = 0;
        bytes = 0;
        ForEachCatalogMemberOf(path, [&](const CatalogMember& m) {
            ++members;
            bytes += m.storedName.size() + m.extraFields.sizes.uncompressed + m.header.crc32;
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["members"] = static_cast<double>(members);
    state.SetItemsProcessed(static_cast<int64_t>(members) * state.iterations());
}

void Made(benchmark::State& state) { Read(state, bench::MadeCatalog(state.range(0))); }
BENCHMARK(Made)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void Given(benchmark::State& state) {
    const char* path = std::getenv("ARKLIST_BENCH_CATALOG");
    if (path == nullptr) {
        state.SkipWithError("ARKLIST_BENCH_CATALOG names no catalog");
        return;
    }
    Read(state, path);
}
BENCHMARK(Given)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
