// The paged catalog list of the main window over a catalog of 100,000
// elements: one-line shifts, page rebuilds and the first-letter scan, on
// the real widgets (offscreen).
//
//   bench/window_list_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <memory>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/window_services.h"
#include "window_world.h"

namespace {

constexpr int kElements = 100000;

struct World : bench::WindowWorld {
    World() {
        p.settings.SortOption = SORT_NAME;
        OpenWindow();

        // Names from A to Z in element-name order, as a sorted catalog has them.
        CreateMBA(p);
        for (int i = 0; i < kElements; ++i) {
            ElementRecord e{};
            char name[16];
            std::snprintf(name, sizeof name, "%c%07d.TXT", 'A' + i * 26 / kElements, i);
            std::memcpy(e.elementName, name, 12);
            std::memcpy(e.zipName, "ARCHIVE.ZIP ", 12);
            e.fileLength = i;
            CatalogInsert(p, e);
        }
        window->FillFirstPage();
    }
};

World& TheWorld() { return bench::TheWorld<World>("window_list_bench"); }

// Down at the bottom of the page: one store read, one line out, one in.
void BM_ShiftOneLine(benchmark::State& state) {
    World& w = TheWorld();
    QScrollBar* vs = w.window->List().lstZipNamesvs;
    vs->setValue(0);
    int v = w.window->LinesPerPage() - 1;
    vs->setValue(v);
    for (auto _ : state) {
        if (++v > vs->maximum()) {
            state.PauseTiming();
            v = w.window->LinesPerPage() - 1;
            vs->setValue(0);
            vs->setValue(v);
            state.ResumeTiming();
            continue;
        }
        vs->setValue(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShiftOneLine);

// End, then Home: two page rebuilds of LinesPerPage reads each.
void BM_EndThenHome(benchmark::State& state) {
    World& w = TheWorld();
    QScrollBar* vs = w.window->List().lstZipNamesvs;
    for (auto _ : state) {
        vs->setValue(vs->maximum());
        vs->setValue(0);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EndThenHome);

// A letter near the end of the catalog: the linear scan from element 0.
void BM_FirstLetterScan(benchmark::State& state) {
    World& w = TheWorld();
    QScrollBar* vs = w.window->List().lstZipNamesvs;
    for (auto _ : state) {
        vs->setValue(0);
        w.window->List().lstZipNames->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "Y");
        QApplication::sendEvent(w.window->List().lstZipNames, &press);
        benchmark::DoNotOptimize(vs->value());
    }
    state.SetItemsProcessed(state.iterations() * kElements * 24 / 26);
}
BENCHMARK(BM_FirstLetterScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
