// Find in Library: every member of a library of many catalogs read into one
// member table (the window's "ready"), and the filter over it as the user
// types, on 4 threads, over the library of bench/made_library.h.
//
//   ARKLIST_BENCH_MEMBERS=10000000 ARKLIST_BENCH_CATALOGS=100 build/bench/library_find_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "arklist/engine/find/filter_run.h"
#include "arklist/export/search/database_search.h"
#include "arklist/library/library.h"
#include "arklist/library/library_members.h"
#include "bench/made_library.h"

namespace {

const std::string& Library() { return bench::MadeLibrary(); }

const LibraryMembers& Members() {
    static const auto members = std::make_unique<const LibraryMembers>(
        ReadLibraryMembers(Library(), platform::MountedVolumes(), {}, {}, 4));
    return *members;
}

void BM_LibraryReady(benchmark::State& state) {
    const std::string& library = Library();
    size_t members = 0, perMember = 0;
    for (auto _ : state) {
        const LibraryMembers read =
            ReadLibraryMembers(library, platform::MountedVolumes(), {}, {}, 4);
        members = read.table.Size();
        // What a member costs beside its names: the table and the archives'
        // catalog, disk and label.
        const size_t beside = read.table.MemoryBytes() - read.table.NameBytes() +
                              read.catalogOfArchive.capacity() * 4 + read.archiveOnline.capacity() +
                              read.labelOfArchive.capacity() * sizeof(std::string);
        perMember = members ? beside / members : 0;
    }
    state.counters["members"] = double(members);
    state.counters["bytes_per_member_beside_names"] = double(perMember);
}

// The floor of the read: every row of the library through the database
// search, kept nowhere.
void BM_LibraryRowsOnly(benchmark::State& state) {
    const std::string& library = Library();
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        SearchDatabase(library, MemberQuery{}, [&](const MemberRow&) { return ++rows, true; });
    }
    state.counters["members"] = double(rows);
}

void Run(benchmark::State& state, MemberFilter filter) {
    const LibraryMembers& lib = Members();
    const MemberMatcher matcher(filter);
    if (!matcher.Ok()) return state.SkipWithError(matcher.Error().message.c_str());
    FilterRunOptions options;
    options.threads = 4;
    size_t found = 0;
    for (auto _ : state) {
        FilterResult r = RunFilter(lib.table.Index(), matcher, options);
        found = r.members.size();
        benchmark::DoNotOptimize(r.members.data());
    }
    state.counters["matches"] = double(found);
    state.counters["members"] = double(lib.table.Size());
}

// Plain text of 3 and more characters: in every name ("TXT"), in one name
// of 90 ("E12"), and in few ("E12345").
void BM_LibraryKeystroke(benchmark::State& state, const char* text) {
    MemberFilter f;
    f.pattern = text;
    Run(state, f);
}

void BM_LibraryRegex(benchmark::State& state, const char* pattern) {
    MemberFilter f;
    f.pattern = pattern;
    f.kind = PatternKind::REGEX;
    Run(state, f);
}

}  // namespace

BENCHMARK(BM_LibraryRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryReady)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LibraryKeystroke, every, "TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryKeystroke, one_in_90, "E12")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryKeystroke, few, "E12345")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryRegex, digits, "FILE[0-9]+7\\.TXT$")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
