/*
 * Runs whole catalog searches against a directory tree on disk and checks three results: the
 * element records in memory, the bytes of the temporary catalog file, and what the front end was
 * told. Search() walks the disks and writes the temporary file, while Reload() reads a catalog
 * file back, so many tests run them in turn on the same state and compare. Settings, answers to
 * message boxes and failing system calls have to be set up before the call that meets them. The
 * yield hook is how a test acts in the middle of a load, to cancel it, to throw or to sample the
 * progress bar. The table-driven part near the end runs one search per failing system call and
 * compares the question asked and the members lost with its row.
 */
#include "arklist/engine/catalog/build_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/search/search_directory.h"
#include "arklist/engine/search/search_tree_test_support.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/platform/runtime_error.h"

namespace {

using namespace search_test;
namespace mb = platform::mb;

class SearchTest : public SearchWorldTest {
  protected:
    // The job is built from the settings at the moment of the call, so a test changes p.settings
    // first and then searches.
    void Search() { SearchDisks(p, SearchJobOf(p.settings)); }
    // Reads a catalog file, not the disks: it still works after the searched tree has been
    // removed.
    void Reload() { BuildCatalog(p); }

    // Compares whole texts, so "Path: <root>/nested" is not satisfied by "Path:
    // <root>/nested/deeper".
    bool Shown(const std::string& text) const {
        return std::find(frontend.progress.begin(), frontend.progress.end(), text) !=
               frontend.progress.end();
    }
    // Gives the position of the first match, or the number of texts shown when there is none. An
    // absent text therefore ranks behind the shown ones, and an EXPECT_LT with it on the left
    // fails instead of passing by accident.
    size_t IndexOf(const std::string& text) const {
        return std::find(frontend.progress.begin(), frontend.progress.end(), text) -
               frontend.progress.begin();
    }
    // Every element as one comparable text.
    std::multiset<std::string> ElementTexts() {
        std::multiset<std::string> out;
        for (const ElementRecord& e : Elements()) {
            out.insert(Trimmed(e.zipName) + "|" + Trimmed(e.elementName) + "|" +
                       std::to_string(e.fileDate) + "|" + std::to_string(e.fileLength));
        }
        return out;
    }
    std::string TempBytes() { return ReadFile(p.catalog.TempCatalogPath); }
};

TEST_F(SearchTest, FindsEveryArchiveOfTheTree) {
    BuildTree(root);
    Search();
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers()));
    EXPECT_EQ(frontend.recordCount, std::to_string(TreeMembers()));
    std::multiset<std::string> zips;
    for (const ElementRecord& e : Elements()) zips.insert(Trimmed(e.zipName));
    // Counts elements, not archives: one record per member, grouped by the archive name it
    // carries.
    EXPECT_EQ(zips.count("A.ZIP"), 6u);
    EXPECT_EQ(zips.count("b.zip"), 4u);
    EXPECT_EQ(zips.count("inner.zip"), 4u);
    EXPECT_EQ(zips.count("deep.zip"), 4u);
    EXPECT_EQ(zips.count("last.zip"), 4u);
    // The literal is split because a hex escape takes in as many hex digits as follow it: unsplit,
    // the "be" of "ber" would be read as part of \xbc.
    EXPECT_EQ(zips.count("\xc3\xbc"
                         "ber.zip"),
              6u);
    // The archive is opened like the others, but without members it contributes no element.
    EXPECT_EQ(zips.count("EMPTY.ZIP"), 0u);
    EXPECT_TRUE(p.catalog.TempCatalogOpen);
    EXPECT_FALSE(p.catalog.DupsShown);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(SearchTest, ShowsWhatItReadsPassesAndEnters) {
    BuildTree(root);
    Search();
    const std::string r = root + "/";
    for (const char* file : {"A.ZIP", "A.B.ZIP", "b.zip", "EMPTY.ZIP"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(Shown("File: " + r + file));
    }
    // ZIP has no ".zip" at its end; loop is a link.
    for (const char* skipped : {"NOTES.TXT", "ZIP", "loop"}) {
        SCOPED_TRACE(skipped);
        EXPECT_TRUE(Shown("Skip: " + r + skipped));
    }
    // X.ZIP is a directory here. Its name ends like an archive's, yet it has to be entered, which
    // the check for inner.zip below confirms.
    for (const char* dir : {"X.ZIP", "many", "nested", "nested/deeper", "na\xc3\xafve"}) {
        SCOPED_TRACE(dir);
        EXPECT_TRUE(Shown("Path: " + r + dir));
    }
    EXPECT_TRUE(Shown("File: " + r + "X.ZIP/inner.zip"));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Shown("Path: " + r + "many/d" + std::to_string(i)));
    }
    // The FIFO is passed by, never opened.
    for (const std::string& t : frontend.progress) {
        // Tests whatever text mentions the FIFO, so a "File:" text for it would fail here.
        if (t.find("F.ZIP") != std::string::npos) {
            EXPECT_EQ(t, "Skip: " + r + "F.ZIP");
        }
    }
    // The directory's own entries come before any of its subdirectories.
    const size_t firstPath = IndexOf("Path: " + r + "X.ZIP");
    for (const char* own : {"File: A.ZIP", "File: b.zip", "Skip: NOTES.TXT", "Skip: loop"}) {
        SCOPED_TRACE(own);
        // Both prefixes, "File: " and "Skip: ", are six characters long, so the root is spliced in
        // after them: "File: A.ZIP" becomes "File: <root>/A.ZIP".
        const std::string text = std::string(own, 6) + r + (own + 6);
        EXPECT_LT(IndexOf(text), firstPath);
        EXPECT_LT(IndexOf(text), IndexOf("Path: " + r + "many"));
    }
}

