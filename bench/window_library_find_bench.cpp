// Find in Library through the real Find window, offscreen: ready (the
// button pressed until the table shows every member of the library) and a
// keystroke (the filter field's text changed until the table shows the
// filter's result), over the library of bench/made_library.h.
//
//   ARKLIST_BENCH_MEMBERS=10000000 ARKLIST_BENCH_CATALOGS=100 build/bench/window_library_find_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <string>

#include "arklist/engine/find/filter_worker.h"
#include "arklist/library/library_members.h"
#include "arklist/platform/services.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/find_window.h"
#include "bench/find_window_services.h"
#include "bench/made_library.h"
#include "offscreen_application.h"

namespace {

using bench::NoBoxes;
using bench::NoUrls;

void Load(window::FindWindow& find) {
    const std::string library = bench::MadeLibrary();
    find.LoadLibrary([library](const LibraryMembersProgress& progress, std::stop_token stop) {
        return ReadLibraryMembers(library, platform::MountedVolumes(), progress, stop,
                                  FilterWorker::DefaultThreads());
    });
    find.WaitForFilter();
}

struct Find {
    NoBoxes boxes;
    NoUrls urls;
    window::FindWindow window{boxes, urls};
};

void BM_WindowLibraryReady(benchmark::State& state) {
    bench::OffscreenApplication("window_library_find_bench");
    bench::MadeLibrary();
    Find find;
    find.window.show();
    size_t rows = 0;
    for (auto _ : state) {
        Load(find.window);
        rows = find.window.model->ShownCount();
    }
    state.counters["members"] = double(rows);
}

// The keystroke that turns `before` into `after`, the user's last one.
void Keystroke(benchmark::State& state, int kind, const char* before, const char* after) {
    bench::OffscreenApplication("window_library_find_bench");
    Find find;
    find.window.show();
    Load(find.window);
    find.window.cboPatternKind->setCurrentIndex(kind);
    find.window.WaitForFilter();
    size_t rows = 0;
    for (auto _ : state) {
        find.window.txtFilter->setText(after);
        find.window.WaitForFilter();
        rows = find.window.model->ShownCount();
        state.PauseTiming();
        find.window.txtFilter->setText(before);
        find.window.WaitForFilter();
        state.ResumeTiming();
    }
    state.counters["matches"] = double(rows);
}

}  // namespace

BENCHMARK(BM_WindowLibraryReady)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Keystroke, every, 0, "TX", "TXT")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Keystroke, one_in_90, 0, "E1", "E12")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(Keystroke, few, 0, "E1234", "E12345")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(Keystroke, regex, 2, "FILE[0-9]+7", "FILE[0-9]+7\\.TXT$")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_MAIN();
