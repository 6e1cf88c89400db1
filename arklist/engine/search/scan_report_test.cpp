// The scan report a search keeps: what it could not read fully, found by
// real searches of small trees, and the summary line's form.
#include "arklist/engine/search/scan_report.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/failing_calls_testing.h"

namespace {

using namespace search_test;
using testkit::Call;
using testkit::FailingCalls;

// One entry as a test reads it: kind, path below the root, what.
std::vector<std::string> Entries(const ScanReport& report, const std::string& root) {
    std::vector<std::string> out;
    for (const ScanReportEntry& e : report.entries()) {
        std::string path = e.path;
        // rfind with position 0 matches only at the start, so the root is cut off as a prefix and
        // never from the middle of a path. The empty path of a Stopped entry stays as it is.
        if (path.rfind(root, 0) == 0) path = path.substr(root.size());
        out.push_back(std::string(e.KindText()) + " " + path + " " + e.WhatText());
    }
    return out;
}

class ScanReportTest : public SearchWorldTest {
  protected:
    void Search() {
        // Emptied before each run, so that a test's count of messages covers its latest search
        // only.
        boxes.asked.clear();
        SearchDisks(p, SearchJobOf(p.settings));
        DiscardTempCatalog(p);
    }
    // Holds 6 members, the number behind the element counts below.
    const std::string good = FixtureBytes("infozip.zip");
};

// A socket bound at `path` for as long as the object lives.
class BoundSocket {
  public:
    // The address starts zeroed and the copy stops one byte short of its end, so the path stays
    // terminated; a longer path would be cut. A failure is kept in bound_ for the test to check.
    explicit BoundSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        // Closing the descriptor does not remove the socket's name from the file system; the test
        // that made it does that itself.
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

