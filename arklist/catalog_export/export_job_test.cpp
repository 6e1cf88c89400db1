// The export on a thread of its own: it writes what CatalogExport writes,
// and one that is stopped leaves every destination as it was.
#include "arklist/catalog_export/export_job.h"

#include <filesystem>

#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/export/export_test_support.h"
#include "arklist/export/postgres/pg_test_server.h"
#include "arklist/export/search/database_search.h"

namespace {

using namespace search_test;
using export_test::PgTestServer;

// More members than one report of progress covers, so that a stop is
// heard before the catalog's end.
constexpr int kMembers = 5000;

class ExportJobTest : public SearchWorldTest {
  protected:
    void SetUp() override {
        SearchWorldTest::SetUp();
        testkit::ZipBuilder zip;
        for (int i = 0; i < kMembers; ++i) zip.Add({.name = "m" + std::to_string(i) + ".txt"});
        Put("a/many.zip", zip.Build());
        SearchDisks(p, SearchJobOf(p.settings));
        ASSERT_TRUE(SaveCatalogFileAs(p, catalog));
        fs::create_directories(dir);
    }
    // Runs one export to its end, asked to stop before it starts when
    // `stop`; the members it wrote.
    uint64_t Export(const ExportDestination& to, bool stop) {
        ExportJob job(to, catalog, platform::CodePage());
        if (stop) job.Cancel();
        job.Start();
        job.Wait();
        EXPECT_TRUE(job.Done());
        EXPECT_EQ(job.Failure(), "");
        EXPECT_EQ(job.Stopped(), stop);
        return job.Members();
    }
    size_t FilesInDir() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    const std::string catalog = world.path() + "/many.ARK";
    const std::string dir = world.path() + "/exports";
};

TEST_F(ExportJobTest, AStoppedFileExportLeavesTheTargetAsItWas) {
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::JsonLines}) {
        const std::string target = dir + "/out";
        WriteFile(target, "the previous export\n");
        Export({.format = format, .target = target}, true);
        EXPECT_EQ(ReadFile(target), "the previous export\n");
        EXPECT_EQ(FilesInDir(), 1u);
        fs::remove(target);
        // Nor does a new file stay behind.
        Export({.format = format, .target = target}, true);
        EXPECT_EQ(FilesInDir(), 0u);
        EXPECT_EQ(Export({.format = format, .target = target}, false), uint64_t{kMembers});
        EXPECT_GT(ReadFile(target).size(), size_t{kMembers * 5});
        fs::remove(target);
    }
}

// Both databases: the rows of the catalog from before stay, and none of
// the stopped export's join them.
TEST_F(ExportJobTest, AStoppedDatabaseExportKeepsTheOldRowsOfTheCatalog) {
    // The server's folder lies where the server's user may reach it, not
    // in the test's own temporary folder.
    tmpDir.reset();
    PgTestServer server;
    tmpDir = std::make_unique<ScopedTmpDir>(tmp);
    std::vector<ExportDestination> databases = {{ExportFormat::Sqlite, dir + "/catalogs.db"}};
    if (server.reason().empty()) databases.push_back({ExportFormat::Postgres, server.Url()});
    for (const ExportDestination& db : databases) {
        SCOPED_TRACE(db.target);
        EXPECT_EQ(Export(db, false), uint64_t{kMembers});
        ASSERT_EQ(FindInDatabase(db.target, MemberQuery{}).size(), size_t{kMembers});
    }
    // The catalog now holds one member fewer: a stop must not let the
    // first 4096 of the new rows replace the old ones.
    fs::remove(root + "/a/many.zip");
    testkit::ZipBuilder fewer;
    for (int i = 1; i < kMembers; ++i) fewer.Add({.name = "m" + std::to_string(i) + ".txt"});
    Put("a/many.zip", fewer.Build());
    SearchDisks(p, SearchJobOf(p.settings));
    ASSERT_TRUE(SaveCatalogFileAs(p, catalog));
    for (const ExportDestination& db : databases) {
        SCOPED_TRACE(db.target);
        Export(db, true);
        EXPECT_EQ(FindInDatabase(db.target, MemberQuery{}).size(), size_t{kMembers});
        Export(db, false);
        EXPECT_EQ(FindInDatabase(db.target, MemberQuery{}).size(), size_t{kMembers - 1});
    }
}

}  // namespace
