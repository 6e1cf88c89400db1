// Reading every member of a catalog file (ForEachCatalogMember), warm, at
// 100,000 and 1,000,000 members: a catalog of archives of 100 members each,
// names with folders and the extra fields real tools write, made once in
// the temporary folder. ARKLIST_BENCH_CATALOG=FILE.ARK reads that file
// instead (as `Given`), for instance the scale benchmark's catalog.
//
//   bench/catalog_members_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "arklist/engine/catalog_members.h"
#include "arklist/engine/zip_format.h"

namespace {

std::string MadeCatalog(int64_t members) {
    static std::map<int64_t, std::string> made;
    std::string& path = made[members];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("arklist-members-bench-" + std::to_string(members) + ".ARK"))
               .string();
    std::string out;
    AppendPathRecord(out, SIG_STARTDIR, "/data/", "");
    // An extended-time field and a Unix owner field, as Info-ZIP writes them.
    const std::string extra(
        "UT\x05\x00\x03\x12\x34\x56\x78ux\x0b\x00\x01\x04\xe8\x03\x00\x00\x04"
        "\xe8\x03\x00\x00",
        24);
    for (int64_t m = 0; m < members; ++m) {
        if (m % 100 == 0) {
            AppendPathRecord(out, SIG_ARCHIVE, "/data/DIR" + std::to_string(m / 1000) + "/",
                             "ARC" + std::to_string(m / 100) + ".ZIP");
        }
        const std::string name = "folder/sub/FILE" + std::to_string(m) + ".TXT";
        ByteWriter w(out);
        w.u32(SIG_CENTRAL);
        for (uint16_t v : {0x031E, 20, 0, 8, 0x6000, 0x1E21}) w.u16(v);
        for (uint32_t v : {0x12345678u, 1000u, 3000u}) w.u32(v);
        for (uint16_t v :
             {uint16_t(name.size()), uint16_t(extra.size()), uint16_t(0), uint16_t(0), uint16_t(0)})
            w.u16(v);
        w.u32(0);
        w.u32(0);
        w.bytes(name);
        w.bytes(extra);
    }
    AppendEndRecord(out);
    std::ofstream(path, std::ios::binary) << out;
    return path;
}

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

void Made(benchmark::State& state) { Read(state, MadeCatalog(state.range(0))); }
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