// A file is read as an archive when its name ends in ".zip" in any case,
// however many dots come before; other names are passed.
TEST_F(SearchTest, ReadsEveryNameEndingInDotZip) {
    struct Case {
        const char* name;
        bool read;
    } cases[] = {
        {"photos.2024.zip", true}, {"app-v1.2.3.zip", true}, {"backup.tar.zip", true},
        {"A.ZIP", true},           {"mixed.Zip", true},      {"a..zip", true},
        {"x.zipx", false},         {"x.zip.bak", false},     {"zip", false},
        {"xzip", false},           {"x.zi", false},
    };
    // The content is a valid archive under every name, so only the name can decide whether a file
    // is read.
    for (const Case& c : cases) WriteFile(root + "/" + c.name, FixtureBytes("sevenzip.zip"));
    Search();
    int read = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two checks together demand exactly one of the two texts for a name: read or passed,
        // not both and not neither.
        EXPECT_EQ(Shown("File: " + root + "/" + c.name), c.read);
        EXPECT_EQ(Shown("Skip: " + root + "/" + c.name), !c.read);
        read += c.read ? 1 : 0;
    }
    // The fixture archive has 4 members, so the 6 names marked as read give 24 elements.
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(4 * read));
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(SearchTest, ALinkToADirectoryIsPassedWhateverItsName) {
    fs::create_directories(root + "/real");
    WriteFile(root + "/real/in.zip", FixtureBytes("sevenzip.zip"));
    // The link points to a directory inside the searched tree. Following it would find in.zip a
    // second time and give 8 elements instead of 4.
    fs::create_directory_symlink(root + "/real", root + "/LINK.ZIP");
    Search();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(Shown("Skip: " + root + "/LINK.ZIP"));
    EXPECT_FALSE(Shown("File: " + root + "/LINK.ZIP"));
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 4u);  // through real/ only, not twice
}

// A tree that holds a bind mount of itself: the mount is passed by like any
// mount point, so every archive is read once.
TEST_F(SearchTest, ABindMountOfTheTreeInsideItIsNotSearchedAgain) {
    // The function returns the reason why mounts cannot be made, or an empty text when they can,
    // so the reason doubles as the skip message.
    if (!platform_testing::PrivateMountsUnavailable().empty())
        GTEST_SKIP() << platform_testing::PrivateMountsUnavailable();
    BuildTree(root);
    // A mount needs an existing directory to go on, so this one is made before the mount.
    fs::create_directories(root + "/nested/again");
    const platform_testing::ScopedMount mount(root, root + "/nested/again");
    ASSERT_EQ(mount.error(), "");
    Search();
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers()));
    EXPECT_TRUE(Shown("Skip: " + root + "/nested/again"));
    EXPECT_FALSE(Shown("Path: " + root + "/nested/again"));
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(SearchTest, LeavesTheWindowAsAfterALoad) {
    BuildTree(root);
    p.catalog.CancelRequested = true;  // a stop from an earlier process is forgotten
    // Set to true beforehand, so that the check at the end shows the search clearing it and not
    // just a default value.
    p.catalog.DupsShown = true;
    frontend.listShown = true;
    Search();
    EXPECT_EQ(frontend.busyCalls, 1);
    EXPECT_EQ(frontend.idleCalls, 1);
    EXPECT_FALSE(frontend.busy);
    // The first progress must already find the window busy, which fixes the order: busy first,
    // then progress.
    EXPECT_EQ(frontend.progressWhileBusy.front(), true);
    EXPECT_EQ(frontend.fillCalls, 1);
    EXPECT_TRUE(frontend.listShown);
    EXPECT_FALSE(frontend.progressVisible);
    EXPECT_FALSE(p.catalog.CancelRequested);
    EXPECT_FALSE(p.catalog.DupsShown);
}

// A search and the reads of a catalog show a bar from their start, busy
// until they can say how far they have come; it is gone when they end, a
// stop included. Without a catalog to read no bar shows.
TEST_F(SearchTest, EveryLoadShowsABusyBarWhileItRuns) {
    BuildTree(root);
    const std::string saved = world.path() + "/saved.ARK";
    enum Load { kSearch, kStoppedSearch, kReload, kOpen, kNothing };
    // The order of the loads matters, as they share one state. The reload reads the file left by
    // the stopped search, the open saves that same catalog and reads the saved file, and the last
    // load needs the temporary catalog gone, which the save has seen to.
    for (const Load load : {kSearch, kStoppedSearch, kReload, kOpen, kNothing}) {
        SCOPED_TRACE(load);
        frontend.progressBar.clear();
        std::vector<bool> shownAtYield;
        // Samples the bar at each yield. A last value of PROGRESS_BUSY or a percentage from 0 up
        // counts as shown; -1 means the bar is gone.
        events.onYield = [&](size_t n) {
            shownAtYield.push_back(
                !frontend.progressBar.empty() &&
                (frontend.progressBar.back() == PROGRESS_BUSY || frontend.progressBar.back() >= 0));
            if (load == kStoppedSearch && n == 5) p.catalog.CancelRequested = true;
        };
        if (load == kSearch || load == kStoppedSearch) Search();
        if (load == kReload) Reload();
        if (load == kOpen) {
            ASSERT_TRUE(SaveCatalogFileAs(p, saved));
            Reload();
        }
        if (load == kNothing) {
            // The save before has closed the temporary catalog, so clearing this flag leaves no
            // catalog to read.
            p.catalog.CatalogFileOpen = false;
            // A load without a catalog shows a message box, which needs its answer queued in
            // advance.
            boxes.answers = {mb::IDOK};
            Reload();
            EXPECT_TRUE(frontend.progressBar.empty());
            // No bar is expected in this case, so the checks below, which require one, are left
            // out.
            continue;
        }
        // Without at least one yield the count below would be zero for want of samples, and prove
        // nothing.
        ASSERT_FALSE(shownAtYield.empty());
        EXPECT_EQ(std::count(shownAtYield.begin(), shownAtYield.end(), false), 0);
        ASSERT_GE(frontend.progressBar.size(), 2u);
        EXPECT_EQ(frontend.progressBar.front(), PROGRESS_BUSY);
        EXPECT_EQ(frontend.progressBar.back(), -1);
        if (load != kStoppedSearch) {
            EXPECT_GT(Copy(p.catalog.zrMBA.count), 0u);
        }
    }
}