  private:
    int fd_;
    bool bound_ = false;
};

// Each case builds a fresh tree of one good archive and one problem, then checks the entry, the
// counts and the catalog together. The good archive shows that the search carries on past the
// problem.
TEST_F(ScanReportTest, EachWayOfNotReadingFullyIsOneEntry) {
    const std::string cut = good.substr(0, good.size() / 2);
    // Short enough for a socket's address: the tree's own path may not be.
    const std::string socketPath = "/tmp/arklist-report-" + std::to_string(getpid()) + ".zip";
    // Declared outside the cases, so that the socket made in a build function is still bound while
    // the search runs.
    std::unique_ptr<BoundSocket> socketFile;
    // Cuts just before the given central record, counted from 0: cutAt(3) keeps records 0, 1 and
    // 2, hence "3 members read" and 6 + 3 elements in that case.
    const auto cutAt = [&](int centralRecord) {
        return good.substr(0, testkit::CentralRecordAt(good, centralRecord));
    };
    // An archive of 0 bytes or one passed by leaves the count of archives read at 1, while a
    // damaged or truncated one makes it 2, as it was opened.
    struct Case {
        const char* name;
        std::function<void()> build;
        std::vector<std::string> entries;  // besides the good archive's nothing
        const char* summary;
        size_t elements;  // in the catalog, the good archive's 6 included
    } cases[] = {
        {"a damaged archive",
         [&] { Put("a/cut.zip", cut); },
         {"damaged /a/cut.zip record cut short at " +
          std::to_string(cut.rfind(std::string("PK\x01\x02", 4)) + 1)},
         "2 archives read, 1 damaged, 0 skipped",
         6},
        {"an archive that is not one",
         [&] { Put("a/garbage.zip", "GIF89a"); },
         {"damaged /a/garbage.zip bad signature at 1"},
         "2 archives read, 1 damaged, 0 skipped",
         6},
        {"an archive cut before its central directory",
         [&] { Put("a/cut.zip", cutAt(0)); },
         {"truncated /a/cut.zip the file ends at " + std::to_string(cutAt(0).size()) +
          " before its end record (0 members read)"},
         "2 archives read, 1 damaged, 0 skipped",
         6},
        {"an archive cut inside its central directory",
         [&] { Put("a/cut.zip", cutAt(3)); },
         {"truncated /a/cut.zip the file ends at " + std::to_string(cutAt(3).size()) +
          " before its end record (3 members read)"},
         "2 archives read, 1 damaged, 0 skipped",
         6 + 3},
        {"an archive of 0 bytes",
         [&] { Put("a/empty.zip", ""); },
         {"empty /a/empty.zip a file of 0 bytes"},
         "1 archive read, 0 damaged, 1 skipped",
         6},
        {"a dangling link named like an archive",
         [&] { fs::create_symlink(root + "/gone.zip", root + "/dangling.zip"); },
         {"skipped /dangling.zip archive: not a regular file (broken symbolic link)"},
         "1 archive read, 0 damaged, 1 skipped",
         6},
        {"a FIFO named like an archive",
         [&] { ASSERT_EQ(mkfifo((root + "/f.zip").c_str(), 0644), 0); },
         {"skipped /f.zip archive: not a regular file (FIFO)"},
         "1 archive read, 0 damaged, 1 skipped",
         6},
        {"a link to a FIFO named like an archive",
         [&] {
             // The FIFO's own name has no archive ending, so only the link to it gets an entry. A
             // failed ASSERT in a build function leaves that function alone, and the case still
             // goes on to its search.
             ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
             fs::create_symlink(root + "/fifo", root + "/l.zip");
         },
         {"skipped /l.zip archive: not a regular file (symbolic link to a FIFO)"},
         "1 archive read, 0 damaged, 1 skipped",
         6},
        {"a socket named like an archive",
         [&] {
             // The socket lives under its short path and the tree holds just a link to it, which
             // is why the detail speaks of a symbolic link.
             socketFile = std::make_unique<BoundSocket>(socketPath);
             ASSERT_TRUE(socketFile->bound());
             fs::create_symlink(socketPath, root + "/s.zip");
         },
         {"skipped /s.zip archive: not a regular file (symbolic link to a socket)"},
         "1 archive read, 0 damaged, 1 skipped",
         6},
        {"a folder named like an archive",
         [&] { Put("x.zip/inner.zip", good); },
         {"skipped /x.zip folder: named like an archive, searched as a folder"},
         "2 archives read, 0 damaged, 1 skipped",
         6 + 6},
        {"a link to a folder",
         [&] {
             // The folder b is an ordinary one and gives no entry; the link to it is reported,
             // without a detail.
             fs::create_directories(root + "/b");
             fs::create_directory_symlink(root + "/b", root + "/link");
         },
         {"skipped /link folder: not a regular file"},
         "1 archive read, 0 damaged, 1 skipped",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree of the case before goes entirely, or its entries would show up in this one.
        fs::remove_all(root);
        Put("good.zip", good);
        c.build();
        Search();
        EXPECT_EQ(Entries(p.catalog.Report, root), c.entries);
        EXPECT_EQ(p.catalog.Report.SummaryLine(), c.summary);
        EXPECT_FALSE(p.catalog.Report.stopped());
        // Every case here yields a finding, even those that count as skipped and not as damaged.
        EXPECT_FALSE(p.catalog.Report.empty());
        EXPECT_EQ(p.catalog.zrMBA.count, c.elements);
        // The socket is closed before its name is removed. In the other cases both steps do
        // nothing, as removing a path that does not exist is no error.
        socketFile.reset();
        fs::remove(socketPath);
    }
}

// An archive whose end record names no sound central directory, read in
// full from its first byte: information, in no count and shown only on
// request.
TEST_F(ScanReportTest, AReadInFullByTheFallbackIsInformationOnly) {
    // Setting both the size and the offset of the central directory to 1 leaves an end record that
    // is present but points nowhere useful. The walk can still end at it, which is what tells a
    // fallback from a truncated archive.
    const size_t end = testkit::EndRecordAt(good);
    Put("endless.zip",
        testkit::WithU32At(testkit::WithU32At(good, end + testkit::END_CENTRAL_SIZE_AT, 1),
                           end + testkit::END_CENTRAL_OFFSET_AT, 1));
    Search();
    const ScanReport& report = p.catalog.Report;
    // empty() looks past information, so it is true although the list holds the fallback entry
    // that Text(true) prints.
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(report.Text(), "");
    EXPECT_EQ(report.Text(true),
              "fallback\t" + root +
                  "/endless.zip\tno end record names a sound central directory: read from the "
                  "first byte\n");
    // This tree has no second archive, so the count of 1 is the fallback itself, and all 6 of its
    // members reached the catalog.
    EXPECT_EQ(report.SummaryLine(), "1 archive read, 0 damaged, 0 skipped");
    EXPECT_EQ(p.catalog.zrMBA.count, 6u);
}

TEST_F(ScanReportTest, AfterASavedCatalogIsOpenedNoSearchHasRun) {
    // The state of a report on which neither Clear() nor CatalogOpened() has been called.
    EXPECT_EQ(p.catalog.Report.SummaryLine(), "No search has run yet.");
    Put("a/cut.zip", good.substr(0, testkit::CentralRecordAt(good, 3)));
    // Called directly, without the DiscardTempCatalog that Search() adds, because the result is
    // saved below.
    SearchDisks(p, SearchJobOf(p.settings));
    const std::string saved = world.path() + "/saved.ARK";
    ASSERT_TRUE(SaveCatalogFileAs(p, saved));
    // A truncated archive counts both as read and as damaged. Saving leaves the report as it was.
    EXPECT_EQ(p.catalog.Report.SummaryLine(), "1 archive read, 1 damaged, 0 skipped");
    OpenCatalogFile(p, saved);
    EXPECT_EQ(p.catalog.Report.SummaryLine(), "No search has run since the catalog was opened.");
    // Opening drops the entries along with the counts, while the 3 elements come back from the
    // saved file: the report describes a search, not the catalog's contents.
    EXPECT_TRUE(p.catalog.Report.entries().empty());
    EXPECT_EQ(p.catalog.zrMBA.count, 3u);
}

// Refused permissions, made by the system-call seam: the tests may run as
// root, for whom no permission is refused.
TEST_F(ScanReportTest, WhatThisUserMayNotReadIsSkippedWithItsReason) {
    Put("good.zip", good);
    Put("locked/inner.zip", good);
    Put("secret.zip", good);
    // The folder is refused at the access check and the file when it is opened, so both ways to
    // "permission denied" are covered.
    FailingCalls calls;
    calls.Fail({Call::Access, EACCES, "/locked"}).Fail({Call::Open, EACCES, "/secret.zip"});
    // Stays in place until the test ends, so the refusals hold during the search. It is declared
    // after the object it uses and is therefore destroyed before it.
    platform::ScopedSystemCalls installed(calls);
    Search();
    std::vector<std::string> entries = Entries(p.catalog.Report, root);
    // Sorted because the order in which the search meets the two is not what this test checks.
    std::sort(entries.begin(), entries.end());
    // The archive inside the locked folder has no entry of its own: the folder is passed by as a
    // whole and counts once.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"skipped /locked folder: permission denied",
                                        "skipped /secret.zip archive: permission denied"}));
    EXPECT_EQ(p.catalog.Report.SummaryLine(), "1 archive read, 0 damaged, 2 skipped");
}

