// The main window's table of whole names (Full Names on) over a catalog of
// 10,000,000 elements (ARKLIST_BENCH_ELEMENTS for another count), offscreen:
// Page Down, and End then Home, each with the table painted and the pane
// filled as the user sees them. Each step should stay within 50 ms, as the
// paged list's do. The elements share the central records of a catalog
// file of 100,000 members, so every row shown is read from a real file.
//
//   bench/window_full_names_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/window_services.h"
#include "made_catalog.h"
#include "window_world.h"

namespace {

int64_t Elements() {
    const char* count = std::getenv("ARKLIST_BENCH_ELEMENTS");
    return count != nullptr ? std::atoll(count) : 10'000'000;
}

// The central record and archive record positions (1-based) of every
// member of the catalog file at `path`.
std::vector<std::pair<int32_t, int32_t>> MemberPositions(const std::string& path) {
    std::vector<std::pair<int32_t, int32_t>> members;
    ForEachCatalogMemberOf(path, [&](const CatalogMember& m) {
        members.emplace_back(m.centralPos, m.archivePos);
        return true;
    });
    return members;
}

struct World : bench::WindowWorld {
    World() {
        p.settings.SortOption = SORT_NONE;
        p.settings.FullNames = true;
        const std::string file = bench::MadeCatalog(100'000);
        const auto members = MemberPositions(file);
        p.catalog.TempCatalogPath = file;
        p.catalog.TempCatalogOpen = true;
        OpenWindow();
        window->resize(1200, 800);
        window->show();

        CreateMBA(p);
        const int64_t count = Elements();
        for (int64_t i = 0; i < count; ++i) {
            ElementRecord e{};
            std::memcpy(e.elementName, "FILE.TXT    ", 12);
            std::memcpy(e.zipName, "ARC.ZIP     ", 12);
            e.fileDate = 0x1E21;
            e.fileLength = 3000;
            const auto& [central, archive] = members[static_cast<size_t>(i) % members.size()];
            e.centralPos = central;
            e.archivePos = archive;
            CatalogInsert(p, e);
        }
        window->FillFirstPage();
        benchmark::DoNotOptimize(window->List().tblFullNames->viewport()->grab());
    }

    void Press(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window->List().tblFullNames, &press);
        benchmark::DoNotOptimize(window->List().tblFullNames->viewport()->grab());
    }
};

World& TheWorld() { return bench::TheWorld<World>("window_full_names_bench"); }

// One page further down: the rows of a new page read and painted.
void BM_TablePageDown(benchmark::State& state) {
    World& w = TheWorld();
    QTableView* table = w.window->List().tblFullNames;
    const int last = table->model()->rowCount() - 1;
    w.Press(Qt::Key_Home);
    for (auto _ : state) {
        if (table->currentIndex().row() == last) {
            state.PauseTiming();
            w.Press(Qt::Key_Home);
            state.ResumeTiming();
        }
        w.Press(Qt::Key_PageDown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TablePageDown)->Unit(benchmark::kMillisecond);

// End, then Home: two jumps across the whole catalog.
void BM_TableEndThenHome(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Press(Qt::Key_End);
        w.Press(Qt::Key_Home);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TableEndThenHome)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