// The archives of a search are not counted beforehand: its bar stays busy.
// A catalog's length is known: its read says how much of the file it has
// read, each percentage once.
TEST_F(SearchTest, ACatalogReadShowsHowMuchOfItsFileIsRead) {
    BuildTree(root);
    Search();
    // Exactly two values: busy at the start and gone at the end, with no percentage between them.
    EXPECT_EQ(frontend.progressBar, (std::vector<int>{PROGRESS_BUSY, -1}));
    frontend.progressBar.clear();
    Reload();
    const std::vector<int>& bar = frontend.progressBar;
    // The shortest sequence accepted is busy, two percentages and two closing -1 values. This also
    // keeps the iterator arithmetic below in range.
    ASSERT_GE(bar.size(), 5u);
    EXPECT_EQ(bar.front(), PROGRESS_BUSY);
    EXPECT_EQ(bar.end()[-2], -1);  // the read's own bar ends with it
    EXPECT_EQ(bar.back(), -1);
    // Cuts off the first value and the last two, leaving the percentages: {PROGRESS_BUSY, 0, 50,
    // 95, -1, -1} gives {0, 50, 95}.
    const std::vector<int> read(bar.begin() + 1, bar.end() - 2);
    EXPECT_EQ(read.front(), 0);
    EXPECT_GE(read.back(), 90);
    EXPECT_LE(read.back(), 100);
    // Looks for a neighbouring pair whose first value is not smaller than its second. Finding none
    // means the percentages strictly rise: 0, 40, 40 would fail on the repeated 40.
    EXPECT_EQ(std::adjacent_find(read.begin(), read.end(), std::greater_equal<int>()), read.end());
}

TEST_F(SearchTest, WritesTheCatalogFileByTheFormat) {
    BuildTree(root);
    Search();
    const std::string bytes = TempBytes();
    const ParsedCatalog c = ParseCatalog(bytes);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.startDir, root);
    // The end record is that of an empty ZIP file: the four-byte signature and 18 zero bytes, 22
    // in all.
    EXPECT_EQ(c.endRecord, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // An archive without members still has its record in the file, although it gives no element.
    ASSERT_EQ(c.archives.size(), TreeArchives().size());
    std::set<std::string> seen;
    for (const CatalogArchive& a : c.archives) {
        SCOPED_TRACE(a.dir + a.name);
        ASSERT_FALSE(a.dir.empty());
        EXPECT_EQ(a.dir.back(), '/');
        const std::string source = ReadFile(a.dir + a.name);
        // The central directory must be carried over from the source archive byte for byte, not
        // rebuilt from parsed fields.
        EXPECT_EQ(a.CentralBytes(), CentralDirectoryOf(source));
        // Drops the root and its separator, so "<root>/nested/deeper/" and "deep.zip" give
        // "nested/deeper/deep.zip". For an archive directly in the root the remainder is empty,
        // which substr allows at exactly the end.
        seen.insert(a.dir.substr(root.size() + 1) + a.name);
    }
    std::set<std::string> expected;
    for (const TreeArchive& a : TreeArchives()) expected.insert(a.path);
    EXPECT_EQ(seen, expected);
}

TEST_F(SearchTest, ElementsPointIntoTheCatalogFile) {
    BuildTree(root);
    Search();
    const ParsedCatalog c = ParseCatalog(TempBytes());
    ASSERT_TRUE(c.ok);
    size_t n = 0;
    for (const ElementRecord& e : Elements()) {
        SCOPED_TRACE(n);
        // SORT_NONE keeps the order of the file.
        const CatalogArchive* archive = nullptr;
        const CatalogMember* member = nullptr;
        // Finds the parsed member that starts at the element's centralPos and remembers its
        // archive with it. Positions are unique within the file, so a wrong offset shows up as no
        // match or as the wrong names below.
        for (const CatalogArchive& a : c.archives)
            for (const CatalogMember& m : a.members)
                if (m.pos == static_cast<size_t>(e.centralPos)) archive = &a, member = &m;
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(static_cast<size_t>(e.archivePos), archive->pos);
        // The record holds at most 12 bytes of a name, so longer names are compared by their
        // beginning: "photos.2024.zip" would be kept as "photos.2024.".
        EXPECT_EQ(Trimmed(e.zipName), archive->name.substr(0, 12));
        // The element name is the last part of the member's path, cut to 12 bytes like the archive
        // name.
        EXPECT_EQ(Trimmed(e.elementName), FileNameOf(member->name).substr(0, 12));
        EXPECT_EQ(Copy(e.fileDate), member->header.modDate);
        EXPECT_EQ(static_cast<uint32_t>(e.fileLength), member->header.uncompressedSize);
        ++n;
    }
    EXPECT_EQ(n, static_cast<size_t>(TreeMembers()));
}