TEST_F(ScanReportTest, AnEntryWhosePathIsTooLongIsPassedAndReported) {
    // Folders nested until the next name makes a path longer than the
    // system takes, made one level at a time (no call takes the whole path).
    Put("good.zip", good);
    // The working directory belongs to the whole process, so a descriptor to it is kept for the
    // way back once the tree is built.
    const int cwd = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(cwd, 0);
    ASSERT_EQ(chdir(root.c_str()), 0);
    std::string deep = root;
    const std::string level(200, 'd');
    // With a PATH_MAX of 4096, as on Linux, this is 3896: the folder itself can still be reached
    // by its path, and only the archive in it cannot.
    const size_t folderLength = PATH_MAX - 200;  // the deepest folder's path
    // Each level adds 201 characters, the slash included. The loop stops while there is still room
    // for one shorter name.
    while (deep.size() + 1 + level.size() < folderLength) {
        ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
        ASSERT_EQ(chdir(level.c_str()), 0);
        deep += "/" + level;
    }
    // Fills the gap exactly: after the slash and this name, deep is folderLength characters long
    // whatever the length of the root.
    const std::string last(folderLength - deep.size() - 1, 'e');
    ASSERT_EQ(mkdir(last.c_str(), 0755), 0);
    ASSERT_EQ(chdir(last.c_str()), 0);
    deep += "/" + last;
    const std::string name(250, 'z');
    // 246 letters and ".zip" make a name of 250. The full path is then 3896 + 1 + 250 = 4147
    // characters, past the limit of 4096.
    const std::string zip = name.substr(0, 246) + ".zip";
    // Created by its bare name from inside the folder, as the system would refuse the full path.
    const int fd = open(zip.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, good.data(), good.size()), static_cast<ssize_t>(good.size()));
    close(fd);
    // Must come before the search and the removal of the tree, or the process would be left
    // standing in a folder that is about to go.
    ASSERT_EQ(fchdir(cwd), 0);
    close(cwd);

    Search();
    const std::string tooLong = deep + "/" + zip;
    // Guards the test's own arithmetic: with a shorter path the archive would simply be read.
    ASSERT_GE(tooLong.size(), static_cast<size_t>(PATH_MAX));
    // One entry only, so none of the nested folders was reported as too long.
    ASSERT_EQ(p.catalog.Report.entries().size(), 1u);
    EXPECT_EQ(p.catalog.Report.entries()[0].path, tooLong);
    EXPECT_EQ(p.catalog.Report.entries()[0].WhatText(), "archive: path too long");
    EXPECT_EQ(p.catalog.Report.SummaryLine(), "1 archive read, 0 damaged, 1 skipped");
    EXPECT_TRUE(boxes.asked.empty());
    // The tree is deeper than the library's removal can reach by path.
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

