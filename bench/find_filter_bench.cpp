// The Find window's filter over made-up catalogs of 1,000,000 and
// 10,000,000 members: building the member index, a keystroke of plain text
// (one to six characters of a frequent and of a rare word), wildcards,
// regular expressions, and sorting the table by a column. The second
// argument of the build and of the filters is the number of threads; the
// memory the index takes shows as counters of the build.
//
//   bench/find_filter_bench --benchmark_filter=Keystroke/1000000
//   bench/find_filter_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "arklist/engine/find/filter_run.h"
#include "arklist/engine/find/member_sort.h"
#include "arklist/engine/find/synthetic_members.h"

namespace {

constexpr int64_t MILLION = 1000000;

const MemberIndex& Catalog(int64_t members) {
    static std::map<int64_t, std::unique_ptr<MemberIndex>> made;
    auto& slot = made[members];
    if (!slot) slot = std::make_unique<MemberIndex>(synthetic::Catalog(size_t(members)));
    return *slot;
}

void IndexBuild(benchmark::State& state) {
    const MemberIndex& source = Catalog(state.range(0));
    size_t nameBytes = 0;
    for (uint32_t m = 0; m < source.Size(); ++m) nameBytes += source.Name(m).size();
    for (auto _ : state) {
        MemberIndexBuilder b;
        b.Reserve(source.Size(), nameBytes);
        for (uint32_t a = 0; a < source.ArchiveCount(); ++a) b.AddArchive(source.ArchivePath(a));
        for (uint32_t m = 0; m < source.Size(); ++m) {
            b.AddMember(source.ArchiveOf(m), source.Name(m), source.SizeOf(m), source.StampOf(m),
                        source.Encrypted(m));
        }
        MemberIndex built = b.Build(unsigned(state.range(1)));
        benchmark::DoNotOptimize(built.Size());
    }
    const double n = double(source.Size());
    state.counters["bytes_per_member_beside_names"] =
        double(source.MemoryBytes() - source.NameBytes()) / n;
    state.counters["name_bytes_per_member"] = double(source.NameBytes()) / n;
    state.counters["total_MB"] = double(source.MemoryBytes()) / 1e6;
}

void Run(benchmark::State& state, const MemberFilter& filter) {
    const MemberIndex& index = Catalog(state.range(0));
    const MemberMatcher matcher(filter);
    if (!matcher.Ok()) {
        state.SkipWithError(matcher.Error().message.c_str());
        return;
    }
    FilterRunOptions options;
    options.threads = unsigned(state.range(1));
    size_t found = 0;
    for (auto _ : state) {
        FilterResult r = RunFilter(index, matcher, options);
        found = r.members.size();
        benchmark::DoNotOptimize(r.members.data());
    }
    state.counters["matches"] = double(found);
}

// Typing "photos" (in nearly every tenth name) or "zebra7" (in none past
// its second letter), one to six characters typed.
void Keystroke(benchmark::State& state, const char* word) {
    MemberFilter f;
    f.pattern = std::string(word).substr(0, size_t(state.range(2)));
    state.SetLabel(f.pattern);
    Run(state, f);
}

void Pattern(benchmark::State& state, PatternKind kind, const char* pattern) {
    MemberFilter f;
    f.kind = kind;
    f.pattern = pattern;
    Run(state, f);
}

// Sorting every member of the catalog, from index order each time, as a
// click on a column's header does.
template <class Sort>
void SortAll(benchmark::State& state, Sort sort) {
    const MemberIndex& index = Catalog(state.range(0));
    std::vector<uint32_t> members(index.Size());
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t m = 0; m < members.size(); ++m) members[m] = m;
        state.ResumeTiming();
        sort(index, members);
        benchmark::DoNotOptimize(members.data());
    }
}

void SortBySize(const MemberIndex& index, std::vector<uint32_t>& members) {
    SortMembersByNumber(
        members, [&](uint32_t m) { return index.SizeOf(m); }, SortDirection::DESCENDING);
}

void SortByName(const MemberIndex& index, std::vector<uint32_t>& members) {
    SortMembersByText(
        members, [&](uint32_t m) { return index.FoldedName(m); }, SortDirection::ASCENDING);
}