TEST_F(SearchTest, ReadingTheCatalogBackGivesTheSameElements) {
    BuildTree(root);
    Search();
    const std::vector<ElementRecord> searched = Elements();
    const std::string bytes = TempBytes();
    auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<ElementRecord> read = Elements();
        // The sizes must agree before the loop, which indexes both lists by the same i.
        ASSERT_EQ(read.size(), searched.size());
        for (size_t i = 0; i < read.size(); ++i) {
            // Compares the raw records, so the stored file positions have to agree as well as the
            // visible fields.
            EXPECT_EQ(std::memcmp(&read[i], &searched[i], sizeof(ElementRecord)), 0) << i;
        }
    };
    // A wrong start directory is set so that the checks after the reload prove it was restored
    // from the catalog's start record, and that the front end and the stored settings were told of
    // it.
    p.settings.StartDir = "/elsewhere";
    Reload();  // the temporary file of the search
    same("re-read");
    EXPECT_EQ(p.settings.StartDir, root);
    EXPECT_EQ(frontend.startingDir, root);
    EXPECT_EQ(frontend.settings.back(), "STARTDIR=" + root);
    EXPECT_EQ(TempBytes(), bytes);  // reading does not write

    // SaveCatalogFile takes its target from CatalogFilePath, so path and flag are set before it is
    // called.
    p.catalog.CatalogFilePath = world.path() + "/saved.ARK";
    p.catalog.CatalogFileOpen = true;
    ASSERT_TRUE(SaveCatalogFile(p));
    Reload();  // the saved file
    same("saved");
    EXPECT_EQ(ReadFile(p.catalog.CatalogFilePath), bytes);
    Reload();
    same("read again");
}

TEST_F(SearchTest, StartDirectoryGetsOneSeparator) {
    fs::create_directories(root + "/sub");
    WriteFile(root + "/sub/one.zip", FixtureBytes("sevenzip.zip"));
    for (const std::string& start : {root, root + "/"}) {
        SCOPED_TRACE(start);
        // Clears the texts of the first round, which would otherwise satisfy the checks of the
        // second.
        frontend.progress.clear();
        p.settings.StartDir = start;
        Search();
        EXPECT_TRUE(Shown("Path: " + root + "/sub"));
        EXPECT_TRUE(Shown("File: " + root + "/sub/one.zip"));
        // The start directory is recorded as it was given, with or without its final slash; the
        // single separator concerns only the paths built from it.
        EXPECT_EQ(ParseCatalog(TempBytes()).startDir, start);
    }
}

TEST_F(SearchTest, NoArchiveGivesStartAndEndRecordsOnly) {
    WriteFile(root + "/README", "x");
    Search();
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 0u);
    // The start record is 8 bytes plus the start directory, the end record 4 + 18 bytes. A root of
    // 20 characters makes a file of 50 bytes.
    EXPECT_EQ(TempBytes().size(), 4 + 4 + root.size() + 4 + 18);
    EXPECT_TRUE(ParseCatalog(TempBytes()).ok);
}

TEST_F(SearchTest, ANewSearchReplacesTheTemporaryFile) {
    BuildTree(root);
    Search();
    // Emptying the tree makes the second search find nothing, so anything left over from the first
    // would show in the file size or the count.
    fs::remove_all(root);
    fs::create_directories(root);
    Search();
    // One temporary file is left, and it holds the second search only.
    std::vector<std::string> temps;
    for (const auto& e : fs::directory_iterator(tmp)) temps.push_back(e.path().string());
    // A single entry means that the temporary file of the first search was deleted, not just
    // abandoned under another name.
    EXPECT_EQ(temps, std::vector<std::string>{p.catalog.TempCatalogPath});
    EXPECT_EQ(FileNameOf(p.catalog.TempCatalogPath).substr(0, 4), "~ARK");
    EXPECT_EQ(TempBytes().size(), 4 + 4 + root.size() + 4 + 18);
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 0u);
}

TEST_F(SearchTest, ANewSearchLeavesTheSavedCatalogAlone) {
    BuildTree(root);
    const std::string saved = world.path() + "/old.ARK";
    // The text is arbitrary: the test needs only to notice a change to the file.
    WriteFile(saved, "the old catalog");
    p.catalog.CatalogFilePath = saved;
    p.catalog.CatalogFileOpen = true;
    Search();
    EXPECT_EQ(ReadFile(saved), "the old catalog");
    // After the search both flags are set: the saved catalog stays the named one while the unsaved
    // result exists beside it.
    EXPECT_TRUE(p.catalog.CatalogFileOpen);
    EXPECT_TRUE(p.catalog.TempCatalogOpen);
}