// Runs the search three times: in full to learn how often it yields, stopped half way, and in full
// again to see that nothing of the stop remains.
TEST_F(ScanReportTest, AStoppedSearchSaysSoLast) {
    Put("a/cut.zip", good.substr(0, good.size() / 2));
    for (int i = 0; i < 6; ++i) Put("b/" + std::to_string(i) + ".zip", good);
    long yields = 0;
    // Captures yields by reference, so the later assignments move the stopping point without a new
    // callback.
    events.onYield = [&](size_t yield) {
        if (static_cast<long>(yield) == yields) p.catalog.CancelRequested = true;
    };
    // Far more than this small tree should need, so the first run is not stopped; the check for
    // all 7 archives below would show it if it were.
    yields = 1000000;
    Search();
    const uint64_t all = p.catalog.Report.archivesRead();
    ASSERT_EQ(all, 7u);
    EXPECT_FALSE(p.catalog.Report.stopped());
    // Stopped somewhere in the middle: fewer archives, the stop last.
    yields = static_cast<long>(events.yields) / 2;
    // Back to 0, so that the second run is counted from its own start and reaches the middle.
    events.yields = 0;
    Search();
    EXPECT_TRUE(p.catalog.Report.stopped());
    EXPECT_LT(p.catalog.Report.archivesRead(), all);
    ASSERT_FALSE(p.catalog.Report.entries().empty());
    // The damaged archive may have an entry too, so the kind of the last one is checked and not
    // the number of entries.
    EXPECT_EQ(p.catalog.Report.entries().back().kind, ScanReportEntry::Kind::Stopped);
    // ", stopped" is 9 characters long. Only the end of the line is compared, since the number of
    // archives read before the stop is not fixed.
    EXPECT_EQ(p.catalog.Report.SummaryLine().substr(p.catalog.Report.SummaryLine().size() - 9),
              ", stopped");
    // A new search starts a new report.
    events.onYield = nullptr;
    // Without the damaged archive the third run has nothing to report, so an entry left over from
    // the stopped run would make empty() false.
    fs::remove_all(root + "/a");
    Search();
    EXPECT_TRUE(p.catalog.Report.empty());
    EXPECT_EQ(p.catalog.Report.SummaryLine(), "6 archives read, 0 damaged, 0 skipped");
}

