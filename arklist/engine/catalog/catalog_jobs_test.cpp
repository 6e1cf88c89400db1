// The jobs of the open catalog: the disk search runs on what its parameters
// say whatever the settings hold, its stop is the one token, and its
// progress comes through the front end's phases.
#include "arklist/engine/catalog/catalog_jobs.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/platform/failing_calls_testing.h"

namespace {

using namespace search_test;

TEST(SearchJobOfTest, TakesTheScopeAndTheOptionsOfTheSettings) {
    Settings start;
    start.StartDir = "/data";
    start.SearchHidden = true;
    start.QuietSearch = true;
    start.ReadAheadThreads = 3;
    start.ReadAheadOnlyWhenSlow = false;
    Settings drives = start;
    drives.SearchSelectedDrives = true;
    drives.DriveList = {"", "/mnt/c/", "/mnt/d/"};
    drives.DriveCount = 2;
    Settings all = drives;
    all.SearchSelectedDrives = false;
    all.SearchAllDrives = true;
    const struct {
        const char* what;
        const Settings& settings;
        std::vector<std::string> roots;
    } cases[] = {
        {"the start directory", start, {"/data/"}},
        {"selected drives", drives, {"/mnt/c/", "/mnt/d/"}},
        {"all drives", all, {"/mnt/c/", "/mnt/d/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SearchJob job = SearchJobOf(c.settings);
        EXPECT_EQ(job.roots, c.roots);
        EXPECT_EQ(job.startDir, "/data");
        EXPECT_TRUE(job.hidden);
        EXPECT_TRUE(job.quiet);
        EXPECT_EQ(job.readAheadThreads, 3);
        EXPECT_FALSE(job.readAheadOnlyWhenSlow);
        EXPECT_EQ(job.alsoTo, nullptr);
        EXPECT_FALSE(job.onArchiveRead);
    }
}

class CatalogJobsTest : public SearchWorldTest {
  protected:
    void SetUp() override {
        SearchWorldTest::SetUp();
        Put("a/outside.zip", FixtureBytes("infozip.zip"));
        Put("b/inside.zip", FixtureBytes("python.zip"));
        Put("b/.hidden.zip", FixtureBytes("bsdtar.zip"));
        Put("b/garbage.zip", "GIF89a");
    }
    void TearDown() override {
        DiscardTempCatalog(p);
        SearchWorldTest::TearDown();
    }
    // The archives the search told of, below the root, in the listings' order.
    std::vector<std::string> heard;
    std::vector<std::string> Heard() const {
        std::vector<std::string> sorted = heard;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    SearchJob Job() {
        SearchJob job;
        job.roots = {root + "/b/"};
        job.startDir = root + "/b";
        job.onArchiveRead = [this](const std::string& dir, const std::string& name,
                                   const ZipReadResult&) {
            heard.push_back(dir.substr(root.size()) + name);
        };
        return job;
    }
};

TEST_F(CatalogJobsTest, ASearchRunsOnItsParametersAndLeavesTheSettingsAlone) {
    p.settings.SearchHidden = false;
    p.settings.QuietSearch = false;
    const Settings before = p.settings;
    SearchJob job = Job();
    job.hidden = true;
    job.quiet = true;
    SearchDisks(p, job);
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"/b/.hidden.zip", "/b/garbage.zip", "/b/inside.zip"}));
    EXPECT_TRUE(boxes.asked.empty());  // quiet: the damaged archive only in the report
    EXPECT_EQ(p.catalog.Report.damaged(), 1u);
    // The disk of the job's root, and each archive the job read whole (the
    // damaged one keeps no stat: a re-scan reads it again).
    ASSERT_EQ(p.catalog.Volumes.volumes.size(), 1u);
    EXPECT_EQ(p.catalog.Volumes.archives.size(), 2u);
    EXPECT_EQ(p.settings.SearchHidden, before.SearchHidden);
    EXPECT_EQ(p.settings.QuietSearch, before.QuietSearch);
    EXPECT_EQ(p.settings.StartDir, before.StartDir);

    // The same settings, a job that is not quiet and not hidden.
    heard.clear();
    SearchDisks(p, Job());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"/b/garbage.zip", "/b/inside.zip"}));
    EXPECT_FALSE(boxes.asked.empty());
}

// Also when a write to the file fails and is repeated (a full disk, answered
// Yes): the bytes go there once the file has them.
TEST_F(CatalogJobsTest, TheCatalogsBytesGoWhereTheJobSaysAsTheyGoToTheFile) {
    for (const int failures : {0, 1}) {
        SCOPED_TRACE(failures);
        MemorySink copy;
        SearchJob job = Job();
        job.alsoTo = &copy;
        job.quiet = true;
        testkit::FailingCalls calls;
        if (failures > 0) {
            calls.Fail({testkit::Call::PWrite, ENOSPC, "~ARK", failures});
            boxes.answers = {platform::mb::IDYES};
        }
        {
            platform::ScopedSystemCalls installed(calls);
            SearchDisks(p, job);
        }
        EXPECT_EQ(calls.failures, failures);
        ASSERT_TRUE(p.catalog.TempCatalogOpen);
        EXPECT_GT(copy.bytes.size(), 22u);
        EXPECT_EQ(copy.bytes, ReadFile(p.catalog.TempCatalogPath));
    }
}

TEST_F(CatalogJobsTest, TheTokenStopsTheSearchAtAYieldAndTheNextJobStartsClear) {
    JobCancel cancel = CancelOf(p);
    EXPECT_FALSE(cancel.Requested());
    cancel.Request();
    EXPECT_TRUE(p.catalog.CancelRequested);
    cancel.Clear();
    EXPECT_FALSE(cancel.Requested());

    SearchJob job = Job();
    job.quiet = true;
    events.onYield = [&](size_t n) {
        if (n == 1) CancelOf(p).Request();
    };
    SearchDisks(p, job);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(p.catalog.Report.stopped());
    EXPECT_EQ(p.catalog.zrMBA.count, 0u);

    // A stop left over from the job before does not stop the next.
    events.onYield = nullptr;
    SearchDisks(p, job);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(p.catalog.Report.stopped());
    EXPECT_FALSE(CancelOf(p).Requested());
}

TEST_F(CatalogJobsTest, TheSearchAndTheLoadReportTheirPhasesToTheFrontEnd) {
    SearchJob job = Job();
    job.quiet = true;
    SearchDisks(p, job);
    EXPECT_EQ(frontend.phases, std::vector<std::string>{"Reading archives"});
    frontend.phases.clear();
    BuildCatalog(p);  // the search's file read again
    EXPECT_EQ(frontend.phases, std::vector<std::string>{"Reading the catalog"});
}

}  // namespace
