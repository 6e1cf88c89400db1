// A disk search that reads archives ahead on several threads against the
// same search reading one archive at a time: the catalog file, the
// elements, the labels, the settings written, the messages and the yields
// must be exactly the same, for real and damaged archives, the peer corpus,
// generated trees, archives that may not be read or that change while they
// are read, and a stop at any yield.
#include "arklist/engine/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "arklist/engine/catalog_file.h"
#include "arklist/engine/catalog_operations.h"
#include "arklist/engine/search_test_support.h"
#include "arklist/engine/search_tree_test_support.h"
#include "arklist/engine/search_world_test_support.h"

namespace {

using namespace search_test;

// Reads of files whose path holds `part` end `keep` bytes into the file,
// as if it had been cut while it was read; the length still says more.
class CuttingCalls : public platform::SystemCalls {
  public:
    // Opens and reads pass through to the real calls; a path is matched by plain substring, so
    // "/shrinking" cuts every file whose name begins with that word.
    CuttingCalls(std::string part, off_t keep) : part_(std::move(part)), keep_(keep) {}
    int Open(const char* path, int flags, mode_t mode) override {
        const int fd = SystemCalls::Open(path, flags, mode);
        std::lock_guard<std::mutex> hold(lock_);
        // Set at every successful open, not only for a matching path: the system gives descriptor
        // numbers out again, and a true left from a closed file would cut the next one.
        if (fd >= 0) cut_[fd] = std::string(path).find(part_) != std::string::npos;
        return fd;
    }
    ssize_t PRead(int fd, void* buffer, size_t n, off_t offset) override {
        bool cut;
        {
            // Held only for the lookup, so that the reads of several threads still run side by
            // side. A descriptor not opened through this object gets the entry false and is read
            // whole.
            std::lock_guard<std::mutex> hold(lock_);
            cut = cut_[fd];
        }
        // With keep 200, 100 bytes asked at offset 150 become 50, and a read at 200 or later gets
        // 0, as at the end of a file. The comparison comes first because a negative difference
        // would turn into a huge size_t.
        if (cut) n = offset >= keep_ ? 0 : std::min<size_t>(n, static_cast<size_t>(keep_ - offset));
        return SystemCalls::PRead(fd, buffer, n, offset);
    }

  private:
    // Guards cut_, which reading threads use at the same time; part_ and keep_ do not change after
    // construction.
    std::mutex lock_;
    std::map<int, bool> cut_;
    std::string part_;
    off_t keep_;
};

// What a search leaves that a user or a later command can see.
struct Outcome {
    std::string catalog;
    std::string elements;  // the store's records, byte for byte
    std::vector<std::string> boxes;
    std::vector<std::string> progress;
    std::string recordCount;
    std::vector<std::string> settings;
    long yields = 0;
};

// Runs one search several times over the same files and compares everything it left behind. The
// test parameter is the sort option, so each TEST_P runs once for every sort listed at the end.
class ReadAheadTest : public SearchWorldTest, public testing::WithParamInterface<int16_t> {
  protected:
    // A new search with `threads` reading threads, in the sort of the test.
    Outcome SearchWith(int16_t threads) {
        // The recorders belong to the fixture and outlive a search. Without clearing them the
        // second outcome would also hold the boxes and yields of the first.
        frontend = testkit::RecordingFrontend();
        boxes.asked.clear();
        events.yields = 0;
        p.settings.SortOption = GetParam();
        p.settings.ReadAheadThreads = threads;
        SearchDisks(p);
        Outcome o;
        o.catalog = ReadFile(p.catalog.TempCatalogPath);
        for (const ElementRecord& e : Elements()) {
            // Whole records are compared as raw bytes, so every field counts without being named
            // here.
            o.elements.append(reinterpret_cast<const char*>(&e), sizeof e);
        }
        for (const AskedBox& b : boxes.asked) {
            o.boxes.push_back(b.text + "|" + std::to_string(b.flags) + "|" + b.title);
        }
        o.progress = frontend.progress;
        o.recordCount = frontend.recordCount;
        o.settings = frontend.settings;
        o.yields = static_cast<long>(events.yields);
        // Last, since the outcome must first have its own copy of the catalog file.
        DiscardTempCatalog(p);
        return o;
    }