// The same tree is searched with and without QuietSearch: the setting may change the messages but
// not the report.
TEST_F(ScanReportTest, AQuietSearchShowsNoMessageForADamagedArchive) {
    Put("a/cut.zip", good.substr(0, good.size() / 2));
    Put("b/good.zip", good);
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        p.settings.QuietSearch = quiet;
        Search();
        // The one damaged archive leads to two messages when the search is not quiet; the text of
        // the first is checked below.
        EXPECT_EQ(boxes.asked.size(), quiet ? 0u : 2u);
        if (!quiet) {
            EXPECT_EQ(boxes.asked[0].text, "Invalid Record format for: " + root + "/a/cut.zip");
        }
        // The report is the same either way, and the search went on.
        EXPECT_EQ(p.catalog.Report.SummaryLine(), "2 archives read, 1 damaged, 0 skipped");
    }
}

// QuietSearch covers searches alone: opening a damaged file as a catalog still shows its two
// messages with the setting on.
TEST_F(ScanReportTest, AQuietSearchLeavesTheMessagesOfACatalogRead) {
    const std::string cut = good.substr(0, good.size() / 2);
    const std::string catalog = world.path() + "/damaged.ARK";
    WriteFile(catalog, cut);
    p.settings.QuietSearch = true;
    OpenCatalogFile(p, catalog);
    EXPECT_EQ(boxes.asked.size(), 2u);
}