TEST_F(SearchTest, DriveScopesSearchTheDriveListInOrder) {
    for (const char* d : {"c", "d"}) {
        fs::create_directories(world.path() + "/" + d);
        WriteFile(world.path() + "/" + d + "/" + d + ".zip", FixtureBytes("sevenzip.zip"));
    }
    WriteFile(root + "/start.zip", FixtureBytes("sevenzip.zip"));
    struct Case {
        const char* name;
        bool all, selected;
        int16_t drives;
        std::vector<std::string> archives;
    } cases[] = {
        {"start directory", false, false, 2, {"start.zip"}},
        {"all drives", true, false, 2, {"d.zip", "c.zip"}},
        {"chosen drives", false, true, 2, {"d.zip", "c.zip"}},
        {"no drive", true, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.settings.SearchAllDrives = c.all;
        p.settings.SearchSelectedDrives = c.selected;
        // Entry 0 is a placeholder and the drives start at index 1, so a DriveCount of 2 covers d
        // and c. They are listed against the alphabet, so a sorted search would give c.zip first
        // and fail. With a count of 0 nothing is searched, the start directory included.
        p.settings.DriveList = {"", world.path() + "/d/", world.path() + "/c/"};
        p.settings.DriveCount = c.drives;
        Search();
        const ParsedCatalog cat = ParseCatalog(TempBytes());
        ASSERT_TRUE(cat.ok);
        // The start record names the start directory even when the drive list was searched instead
        // of it.
        EXPECT_EQ(cat.startDir, root);
        std::vector<std::string> names;
        for (const CatalogArchive& a : cat.archives) names.push_back(a.name);
        EXPECT_EQ(names, c.archives);
    }
}

TEST_F(SearchTest, StopAtRecordNKeepsWhatWasFound) {
    BuildTree(root);
    for (uint32_t n : {1u, 5u, 7u}) {
        SCOPED_TRACE(n);
        events.onYield = [&](size_t) {
            // Asks for the stop once the count has reached n. Getting exactly n elements requires
            // a yield between one element and the next: for n = 5 the request must be seen before
            // a sixth is added.
            if (p.catalog.zrMBA.count >= n) p.catalog.CancelRequested = true;
        };
        Search();
        EXPECT_EQ(Copy(p.catalog.zrMBA.count), n);
        const ParsedCatalog c = ParseCatalog(TempBytes());
        // A stopped search must still leave a well-formed file with its end record.
        ASSERT_TRUE(c.ok);
        size_t members = 0;
        for (const CatalogArchive& a : c.archives) members += a.members.size();
        // The file must stop at the same member as the memory does, even in the middle of an
        // archive's members.
        EXPECT_EQ(members, n);
        // The hook is removed before the reload, so that the count found there is limited by the
        // file and not by another stop.
        events.onYield = nullptr;
        const std::vector<ElementRecord> found = Elements();
        Reload();
        // The count has to be right before the comparison below reads n records.
        ASSERT_EQ(Copy(p.catalog.zrMBA.count), n);
        EXPECT_EQ(std::memcmp(Elements().data(), found.data(), n * sizeof(ElementRecord)), 0);
    }
}

TEST_F(SearchTest, StopBeforeTheFirstArchive) {
    BuildTree(root);
    // Stops at the first yield, which therefore has to come before the first element is added.
    events.onYield = [&](size_t) { p.catalog.CancelRequested = true; };
    Search();
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 0u);
    EXPECT_EQ(TempBytes().size(), 4 + 4 + root.size() + 4 + 18);
    EXPECT_EQ(frontend.idleCalls, 1);
}

TEST_F(SearchTest, WithoutACatalogNothingIsRead) {
    Reload();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "No File Opened Yet");
    EXPECT_EQ(boxes.asked[0].flags, mb::ICONEXCLAMATION);
    // Even with nothing to read, the load ends in the usual way: the window goes idle and the list
    // is filled.
    EXPECT_EQ(frontend.idleCalls, 1);
    EXPECT_EQ(frontend.fillCalls, 1);
}

// ---- file errors during the search ----

TEST_F(SearchTest, MissingStartDirectoryAnsweredByEachCode) {
    p.settings.StartDir = root + "/gone";
    struct Case {
        const char* name;
        int16_t answer;
        bool ends, raises;
    } cases[] = {{"ignore", mb::IDIGNORE, false, false},
                 {"abort", mb::IDABORT, true, false},
                 {"unknown answer", 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.asked.clear();
        boxes.answers = {c.answer};
        bool ended = false, raised = false;
        try {
            Search();
        } catch (const platform::ProgramEnded&) {
            ended = true;
        } catch (const platform::RuntimeError& e) {
            raised = true;
            EXPECT_EQ(e.number(), platform::err::PATH_NOT_FOUND);
        }
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(raised, c.raises);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, "Path doesn't exist.");
        EXPECT_EQ(boxes.asked[0].title, "Arklist Error #76");
        // The element store exists only after the ignored error; when the search is left by an
        // exception, its handle must be back at 0.
        EXPECT_EQ(Copy(p.catalog.zrMBA.hBlock) != 0, !c.ends && !c.raises);
        if (!c.ends && !c.raises) {
            EXPECT_EQ(frontend.idleCalls, 1);
            EXPECT_TRUE(ParseCatalog(TempBytes()).ok);
        }
        // Reset for the next round, since the check above expects exactly one call.
        frontend.idleCalls = 0;
    }
}

TEST_F(SearchTest, RetryListsTheDirectoryAgain) {
    const std::string start = root + "/later";
    p.settings.StartDir = start;
    boxes.answers = {mb::IDRETRY};
    // The directory appears while the question is open, so the retry finds what the first attempt
    // did not. One question in total shows that the second listing succeeded.
    boxes.onAsk = [&](const AskedBox&) {
        fs::create_directories(start);
        WriteFile(start + "/now.zip", FixtureBytes("sevenzip.zip"));
    };
    Search();
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), 4u);
}

TEST_F(SearchTest, ACatalogThatMayNotBeReadStillAsks) {
    BuildTree(root);
    Search();
    const std::string saved = world.path() + "/saved.ARK";
    fs::copy_file(p.catalog.TempCatalogPath, saved);
    // Drops the temporary catalog so that the reload has only the saved copy to read. The copy has
    // to be made before this.
    DiscardTempCatalog(p);
    p.catalog.CatalogFilePath = saved;
    p.catalog.CatalogFileOpen = true;
    boxes.asked.clear();
    // Refuses the first open of the saved file and lets the retry through. A refused archive is
    // skipped in silence during a search, whereas a refused catalog must ask.
    FailingCalls calls({Call::Open, EACCES, "/saved.ARK", 1});
    platform::ScopedSystemCalls installed(calls);
    boxes.answers = {mb::IDRETRY};
    Reload();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Permission to access file denied.");
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers()));
}

