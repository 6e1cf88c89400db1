// Export of a large synthetic catalog: 1,000,000 members of 10,000
// archives, names of about 45 characters with folders, to CSV (a file),
// SQLite (a new file) and PostgreSQL (a server of the benchmark's own, as
// the tests start it; skipped where none can start).
//
//   bench/export_bench --benchmark_filter=Csv
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "arklist/export/export_test_support.h"
#include "arklist/export/postgres/pg_export.h"
#include "arklist/export/postgres/pg_test_server.h"
#include "arklist/export/sqlite/sqlite_export.h"
#include "arklist/export/streams/csv_writer.h"
#include "arklist/export/streams/jsonl_writer.h"

namespace {

constexpr const char* kCatalog = "/srv/catalogs/bench.ARK";

// Row `i` of the synthetic catalog, built into `r` without new allocations
// once its strings have grown.
void SyntheticRow(size_t i, MemberRow& r) {
    char buf[96];
    const int n = std::snprintf(buf, sizeof buf, "project-%03zu/src/module_%02zu/file_%07zu.txt",
                                i % 997, i % 89, i);
    r.name.assign(buf, static_cast<size_t>(n));
    r.nameBytes = r.name;
    const int a = std::snprintf(buf, sizeof buf, "/srv/zips/archive_%05zu.zip", i / 100);
    r.archivePath.assign(buf, static_cast<size_t>(a));
    r.size = (i * 2654435761u) % 10000000;
    r.compressedSize = r.size / 3;
    r.crc32 = static_cast<uint32_t>(i * 2246822519u);
    r.method = 8;
    r.methodName = "Deflated";
    r.dosDate = static_cast<uint16_t>((20 + i % 40) << 9 | (1 + i % 12) << 5 | (1 + i % 28));
    r.dosTime = static_cast<uint16_t>((i % 24) << 11 | (i % 60) << 5 | (i % 30));
    r.flags = i % 50 == 0 ? kFlagEncrypted : 0;
    r.catalogPath = kCatalog;
}

// The rows are made once, before any timing: the figures are the export's
// own (BM_SyntheticRows shows what making them costs).
const std::vector<MemberRow>& Rows(size_t count) {
    static std::vector<MemberRow> rows;
    if (rows.size() != count) {
        rows.resize(count);
        for (size_t i = 0; i < count; ++i) SyntheticRow(i, rows[i]);
    }
    return rows;
}

void ExportTo(MemberSink& sink, size_t count) {
    sink.BeginCatalog(kCatalog);
    for (const MemberRow& r : Rows(count)) sink.Add(r);
    sink.EndCatalog();
    sink.Finish();
}

// Making the rows alone, to read the figures below against.
void BM_SyntheticRows(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    MemberRow r;
    for (auto _ : state)
        for (size_t i = 0; i < n; ++i) {
            SyntheticRow(i, r);
            benchmark::DoNotOptimize(r.name.data());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_ExportCsv(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    Rows(n);
    export_test::TempDir dir;
    for (auto _ : state) {
        std::ofstream out(dir.File("bench.csv"), std::ios::binary | std::ios::trunc);
        ExportTo(*MakeCsvSink(out), n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_ExportJsonLines(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    Rows(n);
    export_test::TempDir dir;
    for (auto _ : state) {
        std::ofstream out(dir.File("bench.jsonl"), std::ios::binary | std::ios::trunc);
        ExportTo(*MakeJsonLinesSink(out), n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Into a new database file each time.
void BM_ExportSqlite(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    export_test::TempDir dir;
    const std::string db = dir.File("bench.db");
    Rows(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(db.c_str());
        state.ResumeTiming();
        ExportTo(*MakeSqliteSink(db), n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

// The same catalog once more into a database that holds it: its rows and
// their name index entries are replaced.
void BM_ReexportSqlite(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    export_test::TempDir dir;
    const std::string db = dir.File("bench.db");
    ExportTo(*MakeSqliteSink(db), n);
    for (auto _ : state) ExportTo(*MakeSqliteSink(db), n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

export_test::PgTestServer& Server() {
    static export_test::PgTestServer server;
    return server;
}

// Into an empty database (its tables dropped before each run) and, as the
// second figure, over the same catalog exported before.
void PostgresExport(benchmark::State& state, bool again) {
    const auto n = static_cast<size_t>(state.range(0));
    if (!Server().running()) {
        state.SkipWithError(("no PostgreSQL server: " + Server().reason()).c_str());
        return;
    }
    const std::string url = Server().Url();
    Rows(n);
    const auto dropTables = [&] {
        PGconn* c = PQconnectdb(url.c_str());
        PQclear(PQexec(c,
                       "SET client_min_messages = warning; "
                       "DROP TABLE IF EXISTS members, archives, catalogs CASCADE"));
        PQfinish(c);
    };
    dropTables();
    if (again) ExportTo(*MakePostgresSink(url), n);
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            dropTables();
            state.ResumeTiming();
        }
        ExportTo(*MakePostgresSink(url), n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_ExportPostgres(benchmark::State& state) { PostgresExport(state, false); }
void BM_ReexportPostgres(benchmark::State& state) { PostgresExport(state, true); }

}  // namespace

BENCHMARK(BM_SyntheticRows)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJsonLines)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReexportSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportPostgres)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReexportPostgres)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
