// The memory block array with records of the catalog's shape: 38 bytes, a
// 12-byte element name and a 12-byte archive name compared without case.
//
//   bench/mba_bench --benchmark_filter=Insert
#include <benchmark/benchmark.h>

#include <algorithm>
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

void Insert(benchmark::State& state, bool random) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Rec> ascending = AscendingRecords(n);
    const std::vector<Rec> records = random ? Shuffled(ascending) : ascending;
    for (auto _ : state) {
        MBAControl c = CatalogControl(2);
        Fill(c, records);
        benchmark::DoNotOptimize(c.count);
        state.PauseTiming();
        MEMORYBLOCKFREE(&c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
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

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(32768)->Arg(100000); }

BENCHMARK(BM_InsertRandom)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAscending)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get)->Apply(Sizes);
BENCHMARK(BM_Search)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