TEST_F(SearchTest, ADirectoryOfNoPermissionIsSkipped) {
    if (geteuid() == 0) GTEST_SKIP() << "root may list any directory";
    BuildTree(root);
    fs::permissions(root + "/nested", fs::perms::none);
    Search();
    // Permissions are given back before the checks, as a directory without them could not be
    // listed or emptied afterwards.
    fs::permissions(root + "/nested", fs::perms::owner_all);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(Shown("Skip: " + root + "/nested"));
    // The members lost are those of nested/deeper/deep.zip: skipping a directory skips what lies
    // below it.
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers() - 4));
}

// The same through the system-call seam, so that it holds for root as well.
class RefusedDirectoryTest : public SearchTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedDirectoryTest, ADirectoryOfNoPermissionIsSkipped) {
    BuildTree(root);
    // The limit of 100 is far more than needed, so that a repeated check of the directory is
    // refused too.
    FailingCalls calls({Call::Access, GetParam().error, "/nested", 100});
    platform::ScopedSystemCalls installed(calls);
    Search();
    // Shows that the refusal really was met; otherwise a search that does not ask for access would
    // go unnoticed.
    EXPECT_GE(calls.failures, 1);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(Shown("Skip: " + root + "/nested"));
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers() - 4));
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedDirectoryTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& tested) {
                             return std::string(tested.param.name);
                         });

// ---- a system call that fails in the search or its temporary catalog file ----

// One call failing during a search of the tree, on the paths that contain
// `pathPart` (after the tree's root with `atRoot`), `times` times, and what
// the search then asks and finds.
struct ErrorAnswer {
    const char* name;
    Call call;
    int error;
    const char* pathPart;
    // With 1 a retry succeeds; a large number keeps the error standing however often the call is
    // repeated.
    int times;
    // The root is known only when the test runs, so a row can just ask for it to be put in front
    // of pathPart.
    bool atRoot = false;
    // 0 means that no answer is queued.
    int16_t answer = 0;  // to the question, when one is asked
    // The one question asked, where a row names its text, title or flags;
    // no question when `asks` is false.
    bool asks = false;
    // Null, like an empty `flags`, leaves that part of the question unchecked.
    const char* text = nullptr;
    const char* title = nullptr;
    std::optional<int16_t> flags{};
    bool ends = false;             // the answer ends the program
    // An empty value skips the check of the count, which differs from 0, where the whole tree must
    // be found.
    std::optional<int> missing{};  // members of the tree not found
    // What else the row checks, after the search.
    void (*then)(class SearchErrorTest&) = nullptr;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const ErrorAnswer& c, std::ostream* os) { *os << c.name; }

// The using declarations make protected members of the fixture public, because the `then`
// functions of the table are plain functions outside the class and could not reach them otherwise.
class SearchErrorTest : public SearchTest, public testing::WithParamInterface<ErrorAnswer> {
  public:
    using SearchTest::ending;
    using SearchTest::frontend;
    using SearchTest::IndexOf;
    using SearchTest::p;
    using SearchTest::root;
    using SearchTest::Shown;
    using SearchTest::TempBytes;
    // Copied from the failing-call object, which is local to the test body, so that a row's `then`
    // can read it.
    int failures = 0;
};

