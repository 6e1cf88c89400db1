// Showing a catalog's names again after the user chose another code page:
// 1,000,000 stored names (folder and file name, about 30 bytes each), read
// as the list and the pane read them (DisplayName). Each run decodes every
// name once, as a table or an export redecodes the whole catalog.
//
//   bench/code_page_bench --benchmark_filter=Redecode
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arklist/engine/shown/display_text.h"

namespace {

constexpr size_t kNames = 1000000;

// Names whose every other one holds `word` (bytes in some code page) and
// the rest ASCII, as an archive of one country's files would.
std::vector<std::string> Names(const std::string& word) {
    std::vector<std::string> names;
    names.reserve(kNames);
    for (size_t i = 0; i < kNames; ++i) {
        char ascii[40];
        std::snprintf(ascii, sizeof ascii, "DOCS%04zu/REPORT%06zu.TXT", i % 977, i);
        names.push_back(i % 2 ? std::string(ascii) : "DOCS/" + word + std::to_string(i) + ".txt");
    }
    return names;
}

void Redecode(benchmark::State& state, int page, const std::string& word) {
    const std::vector<std::string> names = Names(word);
    const platform::CodePage cp = platform::CodePage::FromNumber(page).value();
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            const std::string shown = DisplayName(name, cp);
            bytes += shown.size();
            benchmark::DoNotOptimize(shown.data());
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}

// 日本語ファイル, 简体中文, 한국어, Привет, Größe in their code pages.
void BM_Redecode932(benchmark::State& s) {
    Redecode(s, 932, "\x93\xFA\x96\x7B\x8C\xEA\x83\x74\x83\x40\x83\x43\x83\x8B");
}
void BM_Redecode936(benchmark::State& s) { Redecode(s, 936, "\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4"); }
void BM_Redecode949(benchmark::State& s) { Redecode(s, 949, "\xC7\xD1\xB1\xB9\xBE\xEE"); }
void BM_Redecode866(benchmark::State& s) { Redecode(s, 866, "\x8F\xE0\xA8\xA2\xA5\xE2"); }
void BM_Redecode437(benchmark::State& s) {
    Redecode(s, 437,
             "Gr\x94\xE1"
             "e");
}
void BM_RedecodeAscii(benchmark::State& s) { Redecode(s, 932, "PLAIN"); }

BENCHMARK(BM_Redecode932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redecode936)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redecode949)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redecode866)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redecode437)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedecodeAscii)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