// Feeds the report by hand instead of searching, which makes counts in the millions cheap enough
// to test the separators.
TEST(ScanReportSummary, CountsWithThousandsSeparators) {
    const struct {
        uint64_t read, damaged, skipped;
        bool stopped;
        const char* line;
    } cases[] = {
        {0, 0, 0, false, "0 archives read, 0 damaged, 0 skipped"},
        {10000, 3, 2, false, "10,000 archives read, 3 damaged, 2 skipped"},
        {999, 0, 1000, true, "999 archives read, 0 damaged, 1,000 skipped, stopped"},
        {1234567, 1000, 0, false, "1,234,567 archives read, 1,000 damaged, 0 skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScanReport report;
        // Marks the report as belonging to a search; without it SummaryLine would answer "No
        // search has run yet." whatever the counts.
        report.Clear();
        ZipReadResult good;
        good.end = WalkEnd::EndRecord;
        ZipReadResult bad;
        bad.end = WalkEnd::BadRecord;
        bad.defect = ScanDefect::RecordCutShort;
        // The read column includes the damaged archives, so 10,000 read and 3 damaged means 9,997
        // good ones. The numbers are unsigned: a case must not have more damaged than read.
        for (uint64_t i = 0; i < c.read - c.damaged; ++i) report.ArchiveRead("/x.zip", good);
        for (uint64_t i = 0; i < c.damaged; ++i) report.ArchiveRead("/bad.zip", bad);
        for (uint64_t i = 0; i < c.skipped; ++i)
            report.Skipped("/d", true, SkipReason::OtherFileSystem);
        if (c.stopped) report.Stopped();
        EXPECT_EQ(report.SummaryLine(), c.line);
        // Good archives add no entry: the case with 1,234,567 read keeps just the 1,000 damaged
        // ones.
        EXPECT_EQ(report.entries().size(), c.damaged + c.skipped + (c.stopped ? 1 : 0));
    }
}

TEST(ScanReportSummary, TheTextIsOneTabSeparatedLinePerEntry) {
    // Clear() is not needed here, as Text() depends on the entries alone and not on whether a
    // search has begun.
    ScanReport report;
    ZipReadResult bad;
    bad.end = WalkEnd::BadRecord;
    bad.defect = ScanDefect::BadSignature;
    bad.defectPosition = 61;
    // Together with a bad record this must not turn the entry into a fallback: the archive was not
    // read in full.
    bad.fromFirstByte = true;
    report.ArchiveRead("/t/x.zip", bad);
    report.Skipped("/t/mnt", true, SkipReason::OtherFileSystem);
    report.Skipped("/t/e", true, SkipReason::Error, "Device I/O error");
    // A stop belongs to no path, so its line has an empty middle column: two tabs in a row.
    report.Stopped();
    EXPECT_EQ(report.Text(),
              "damaged\t/t/x.zip\tbad signature at 61\n"
              "skipped\t/t/mnt\tfolder: another file system\n"
              "skipped\t/t/e\tfolder: file error (Device I/O error)\n"
              "stopped\t\tthe search was stopped\n");
}

// A path holds whatever bytes a file name may: in the report's lines it is
// shown as every shown path is, its controls visible and its invalid bytes
// as U+FFFD, and escaped as the lines of `find` are, so that no name can
// split a line or a field.
TEST(ScanReportSummary, APathIsShownAndEscapedInItsLine) {
    // The literals with \x01 and \xFF are split before the b because a hexadecimal escape takes in
    // every hex digit that follows, and b is one. A tab or line feed becomes a visible symbol,
    // while a backslash is doubled.
    const struct {
        const char* what;
        std::string path;
        std::string shown;
    } cases[] = {
        {"a tab", "/t/a\tb.zip", "/t/a\u2409b.zip"},
        {"a line feed and a return", "/t/a\nb\rc.zip", "/t/a\u240Ab\u240Dc.zip"},
        {"a control character",
         "/t/a\x01"
         "b.zip",
         "/t/a\u2401b.zip"},
        {"an invalid byte",
         "/t/a\xFF"
         "b.zip",
         "/t/a\uFFFDb.zip"},
        {"a backslash", "/t/a\\b.zip", "/t/a\\\\b.zip"},
        {"plain", "/t/ab.zip", "/t/ab.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScanReport report;
        // The detail holds a tab and the path again, so the test covers the last column as well as
        // the path's own.
        report.Skipped(c.path, false, SkipReason::Error, "Device I/O error\tat " + c.path);
        EXPECT_EQ(report.Text(), "skipped\t" + c.shown + "\tarchive: file error (Device I/O error" +
                                     "\u2409at " + c.shown + ")\n");
        // With a single entry that is no information, the whole text is that entry's line, its
        // line feed included.
        EXPECT_EQ(report.entries()[0].Line(), report.Text());
    }
}

// The archive during which the catalog became full ends the report, names
// the limit, and is counted as read, not as damaged.
TEST(ScanReportSummary, AFullCatalogEndsTheReportNamingItsLimit) {
    ScanReport report;
    report.Clear();
    ZipReadResult good;
    good.end = WalkEnd::EndRecord;
    report.ArchiveRead("/t/a.zip", good);
    ZipReadResult full;
    full.end = WalkEnd::CatalogFull;
    // Does not appear in the expected text: the number of members is kept for truncated archives
    // only.
    full.elements = 7;
    report.ArchiveRead("/t/b.zip", full);
    EXPECT_TRUE(report.full());
    // A full catalog is a finding, unlike a fallback, because part of the scope was not searched.
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(report.Text(),
              "full\t/t/b.zip\tthe catalog reached its limit of 2,147,483,647 bytes (2 GiB): the "
              "search ended here\n");
    EXPECT_EQ(report.SummaryLine(), "2 archives read, 0 damaged, 0 skipped, catalog full");
}

// What a search without hidden files passed by as hidden: information, in
// no count of findings, counted on its own before a stop.
TEST(ScanReportSummary, HiddenEntriesAreInformationCountedOnTheirOwn) {
    ScanReport report;
    report.Clear();
    // One folder and one archive, as the two are worded differently: "not searched" and "not
    // read".
    report.Hidden("/home/u/.m2", true);
    report.Hidden("/home/u/.old.zip", false);
    // Two entries are held, yet nothing counts as a finding, and skipped() stays 0 because
    // Hidden() has a counter of its own.
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(report.hidden(), 2u);
    EXPECT_EQ(report.skipped(), 0u);
    EXPECT_EQ(report.SummaryLine(), "0 archives read, 0 damaged, 0 skipped, 2 hidden passed by");
    EXPECT_EQ(report.Text(), "");
    EXPECT_EQ(report.Text(true),
              "hidden\t/home/u/.m2\tfolder: hidden, not searched\n"
              "hidden\t/home/u/.old.zip\tarchive: hidden, not read\n");
    // Stopping afterwards checks the order of the line's endings: the hidden count first, then the
    // stop.
    report.Stopped();
    EXPECT_EQ(report.SummaryLine(),
              "0 archives read, 0 damaged, 0 skipped, 2 hidden passed by, stopped");
}

}  // namespace