// Fields that a row leaves out keep the defaults of the struct, so a row without `asks` expects no
// question unless it ends the program.
const ErrorAnswer kErrorAnswers[] = {
    {.name = "GivingUpADirectoryGoesOnWithTheNext",
     .call = Call::OpenDir,
     .error = ENAMETOOLONG,
     .pathPart = "/many",
     .times = 1,
     .answer = mb::IDIGNORE,
     .asks = true,
     .title = "Arklist Error #64",
     .missing = 4,
     .then =
         [](SearchErrorTest& t) {
             // The directory was not listed, so its subdirectories are unknown to the search,
             // while the rest of the tree is still read.
             EXPECT_FALSE(t.Shown("Path: " + t.root + "/many/d0"));
             EXPECT_TRUE(t.Shown("File: " + t.root + "/nested/deeper/deep.zip"));
         }},
    {.name = "RetryAfterADeviceErrorFindsEverything",
     .call = Call::OpenDir,
     .error = EIO,
     .pathPart = "/nested",
     .times = 1,
     .answer = mb::IDRETRY,
     .asks = true,
     .flags = mb::ICONEXCLAMATION + mb::RETRYCANCEL,
     .missing = 0},
    {.name = "AnUnlistableDirectoryIsSkippedWithoutAQuestion",
     .call = Call::OpenDir,
     .error = EACCES,
     .pathPart = "/nested",
     .times = 100,
     .missing = 4,
     .then =
         [](SearchErrorTest& t) {
             // The directory may be named with or without a final slash; both count as skipped.
             EXPECT_TRUE(t.Shown("Skip: " + t.root + "/nested") ||
                         t.Shown("Skip: " + t.root + "/nested/"));
         }},
    {.name = "AnUnlistableStartDirectoryIsSkippedWithoutAQuestion",
     .call = Call::OpenDir,
     .error = EACCES,
     .pathPart = "",
     .times = 1000,
     .atRoot = true,
     .then =
         [](SearchErrorTest& t) {
             // With an empty pathPart behind the root, every listing in the tree is refused. The
             // start directory is shown with its final slash.
             EXPECT_TRUE(t.Shown("Skip: " + t.root + "/"));
             EXPECT_EQ(Copy(t.p.catalog.zrMBA.count), 0u);
             EXPECT_TRUE(ParseCatalog(t.TempBytes()).ok);
         }},
    {.name = "AnArchiveThatMayNotBeReadIsSkippedWithoutAQuestion",
     .call = Call::Open,
     .error = EACCES,
     .pathPart = "/b.zip",
     .times = 100,
     .missing = 4,
     .then =
         [](SearchErrorTest& t) {
             const size_t file = t.IndexOf("File: " + t.root + "/b.zip");
             // IndexOf gives the number of texts when there is no match, so this guards the index
             // below against a missing text as well as a last one.
             ASSERT_LT(file + 1, t.frontend.progress.size());
             EXPECT_EQ(t.frontend.progress[file + 1], "Skip: " + t.root + "/b.zip");
             // No archive record names it: the open comes first.
             const ParsedCatalog c = ParseCatalog(t.TempBytes());
             ASSERT_TRUE(c.ok);
             for (const CatalogArchive& a : c.archives) EXPECT_NE(a.name, "b.zip");
             // Exactly one record is missing: the refused archive leaves no partial entry behind.
             EXPECT_EQ(c.archives.size(), TreeArchives().size() - 1);
         }},
    {.name = "OtherOpenErrorsOfAnArchiveStillAsk",
     .call = Call::Open,
     .error = EIO,
     .pathPart = "/b.zip",
     .times = 1,
     .answer = mb::IDRETRY,
     .asks = true,
     .text = "Internal disk error.",
     .missing = 0},
    {.name = "FullDiskAnsweredYesWritesTheCatalog",
     .call = Call::PWrite,
     .error = ENOSPC,
     .pathPart = "~ARK",
     .times = 1,
     .answer = mb::IDYES,
     .asks = true,
     .text = "Disk is full. Continue?",
     .missing = 0,
     .then =
         [](SearchErrorTest& t) {
             // One failed write and a complete file: answering yes repeats the write instead of
             // leaving a gap.
             EXPECT_EQ(t.failures, 1);
             EXPECT_TRUE(ParseCatalog(t.TempBytes()).ok);
         }},
    {.name = "FullDiskAnsweredNoEndsTheProgram",
     .call = Call::PWrite,
     .error = ENOSPC,
     .pathPart = "~ARK",
     .times = 100,
     .answer = mb::IDNO,
     .ends = true,
     .then =
         [](SearchErrorTest& t) {
             EXPECT_EQ(t.ending.calls, 1);
             // The element store is freed on the way out, although the search did not finish.
             EXPECT_EQ(Copy(t.p.catalog.zrMBA.hBlock), 0);
         }},
    {.name = "GivingUpTheTemporaryFileEndsTheLoad",
     .call = Call::PWrite,
     .error = EROFS,
     .pathPart = "~ARK",
     .times = 100,
     .answer = mb::IDIGNORE,
     .asks = true,
     .title = "Arklist Error #75",
     .missing = 0,
     .then =
         [](SearchErrorTest& t) {
             // The elements in memory are complete despite the failed write (`missing` is 0), and
             // the window is brought back to its idle state as after a normal load.
             EXPECT_TRUE(t.p.catalog.TempCatalogOpen);
             EXPECT_FALSE(t.frontend.progressVisible);
             EXPECT_EQ(t.frontend.fillCalls, 1);
             EXPECT_EQ(t.frontend.idleCalls, 1);
         }},
};

TEST_P(SearchErrorTest, AsksAndFindsAsTheRowSays) {
    const ErrorAnswer& c = GetParam();
    BuildTree(root);
    // The conditional yields a std::string, so the concatenation is made at run time: the root, or
    // nothing, followed by the row's pathPart.
    FailingCalls calls({c.call, c.error, (c.atRoot ? root : "") + c.pathPart, c.times});
    if (c.answer != 0) boxes.answers = {c.answer};
    {
        // The failing calls are installed for the search alone. They are gone after this block, so
        // the checks can read files whose calls were set to fail.
        platform::ScopedSystemCalls installed(calls);
        if (c.ends) {
            EXPECT_THROW(Search(), platform::ProgramEnded);
        } else {
            Search();
        }
    }
    failures = calls.failures;
    if (c.asks) {
        ASSERT_EQ(boxes.asked.size(), 1u);
        if (c.text) {
            EXPECT_EQ(boxes.asked[0].text, c.text);
        }
        if (c.title) {
            EXPECT_EQ(boxes.asked[0].title, c.title);
        }
        if (c.flags) {
            EXPECT_EQ(boxes.asked[0].flags, *c.flags);
        }
    } else if (!c.ends) {
        // A row that ends the program without setting `asks` leaves its question unchecked.
        EXPECT_TRUE(boxes.asked.empty());
    }
    if (c.missing) {
        // With `missing` at 4 the search must find exactly four members fewer than the tree holds,
        // so losing more than the failed part fails too.
        EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers() - *c.missing));
    }
    if (c.then) c.then(*this);
}

INSTANTIATE_TEST_SUITE_P(Errors, SearchErrorTest, testing::ValuesIn(kErrorAnswers),
                         [](const testing::TestParamInfo<ErrorAnswer>& tested) {
                             return std::string(tested.param.name);
                         });

// ---- file errors of the temporary catalog file ----