    // The search with one thread and with several give the same outcome.
    void ExpectSameWithThreads(bool findsSomething = true) {
        // The search with one thread is the yardstick; no expected values are written down, so the
        // tests can use any tree.
        const Outcome one = SearchWith(1);
        // Two empty outcomes would be equal and prove nothing. Elements or a box are enough, as a
        // tree of damaged archives may give only boxes.
        if (findsSomething) {
            EXPECT_FALSE(one.elements.empty() && one.boxes.empty());
        }
        for (int16_t threads : {2, 8}) {
            SCOPED_TRACE(threads);
            const Outcome many = SearchWith(threads);
            EXPECT_EQ(many.catalog, one.catalog);
            EXPECT_EQ(many.elements, one.elements);
            EXPECT_EQ(many.boxes, one.boxes);
            EXPECT_EQ(many.progress, one.progress);
            EXPECT_EQ(many.recordCount, one.recordCount);
            EXPECT_EQ(many.settings, one.settings);
            // How long ReadAhead::Take waits differs from run to run, so equal counts also show
            // that this waiting does not leak into the yields.
            EXPECT_EQ(many.yields, one.yields);
        }
    }
};

// The tests pick by index modulo the size, so a name can be added without changing them, though
// the generated trees then get other contents.
const char* const kFixtures[] = {"infozip.zip", "python.zip",   "sevenzip.zip", "bsdtar.zip",
                                 "zip64.zip",   "streamed.zip", "controls.zip", "infozip-pipe.zip"};

TEST_P(ReadAheadTest, TheFixtureTreeComesOutTheSame) {
    BuildTree(root);
    ExpectSameWithThreads();
}

TEST_P(ReadAheadTest, AGeneratedTreeOfRealAndDamagedArchivesComesOutTheSame) {
    // 60 folders at three depths, up to five archives each, and beside
    // them files to pass; damaged copies named by their damage.
    for (int d = 0; d < 60; ++d) {
        // Folder 9, for example, is g1/h2/d9/ and gets a0.zip to a4.zip, as 9 % 5 is 4. In all
        // there are 180 good and 300 damaged archives, far more than the window of 64 that 8
        // readers give, so the listing has to wait for room.
        const std::string dir = "g" + std::to_string(d % 4) + "/h" + std::to_string(d % 7) + "/d" +
                                std::to_string(d) + "/";
        for (int a = 0; a <= d % 5; ++a) {
            const std::string good = FixtureBytes(kFixtures[(d + a) % std::size(kFixtures)]);
            Put(dir + "a" + std::to_string(a) + ".zip", good);
        }
        const std::string bytes = FixtureBytes(kFixtures[d % std::size(kFixtures)]);
        Put(dir + "cut-half.zip", bytes.substr(0, bytes.size() / 2));
        Put(dir + "first-signature-zeroed.ZIP", std::string(4, '\0') + bytes.substr(4));
        // The 37 bytes in front shift every record, so the offsets stored in the archive no longer
        // match its places in the file.
        Put(dir + "stub-before.zip", std::string(37, 'M') + bytes);
        Put(dir + "not-an-archive.zip", "GIF89a and nothing of a ZIP");
        Put(dir + "empty.zip", "");
        Put(dir + "notes.txt", "x");
    }
    ExpectSameWithThreads();
}

TEST_P(ReadAheadTest, ThePeerCorpusComesOutTheSame) {
    if (!PutPeerCorpus()) GTEST_SKIP() << "no peer corpus on this machine";
    ExpectSameWithThreads();
}

TEST_P(ReadAheadTest, AnArchiveThatMayNotBeReadComesOutTheSame) {
    BuildTree(root);
    // A reader that fails to open the archive marks it Failed and Take gives nullptr. The walk
    // then opens it itself, so the question to the user comes from the walk.
    FailingCalls calls({Call::Open, EACCES, "/b.zip", 1000});
    // Declared after `calls`, so it is destroyed first and does not outlast the object it refers
    // to.
    platform::ScopedSystemCalls installed(calls);
    ExpectSameWithThreads();
}

TEST_P(ReadAheadTest, ArchivesCutWhileTheyAreReadComeOutTheSame) {
    // Each shrinking archive has a whole twin with the same bytes in the same folder: for i = 4
    // both lie in d1 and hold zip64.zip. Damage that spread to a neighbour would show.
    for (int i = 0; i < 12; ++i) {
        Put("d" + std::to_string(i % 3) + "/shrinking" + std::to_string(i) + ".zip",
            FixtureBytes(kFixtures[i % std::size(kFixtures)]));
        Put("d" + std::to_string(i % 3) + "/whole" + std::to_string(i) + ".zip",
            FixtureBytes(kFixtures[i % std::size(kFixtures)]));
    }
    CuttingCalls calls("/shrinking", 200);
    platform::ScopedSystemCalls installed(calls);
    ExpectSameWithThreads();
}

TEST_P(ReadAheadTest, AStopAtAnyYieldEndsBothAtTheSameRecord) {
    for (int d = 0; d < 8; ++d) {
        for (int a = 0; a < 3; ++a) {
            Put("d" + std::to_string(d) + "/a" + std::to_string(a) + ".zip",
                FixtureBytes(kFixtures[(d + a) % std::size(kFixtures)]));
        }
    }
    // Run before the hook is set, so it goes to its end and gives the full number of yields.
    const long yields = SearchWith(1).yields;
    // At least 21 yields make sure of stops at 1, 8 and 15.
    ASSERT_GT(yields, 20);
    long stopAt = 0;
    // Holds stopAt by reference, so the loop moves the stop without setting the hook again.
    events.onYield = [&](size_t yield) {
        if (static_cast<long>(yield) == stopAt) p.catalog.CancelRequested = true;
    };
    // Every turn runs three searches, with 1, 2 and 8 threads; steps of 7 keep the time down and
    // still spread the stops over the whole search.
    for (stopAt = 1; stopAt <= yields; stopAt += 7) {
        SCOPED_TRACE(stopAt);
        // A stop at an early yield may leave neither elements nor boxes, so an empty outcome is
        // allowed here.
        ExpectSameWithThreads(false);
    }
}

// What the scan report needs: how each archive was read, in the search's
// order, the same with one thread and with several.
TEST_P(ReadAheadTest, TheSearchTellsHowEveryArchiveWasRead) {
    const std::string good = FixtureBytes("infozip.zip");
    Put("a/whole.zip", good);
    Put("a/cut.zip", good.substr(0, good.size() / 2));
    Put("a/stub.zip", std::string(37, 'M') + good);
    Put("a/unreadable.zip", good);
    Put("b/garbage.zip", "GIF89a");
    FailingCalls calls({Call::Open, EACCES, "/unreadable.zip", 1000});
    platform::ScopedSystemCalls installed(calls);
    std::vector<std::string> told;
    p.catalog.OnArchiveRead = [&](const std::string& dir, const std::string& name,
                                  const ZipReadResult& r) {
        // The root is cut off because it differs between runs of the test. An archive without a
        // defect leaves an empty text, hence the space at the end of some expected lines.
        told.push_back(dir.substr(root.size()) + name + " " +
                       std::to_string(static_cast<int>(r.end)) + " " + ScanDefectText(r.defect) +
                       (r.fromFirstByte ? " fallback" : ""));
    };
    std::vector<std::string> first;
    for (int16_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // The hook stays set for both searches and would otherwise add the second report to the
        // first.
        told.clear();
        SearchWith(threads);
        ASSERT_EQ(told.size(), 5u);
        if (first.empty()) first = told;
        EXPECT_EQ(told, first);
    }
    // The order was already compared between the runs; sorting now keeps the expected list free of
    // the order in which the search met the files.
    std::sort(first.begin(), first.end());
    const auto code = [](WalkEnd end) { return std::to_string(static_cast<int>(end)); };
    // The stub does not keep the walk from the end record, while the cut archive and the garbage
    // are read from the first byte and end at a bad record.
    EXPECT_EQ(first, (std::vector<std::string>{
                         "/a/cut.zip " + code(WalkEnd::BadRecord) + " record cut short fallback",
                         "/a/stub.zip " + code(WalkEnd::EndRecord) + " ",
                         "/a/unreadable.zip " + code(WalkEnd::Unreadable) + " ",
                         "/a/whole.zip " + code(WalkEnd::EndRecord) + " ",
                         "/b/garbage.zip " + code(WalkEnd::BadRecord) + " bad signature fallback",
                     }));
}

INSTANTIATE_TEST_SUITE_P(Sorts, ReadAheadTest, testing::Values(SORT_NONE, SORT_NAME),
                         [](const testing::TestParamInfo<int16_t>& tested) {
                             // Test names may hold only letters, digits and underscores, so the
                             // bare number is joined to a word.
                             return "Sort" + std::to_string(tested.param);
                         });

TEST(ReadAheadSetting, TakesAWholeNumberOrTheDefault) {
    // Depends on the processor cores of the machine, so only its bounds can be checked.
    const int16_t byDefault = DefaultReadAhead();
    EXPECT_GE(byDefault, 1);
    EXPECT_LE(byDefault, kDefaultMaxReadAhead);
    // Digits are read as decimal, so "08" is 8. Four digits are capped at the maximum, but five
    // are refused by their length and give the default; a space or a sign is no digit and does the
    // same.
    const struct {
        const char* text;
        int16_t threads;
    } cases[] = {
        {"1", 1},
        {"4", 4},
        {"08", 8},
        {"64", kMaxReadAhead},
        {"65", kMaxReadAhead},
        {"9999", kMaxReadAhead},
        {"", byDefault},
        {"0", byDefault},
        {"-2", byDefault},
        {"4 ", byDefault},
        {"FOUR", byDefault},
        {"99999", byDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadAheadOfSetting(c.text), c.threads);
    }
}

TEST(ReadAhead, GivesNothingForAnArchiveItDidNotList) {
    TempFolder world;
    WriteFile(world.path() + "/a.zip", FixtureBytes("python.zip"));
    ReadAhead readAhead({world.path() + "/"}, 2);
    int waits = 0;
    // Take waits until the folder has been listed and only then gives up. The miss leaves a.zip in
    // the queue, because the queue is emptied on a miss only while the listing waits for room.
    const auto none = readAhead.Take(world.path() + "/", "b.zip", [&] { ++waits; });
    EXPECT_EQ(none, nullptr);
    const auto scan = readAhead.Take(world.path() + "/", "a.zip", [&] { ++waits; });
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->members.size(), 4u);
}

TEST(ReadAhead, StopsWithArchivesNotTaken) {
    TempFolder world;
    // More than the window of 32 that 4 readers give, so the listing can be waiting for room when
    // the destructor runs.
    for (int i = 0; i < 100; ++i) {
        WriteFile(world.path() + "/a" + std::to_string(i) + ".zip", FixtureBytes("infozip.zip"));
    }
    { ReadAhead readAhead({world.path() + "/"}, 4); }
    // Reaching this line is the check: a thread the destructor failed to wake would hang its join.
    SUCCEED();
}

}  // namespace
