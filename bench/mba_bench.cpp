// The memory block array with records of the catalog's shape: 38 bytes, a
// 12-byte element name and a 12-byte archive name compared without case.
//
//   bench/mba_bench --benchmark_filter=Insert
//   bench/mba_bench --benchmark_filter=CatalogOrder
//
// The CatalogOrder cases fill a store as the catalog does, under each of its
// five sort options (0 as found .. 4 size), once inserting record by record
// and once appending and sorting once (MEMORYBLOCKSORT). Inserting one by
// one grows with the square of the count: at 1,000,000 records it is left
// out (minutes per run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bvapi/bvapi.h"

namespace {

constexpr uint16_t kRecordSize = 38;
constexpr uint16_t kNoCase = MBA_KEY_TEXT | MBA_KEY_NOCASE;

using Rec = std::vector<uint8_t>;

// `count` distinct records in ascending key order: names like "F0012345.TXT"
// in mixed case, archive names from a small set, as a disk search yields.
std::vector<Rec> AscendingRecords(std::size_t count) {
    std::vector<Rec> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Rec r(kRecordSize, 0);
        char name[32];
        std::snprintf(name, sizeof name, "%c%07zu.TXT", i % 2 ? 'f' : 'F', i);
        char zip[32];
        std::snprintf(zip, sizeof zip, "ARC%05zu.ZIP", i % 977);
        std::memcpy(r.data(), name, 12);
        std::memcpy(r.data() + 12, zip, 12);
        std::memcpy(r.data() + 24, &i, 4);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Rec> Shuffled(std::vector<Rec> records) {
    std::mt19937 rng(2024);
    std::shuffle(records.begin(), records.end(), rng);
    return records;
}

MBAControl CatalogControl(uint16_t keys) {
    MBAControl c{};
    c.recordSize = kRecordSize;
    c.flags = MBA_SORTED;
    c.keyCount = keys;
    c.keys[0] = MBAKey{kNoCase, 0, 12};
    c.keys[1] = MBAKey{kNoCase, 12, 12};
    return c;
}

void Fill(MBAControl& c, const std::vector<Rec>& records) {
    if (MEMORYBLOCKINIT(&c) == 0) std::abort();
    for (const Rec& r : records)
        if (MEMORYBLOCKINSERT(&c, r.data()) != MBA_OK) std::abort();
}

// Times `fill` on an array made from `control` in every run, for `n`
// records a run; freeing the array is not timed.
template <class FillArray>
void TimeFills(benchmark::State& state, const MBAControl& control, std::size_t n, FillArray fill) {
    for (auto _ : state) {
        MBAControl c = control;
        fill(c);
        benchmark::DoNotOptimize(c.count);
        state.PauseTiming();
        MEMORYBLOCKFREE(&c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void Insert(benchmark::State& state, bool random) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Rec> ascending = AscendingRecords(n);
    const std::vector<Rec> records = random ? Shuffled(ascending) : ascending;
    TimeFills(state, CatalogControl(2), n, [&](MBAControl& c) { Fill(c, records); });
}

void BM_InsertRandom(benchmark::State& state) { Insert(state, true); }
void BM_InsertAscending(benchmark::State& state) { Insert(state, false); }

void BM_Get(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    MBAControl c = CatalogControl(2);
    Fill(c, AscendingRecords(n));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> pick(1, static_cast<int32_t>(n));
    uint8_t dest[kRecordSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(MEMORYBLOCKGET(&c, dest, pick(rng)));
        benchmark::ClobberMemory();
    }
    MEMORYBLOCKFREE(&c);
    state.SetItemsProcessed(state.iterations());
}

// Search on the element name alone: the key buffer is compared with every
// sort key from its first byte, so a one-key array is the meaningful case.
void BM_Search(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Rec> records = AscendingRecords(n);
    MBAControl c = CatalogControl(1);
    Fill(c, Shuffled(records));
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    uint8_t dest[kRecordSize];
    for (auto _ : state) {
        const Rec& want = records[pick(rng)];
        const int32_t found = MEMORYBLOCKSEARCH(&c, dest, want.data());
        if (found < 1) state.SkipWithError("a stored key was not found");
        benchmark::DoNotOptimize(found);
    }
    MEMORYBLOCKFREE(&c);
    state.SetItemsProcessed(state.iterations());
}

// Records as a disk search yields them, in the order it finds them: names
// from a small stock in mixed case (many repeat), a few hundred archives,
// dates of 1990..2020 and sizes up to a megabyte.
std::vector<Rec> FoundRecords(std::size_t count) {
    static const char* const kStems[] = {"readme", "setup",  "install", "main",  "util",  "data",
                                         "index",  "config", "help",    "notes", "image", "test"};
    static const char* const kExts[] = {"TXT", "EXE", "DOC", "DAT", "BMP", "INI", "C", "H"};
    std::mt19937 rng(1234);
    std::vector<Rec> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Rec r(kRecordSize, ' ');
        char name[32];
        const int n = std::snprintf(name, sizeof name, "%s%u.%s", kStems[rng() % 12],
                                    unsigned(rng() % 1000), kExts[rng() % 8]);
        if (rng() % 3 == 0)
            for (int j = 0; j < n; ++j) name[j] = static_cast<char>(std::toupper(name[j]));
        std::memcpy(r.data(), name, std::min(n, 12));
        char zip[32];
        std::snprintf(zip, sizeof zip, "ARC%05zu.ZIP", i / 100);
        std::memcpy(r.data() + 12, zip, 12);
        const auto date = static_cast<uint16_t>((10 + rng() % 31) << 9 | (1 + rng() % 12) << 5 |
                                                (1 + rng() % 28));
        const auto length = static_cast<int32_t>(rng() % 1000000);
        std::memcpy(r.data() + 24, &date, 2);
        std::memcpy(r.data() + 26, &length, 4);
        std::memcpy(r.data() + 30, &i, 4);
        out.push_back(std::move(r));
    }
    return out;
}

// The keys of the catalog's sort option, as its store sets them.
MBAControl OptionControl(int option) {
    const MBAKey name{kNoCase, 0, 12}, zip{kNoCase, 12, 12};
    MBAControl c{};
    c.recordSize = kRecordSize;
    c.flags = option == 0 ? 0 : MBA_SORTED;
    const MBAKey first[] = {{}, name, zip, {MBA_KEY_INT16, 24, 2}, {MBA_KEY_INT32, 26, 4}};
    if (option == 1 || option == 2) {
        c.keyCount = 2;
        c.keys[0] = first[option];
        c.keys[1] = option == 1 ? zip : name;
    } else if (option >= 3) {
        c.keyCount = 3;
        c.keys[0] = first[option];
        c.keys[1] = name;
        c.keys[2] = zip;
    }
    return c;
}

void CatalogOrder(benchmark::State& state, bool sortOnce) {
    const int option = static_cast<int>(state.range(0));
    const auto n = static_cast<std::size_t>(state.range(1));
    const std::vector<Rec> records = FoundRecords(n);
    TimeFills(state, OptionControl(option), n, [&](MBAControl& c) {
        if (MEMORYBLOCKINIT(&c) == 0) std::abort();
        const uint16_t flags = c.flags;
        if (sortOnce) c.flags &= ~MBA_SORTED;
        for (const Rec& r : records)
            if (MEMORYBLOCKINSERT(&c, r.data()) != MBA_OK) std::abort();
        c.flags = flags;
        if (sortOnce && MEMORYBLOCKSORT(&c, 1) != MBA_OK) std::abort();
    });
}

void BM_CatalogOrderOneByOne(benchmark::State& state) { CatalogOrder(state, false); }
void BM_CatalogOrderSortOnce(benchmark::State& state) { CatalogOrder(state, true); }

void OptionsAndSizes(benchmark::internal::Benchmark* b, bool withMillion) {
    b->ArgNames({"option", "records"});
    for (int option = 0; option <= 4; ++option)
        for (int n : {1000, 100000, 1000000})
            if (n < 1000000 || withMillion) b->Args({option, n});
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(32768)->Arg(100000); }

BENCHMARK(BM_InsertRandom)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAscending)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogOrderOneByOne)
    ->Apply([](benchmark::internal::Benchmark* b) { OptionsAndSizes(b, false); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogOrderSortOnce)
    ->Apply([](benchmark::internal::Benchmark* b) { OptionsAndSizes(b, true); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get)->Apply(Sizes);
BENCHMARK(BM_Search)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