TEST_F(SearchTest, NoTemporaryFileGivenUpLeavesNoCatalog) {
    // Points the temporary directory at a path that does not exist, so creating the catalog file
    // fails and the search asks.
    setenv("TMPDIR", (world.path() + "/missing").c_str(), 1);
    boxes.answers = {mb::IDIGNORE};
    Search();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].title, "Arklist Error #76");
    // Without a file there is no temporary catalog to read or save later, yet the window still has
    // to return to idle.
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_EQ(frontend.idleCalls, 1);
    EXPECT_EQ(frontend.fillCalls, 1);
}

// --- the catalog operations of the commands -------------------------------

TEST_F(SearchTest, SearchDisksSearchesAndTheCaptionFollows) {
    BuildTree(root);
    SearchDisks(p, SearchJobOf(p.settings));
    EXPECT_TRUE(p.catalog.TempCatalogOpen);
    EXPECT_TRUE(fs::exists(p.catalog.TempCatalogPath));
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers()));
    EXPECT_EQ(frontend.captionCalls, 1);
    // The one disk the search read, as the file system of its start.
    ASSERT_EQ(p.catalog.Volumes.volumes.size(), 1u);
    EXPECT_FALSE(p.catalog.Volumes.volumes[0].mountPoint.empty());
    // Every archive read whole has its stat; the empty one has none.
    EXPECT_EQ(p.catalog.Volumes.archives.size(), TreeArchives().size() - 1);
}

TEST_F(SearchTest, AReloadAfterASearchThatRaisedReadsThatSearchsFile) {
    BuildTree(root);
    events.onYield = [&](size_t yields) {
        // Leaves the search by an exception at its third yield, with the temporary file already
        // begun.
        if (yields == 3) throw std::runtime_error("raised by the search");
    };
    EXPECT_THROW(SearchDisks(p, SearchJobOf(p.settings)), std::runtime_error);
    // Removed so that it cannot throw again during the reload.
    events.onYield = nullptr;
    ASSERT_TRUE(p.catalog.TempCatalogOpen);
    const std::string bytes = TempBytes();
    // A new search would now find nothing.
    fs::remove_all(root);
    Reload();
    // Unchanged bytes show that the reload read the file and did not search again, which would
    // have rewritten it for the emptied disk.
    EXPECT_EQ(TempBytes(), bytes);
}

TEST_F(SearchTest, SaveAsNamesTheCatalogFileAndSavesTheSearch) {
    BuildTree(root);
    SearchDisks(p, SearchJobOf(p.settings));
    const std::string saved = world.path() + "/SAVED.ARK";
    // Read before the save, which closes the temporary catalog.
    const std::string bytes = ReadFile(p.catalog.TempCatalogPath);
    // The search has already updated the caption, so the save is measured against this count.
    const int captions = frontend.captionCalls;
    EXPECT_TRUE(SaveCatalogFileAs(p, saved));
    EXPECT_EQ(p.catalog.CatalogFilePath, saved);
    EXPECT_TRUE(p.catalog.CatalogFileOpen);
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_EQ(ReadFile(saved), bytes);
    EXPECT_GE(frontend.captionCalls, captions + 1);
}

TEST_F(SearchTest, OpenDropsAnUnsavedSearchAndReadsTheFile) {
    BuildTree(root);
    SearchDisks(p, SearchJobOf(p.settings));
    const std::string saved = world.path() + "/SAVED.ARK";
    // The copy is written by hand, not by a save, so the search still counts as unsaved when the
    // other file is opened.
    WriteFile(saved, ReadFile(p.catalog.TempCatalogPath));
    // The path is kept because opening the file drops the temporary catalog, and the check needs
    // to know which file should be gone.
    const std::string unsaved = p.catalog.TempCatalogPath;
    p.catalog.DupsShown = true;
    // A wrong count is planted, so that the right one at the end must come from the load.
    frontend.recordCount = "5";
    OpenCatalogFile(p, saved);
    // The volumes describe the disks of the search, so they must not outlive it.
    EXPECT_TRUE(p.catalog.Volumes.volumes.empty());
    EXPECT_FALSE(fs::exists(unsaved));
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_FALSE(p.catalog.DupsShown);
    EXPECT_EQ(p.catalog.CatalogFilePath, saved);
    EXPECT_TRUE(p.catalog.CatalogFileOpen);
    EXPECT_EQ(Copy(p.catalog.zrMBA.count), static_cast<uint32_t>(TreeMembers()));
    EXPECT_EQ(frontend.recordCount, std::to_string(TreeMembers()));
}

TEST_F(SearchTest, CloseDeletesTheUnsavedSearchAndFreesBothStores) {
    BuildTree(root);
    SearchDisks(p, SearchJobOf(p.settings));
    // Creates the second store, so that the check of zrtMBA at the end has something that was
    // freed.
    CreateTempMBA(p);
    const std::string unsaved = p.catalog.TempCatalogPath;
    CloseCatalog(p);
    EXPECT_FALSE(fs::exists(unsaved));
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_EQ(Copy(p.catalog.zrMBA.hBlock), 0);
    EXPECT_EQ(Copy(p.catalog.zrtMBA.hBlock), 0);
}

TEST_F(SearchTest, CloseKeepsASavedCatalog) {
    BuildTree(root);
    SearchDisks(p, SearchJobOf(p.settings));
    const std::string saved = world.path() + "/SAVED.ARK";
    // Saving turns the temporary catalog into the named one, so closing has to free the store and
    // leave the file in place.
    ASSERT_TRUE(SaveCatalogFileAs(p, saved));
    CloseCatalog(p);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(Copy(p.catalog.zrMBA.hBlock), 0);
}

}  // namespace