void SortByArchive(const MemberIndex& index, std::vector<uint32_t>& members) {
    SortMembersByText(
        members, [&](uint32_t m) { return index.FoldedArchivePath(index.ArchiveOf(m)); },
        SortDirection::ASCENDING);
}

void KeystrokeArgs(benchmark::internal::Benchmark* b) {
    for (int64_t n : {MILLION, 10 * MILLION}) {
        for (int64_t threads : {1, 2}) {
            for (int64_t typed = 1; typed <= 6; ++typed) b->Args({n, threads, typed});
        }
    }
}

void PatternArgs(benchmark::internal::Benchmark* b) {
    for (int64_t n : {MILLION, 10 * MILLION}) {
        for (int64_t threads : {1, 2}) b->Args({n, threads});
    }
}

BENCHMARK(IndexBuild)
    ->ArgsProduct({{MILLION, 10 * MILLION}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Keystroke, frequent, "photos")
    ->Apply(KeystrokeArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Keystroke, rare, "zebra7")
    ->Apply(KeystrokeArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// A filter's result (the tenth of the members that hold "photo") put in the
// order of a column sorted before, by the members' positions in it.
void ResultInSortedOrder(benchmark::State& state) {
    const MemberIndex& index = Catalog(state.range(0));
    std::vector<uint32_t> all(index.Size());
    for (uint32_t m = 0; m < all.size(); ++m) all[m] = m;
    SortByName(index, all);
    const std::vector<uint32_t> position = PositionsOf(all, index.Size());
    MemberFilter f;
    f.pattern = "photo";
    const std::vector<uint32_t> found = RunFilter(index, MemberMatcher(f)).members;
    std::vector<uint32_t> members;
    for (auto _ : state) {
        members = found;
        SortMembersByNumber(
            members, [&](uint32_t m) { return position[m]; }, SortDirection::ASCENDING);
        benchmark::DoNotOptimize(members.data());
    }
    state.counters["members"] = double(found.size());
}

BENCHMARK(ResultInSortedOrder)->Arg(MILLION)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortAll, size, SortBySize)->Arg(MILLION)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortAll, name, SortByName)->Arg(MILLION)->Unit(benchmark::kMillisecond);
// The archives ranked once, the members sorted by their archive's rank.
void SortByArchiveRank(const MemberIndex& index, std::vector<uint32_t>& members) {
    const std::vector<uint32_t> rank =
        TextRanks(index.ArchiveCount(), [&](uint32_t a) { return index.FoldedArchivePath(a); });
    SortMembersByNumber(
        members, [&](uint32_t m) { return rank[index.ArchiveOf(m)]; }, SortDirection::ASCENDING);
}

BENCHMARK_CAPTURE(SortAll, archive_by_rank, SortByArchiveRank)
    ->Arg(MILLION)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortAll, archive, SortByArchive)->Arg(MILLION)->Unit(benchmark::kMillisecond);

const struct {
    const char* name;
    PatternKind kind;
    const char* pattern;
} PATTERNS[] = {
    {"glob_extension", PatternKind::WILDCARDS, "*.jpg"},
    {"glob_folders", PatternKind::WILDCARDS, "photos/*/img_*[0-9].jpg"},
    {"glob_no_literal", PatternKind::WILDCARDS, "?*[!a-z]"},
    {"regex_extensions", PatternKind::REGEX, "\\.(jpe?g|png)$"},
    {"regex_anchored", PatternKind::REGEX, "^src/.*\\.(c|h|cpp)$"},
    {"regex_no_literal", PatternKind::REGEX, "[0-9]{5}\\.[a-z]+$"},
    {"regex_frequent_letter", PatternKind::REGEX, "o.*o.*o"},
};

const bool PATTERNS_REGISTERED = [] {
    for (const auto& p : PATTERNS) {
        benchmark::RegisterBenchmark(
            (std::string("Pattern/") + p.name).c_str(),
            [&p](benchmark::State& state) { Pattern(state, p.kind, p.pattern); })
            ->Apply(PatternArgs)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
