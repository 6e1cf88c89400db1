// The Find window over a catalog file of 100,000 and 1,000,000 members, on
// the real widgets (offscreen): the table ready (the catalog file read into
// the member table, the table given to the window, the first filter back
// and the model showing every member), and a keystroke answered through the
// window (the filter text set, the worker's answer shown by the model) for
// plain text, wildcards and a regular expression. ARKLIST_BENCH_CATALOG=
// FILE.ARK makes the table of that file instead (as `GivenReady`).
//
//   bench/window_find_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdlib>
#include <memory>
#include <string>

#include "arklist/engine/find/filter_worker.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/platform/error_path.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/find_window.h"
#include "bench/find_window_services.h"
#include "bench/made_catalog.h"
#include "offscreen_application.h"

namespace {

using bench::NoBoxes;
using bench::NoUrls;

void Offscreen() { bench::OffscreenApplication("window_find_bench"); }

std::shared_ptr<const MemberTable> ReadTable(const std::string& path) {
    platform::ErrorPath errors;
    errors.ask = [](const platform::RuntimeError&) -> int16_t { return 3; };  // raise it
    MemberTableReading how;
    how.threads = FilterWorker::DefaultThreads();
    return std::make_shared<const MemberTable>(ReadMemberTableOf(path, how, errors).table);
}

struct Find {
    NoBoxes boxes;
    NoUrls urls;
    window::FindWindow window{boxes, urls};
};

void Ready(benchmark::State& state, const std::string& path) {
    Offscreen();
    Find find;
    find.window.show();
    size_t rows = 0;
    for (auto _ : state) {
        find.window.SetCatalog(ReadTable(path));
        find.window.WaitForFilter();
        rows = find.window.model->ShownCount();
        state.PauseTiming();
        find.window.SetCatalog(nullptr);
        state.ResumeTiming();
    }
    state.counters["members"] = static_cast<double>(rows);
}

void TableReady(benchmark::State& state) { Ready(state, bench::MadeCatalog(state.range(0))); }
BENCHMARK(TableReady)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void GivenReady(benchmark::State& state) {
    const char* path = std::getenv("ARKLIST_BENCH_CATALOG");
    if (path == nullptr) {
        state.SkipWithError("ARKLIST_BENCH_CATALOG names no catalog");
        return;
    }
    Ready(state, path);
}
BENCHMARK(GivenReady)->Unit(benchmark::kMillisecond);

// One keystroke through the window: the filter field's text changes, the
// worker runs the filter, the model shows its answer. The two texts take
// turns, so that each iteration is a new filter.
void Keystroke(benchmark::State& state, int kind, const char* before, const char* after) {
    Offscreen();
    static std::shared_ptr<const MemberTable> table;
    if (!table) table = ReadTable(bench::MadeCatalog(1000000));
    Find find;
    find.window.show();
    find.window.cboPatternKind->setCurrentIndex(kind);
    find.window.SetCatalog(table);
    find.window.WaitForFilter();
    bool second = false;
    size_t rows = 0;
    for (auto _ : state) {
        find.window.txtFilter->setText(second ? after : before);
        find.window.WaitForFilter();
        rows = find.window.model->ShownCount();
        second = !second;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(Keystroke, text, 0, "FILE12345", "FILE123456")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, text_frequent, 0, "sub/", "sub/F")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, wildcards, 1, "*/FILE1234?.TXT", "*/FILE12345?.TXT")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, regex, 2, "FILE9[0-9]{4}\\.", "FILE99[0-9]{3}\\.")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
