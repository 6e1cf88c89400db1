// A disk search that reads archives ahead on several threads against the
// same search reading one archive at a time: the catalog file, the
// elements, the labels, the settings written, the messages and the yields
// must be exactly the same, for real and damaged archives, the peer corpus,
// generated trees, archives that may not be read or that change while they
// are read, and a stop at any yield. Then what the threads cost: who reads
// quick and slow archives, the bytes their scans take, and a stop while a
// read does not return.
#include "arklist/engine/zip/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/search/search_tree_test_support.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/platform/directory.h"

namespace {

using namespace search_test;

// Reads of files whose path holds `part` end `keep` bytes into the file,
// as if it had been cut while it was read; the length still says more.
class CuttingCalls : public platform::SystemCalls {
  public:
    CuttingCalls(std::string part, off_t keep) : part_(std::move(part)), keep_(keep) {}
    int Open(const char* path, int flags, mode_t mode) override {
        const int fd = SystemCalls::Open(path, flags, mode);
        std::lock_guard<std::mutex> hold(lock_);
        if (fd >= 0) cut_[fd] = std::string(path).find(part_) != std::string::npos;
        return fd;
    }
    ssize_t PRead(int fd, void* buffer, size_t n, off_t offset) override {
        bool cut;
        {
            std::lock_guard<std::mutex> hold(lock_);
            cut = cut_[fd];
        }
        if (cut) n = offset >= keep_ ? 0 : std::min<size_t>(n, static_cast<size_t>(keep_ - offset));
        return SystemCalls::PRead(fd, buffer, n, offset);
    }

  private:
    std::mutex lock_;
    std::map<int, bool> cut_;
    std::string part_;
    off_t keep_;
};

// Keeps, for every descriptor opened on a path that holds `part`, that
// path, so that a test can act on the reads of some archives.
class ArchiveCalls : public platform::SystemCalls {
  public:
    explicit ArchiveCalls(std::string part) : part_(std::move(part)) {}
    int Open(const char* path, int flags, mode_t mode) override {
        const int fd = SystemCalls::Open(path, flags, mode);
        std::lock_guard<std::mutex> hold(lock_);
        if (fd >= 0) paths_[fd] = std::string(path).find(part_) != std::string::npos ? path : "";
        if (fd >= 0 && !paths_[fd].empty()) OpenedOn(path);
        return fd;
    }
    ssize_t PRead(int fd, void* buffer, size_t n, off_t offset) override {
        std::string path;
        {
            std::lock_guard<std::mutex> hold(lock_);
            path = paths_[fd];
        }
        if (!path.empty()) BeforeRead(path);
        const ssize_t got = SystemCalls::PRead(fd, buffer, n, offset);
        if (!path.empty() && got > 0) AfterRead(path, static_cast<size_t>(got));
        return got;
    }

  protected:
    // Under the lock.
    virtual void OpenedOn(const std::string&) {}
    // Without the lock.
    virtual void BeforeRead(const std::string&) {}
    virtual void AfterRead(const std::string&, size_t) {}
    std::mutex lock_;

  private:
    std::map<int, std::string> paths_;
    std::string part_;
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

class ReadAheadTest : public SearchWorldTest, public testing::WithParamInterface<int16_t> {
  protected:
    // A new search with `threads` reading threads, in the sort of the test.
    Outcome SearchWith(int16_t threads) {
        frontend = testkit::RecordingFrontend();
        boxes.asked.clear();
        events.yields = 0;
        p.settings.SortOption = GetParam();
        p.settings.ReadAheadThreads = threads;
        p.settings.ReadAheadOnlyWhenSlow = onlyWhenSlow;
        SearchJob search = SearchJobOf(p.settings);
        search.onArchiveRead = onArchiveRead;
        SearchDisks(p, search);
        Outcome o;
        o.catalog = ReadFile(p.catalog.TempCatalogPath);
        for (const ElementRecord& e : Elements()) {
            o.elements.append(reinterpret_cast<const char*>(&e), sizeof e);
        }
        for (const AskedBox& b : boxes.asked) {
            o.boxes.push_back(b.text + "|" + std::to_string(b.flags) + "|" + b.title);
        }
        o.progress = frontend.progress;
        o.recordCount = frontend.recordCount;
        o.settings = frontend.settings;
        o.yields = static_cast<long>(events.yields);
        DiscardTempCatalog(p);
        return o;
    }

    // The search with one thread and with several give the same outcome,
    // with threads that read every archive and with threads that read only
    // while reads are slow (here they mostly leave the archives to the walk).
    void ExpectSameWithThreads(bool findsSomething = true) {
        const Outcome one = SearchWith(1);
        if (findsSomething) {
            EXPECT_FALSE(one.elements.empty() && one.boxes.empty());
        }
        const struct {
            int16_t threads;
            bool onlyWhenSlow;
        } runs[] = {{2, false}, {8, false}, {8, true}};
        for (const auto& run : runs) {
            SCOPED_TRACE(std::to_string(run.threads) + (run.onlyWhenSlow ? " when slow" : ""));
            onlyWhenSlow = run.onlyWhenSlow;
            const Outcome many = SearchWith(run.threads);
            onlyWhenSlow = false;
            EXPECT_EQ(many.catalog, one.catalog);
            EXPECT_EQ(many.elements, one.elements);
            EXPECT_EQ(many.boxes, one.boxes);
            EXPECT_EQ(many.progress, one.progress);
            EXPECT_EQ(many.recordCount, one.recordCount);
            EXPECT_EQ(many.settings, one.settings);
            EXPECT_EQ(many.yields, one.yields);
        }
    }

    bool onlyWhenSlow = false;
    ArchiveReadHook onArchiveRead;
};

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
        const std::string dir = "g" + std::to_string(d % 4) + "/h" + std::to_string(d % 7) + "/d" +
                                std::to_string(d) + "/";
        for (int a = 0; a <= d % 5; ++a) {
            const std::string good = FixtureBytes(kFixtures[(d + a) % std::size(kFixtures)]);
            Put(dir + "a" + std::to_string(a) + ".zip", good);
        }
        const std::string bytes = FixtureBytes(kFixtures[d % std::size(kFixtures)]);
        Put(dir + "cut-half.zip", bytes.substr(0, bytes.size() / 2));
        Put(dir + "first-signature-zeroed.ZIP", std::string(4, '\0') + bytes.substr(4));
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
    FailingCalls calls({Call::Open, EACCES, "/b.zip", 1000});
    platform::ScopedSystemCalls installed(calls);
    ExpectSameWithThreads();
}

TEST_P(ReadAheadTest, ArchivesCutWhileTheyAreReadComeOutTheSame) {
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
    const long yields = SearchWith(1).yields;
    ASSERT_GT(yields, 20);
    long stopAt = 0;
    events.onYield = [&](size_t yield) {
        if (static_cast<long>(yield) == stopAt) p.catalog.CancelRequested = true;
    };
    for (stopAt = 1; stopAt <= yields; stopAt += 7) {
        SCOPED_TRACE(stopAt);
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
    onArchiveRead = [&](const std::string& dir, const std::string& name, const ZipReadResult& r) {
        told.push_back(dir.substr(root.size()) + name + " " +
                       std::to_string(static_cast<int>(r.end)) + " " + ScanDefectText(r.defect) +
                       (r.fromFirstByte ? " fallback" : ""));
    };
    std::vector<std::string> first;
    for (int16_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        told.clear();
        SearchWith(threads);
        ASSERT_EQ(told.size(), 5u);
        if (first.empty()) first = told;
        EXPECT_EQ(told, first);
    }
    std::sort(first.begin(), first.end());
    const auto code = [](WalkEnd end) { return std::to_string(static_cast<int>(end)); };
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
                             return "Sort" + std::to_string(tested.param);
                         });

TEST(ReadAheadSetting, TakesAWholeNumberOrTheDefault) {
    const int16_t byDefault = DefaultReadAhead();
    EXPECT_GE(byDefault, 1);
    EXPECT_LE(byDefault, kDefaultMaxReadAhead);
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
    ReadAhead readAhead({world.path() + "/"}, 2, {.onlyWhenSlow = false});
    int waits = 0;
    const auto none = readAhead.Take(world.path() + "/", "b.zip", [&] { return ++waits > 0; });
    EXPECT_EQ(none, nullptr);
    const auto scan = readAhead.Take(world.path() + "/", "a.zip", [&] { return ++waits > 0; });
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->members.size(), 4u);
}

// An archive the walk takes elsewhere (a re-scan's unchanged one) is never
// read, and the others still come in the walk's order.
TEST(ReadAhead, ReadsNoArchiveItIsToPassBy) {
    TempFolder world;
    for (const char* name : {"a.zip", "b.zip", "c.zip"})
        WriteFile(world.path() + "/" + name, FixtureBytes("python.zip"));
    std::atomic<int> asked{0};
    ReadAhead readAhead(
        {world.path() + "/"}, 2,
        {.onlyWhenSlow = false, .passBy = [&](const std::string&, const std::string& name) {
             ++asked;
             return name == "b.zip";
         }});
    const auto going = [] { return true; };
    for (const std::string& name : platform::ListDirectory(world.path() + "/", 0)) {
        if (name == "." || name == "..") continue;
        const auto scan = readAhead.Take(world.path() + "/", name, going);
        EXPECT_EQ(scan == nullptr, name == "b.zip") << name;
    }
    EXPECT_EQ(asked.load(), 3);
}

// The readers list what the walk lists: hidden folders and archives only
// when the search takes them.
TEST(ReadAhead, ListsHiddenArchivesOnlyForASearchOfHiddenFiles) {
    TempFolder world;
    fs::create_directories(world.path() + "/.m2");
    WriteFile(world.path() + "/.m2/lib.zip", FixtureBytes("python.zip"));
    WriteFile(world.path() + "/.dotted.zip", FixtureBytes("python.zip"));
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        ReadAhead readAhead({world.path() + "/"}, 2, {.onlyWhenSlow = false, .hidden = hidden});
        const auto dotted = readAhead.Take(world.path() + "/", ".dotted.zip", [] { return true; });
        const auto inHidden =
            readAhead.Take(world.path() + "/.m2/", "lib.zip", [] { return true; });
        EXPECT_EQ(dotted != nullptr, hidden);
        EXPECT_EQ(inHidden != nullptr, hidden);
    }
}

TEST(ReadAhead, StopsWithArchivesNotTaken) {
    TempFolder world;
    for (int i = 0; i < 100; ++i) {
        WriteFile(world.path() + "/a" + std::to_string(i) + ".zip", FixtureBytes("infozip.zip"));
    }
    { ReadAhead readAhead({world.path() + "/"}, 4); }
    SUCCEED();
}

// Notes on which thread each archive was opened, and makes every read of an
// archive whose path holds "/slow/" take 2 ms, as a slow disk does.
class ThreadsOfArchives : public ArchiveCalls {
  public:
    ThreadsOfArchives() : ArchiveCalls(".zip") {}
    struct Count {
        int byTheWalk = 0, elsewhere = 0;
    };
    Count Quick() {
        std::lock_guard<std::mutex> hold(lock_);
        return quick_;
    }
    Count Slow() {
        std::lock_guard<std::mutex> hold(lock_);
        return slow_;
    }

  protected:
    void OpenedOn(const std::string& path) override {
        Count& count = IsSlow(path) ? slow_ : quick_;
        ++(std::this_thread::get_id() == walk_ ? count.byTheWalk : count.elsewhere);
    }
    void BeforeRead(const std::string& path) override {
        if (IsSlow(path)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

  private:
    static bool IsSlow(const std::string& path) { return path.find("/slow/") != std::string::npos; }
    const std::thread::id walk_ = std::this_thread::get_id();
    Count quick_, slow_;
};

class ReadAheadCostTest : public SearchWorldTest {
  protected:
    std::string SearchWith(int16_t threads) {
        p.settings.ReadAheadThreads = threads;
        SearchDisks(p, SearchJobOf(p.settings));
        const std::string catalog = ReadFile(p.catalog.TempCatalogPath);
        DiscardTempCatalog(p);
        return catalog;
    }

    // `count` archives of the fixtures in four folders below `folder`.
    void PutArchives(const std::string& folder, int count) {
        for (int i = 0; i < count; ++i) {
            Put(folder + "/d" + std::to_string(i % 4) + "/a" + std::to_string(i) + ".zip",
                FixtureBytes(kFixtures[i % std::size(kFixtures)]));
        }
    }
};

// On a warm cache a thread costs more than the read of a small archive: the
// walk reads them itself.
TEST_F(ReadAheadCostTest, QuickArchivesAreReadByTheWalk) {
    PutArchives("quick", 200);
    ThreadsOfArchives calls;
    platform::ScopedSystemCalls installed(calls);
    SearchWith(8);
    // A busy machine that holds the walk up now and then may start the
    // threads for a window of archives.
    EXPECT_GE(calls.Quick().byTheWalk, 120);
    EXPECT_LE(calls.Quick().elsewhere, 80);
}

TEST_F(ReadAheadCostTest, SlowArchivesAreReadAheadAndComeOutTheSame) {
    PutArchives("slow", 40);
    ThreadsOfArchives calls;
    platform::ScopedSystemCalls installed(calls);
    const std::string one = SearchWith(1);
    ASSERT_EQ(calls.Slow().elsewhere, 0);
    EXPECT_EQ(SearchWith(8), one);
    EXPECT_GE(calls.Slow().elsewhere, 20);
}

// Folders of slow archives between folders of quick ones: the threads
// start and stop again and again, their listing starting each time from
// where the walk is, and the catalog comes out the same.
TEST_F(ReadAheadCostTest, ArchivesNowSlowNowQuickComeOutTheSame) {
    for (int k = 0; k < 6; ++k) {
        PutArchives("k" + std::to_string(k) + (k % 2 ? "/quick" : "/slow"), k % 2 ? 80 : 12);
    }
    Put("k0/slow/d1/deeper/a.zip", FixtureBytes("infozip.zip"));
    ThreadsOfArchives calls;
    platform::ScopedSystemCalls installed(calls);
    const std::string one = SearchWith(1);
    const int quickByTheWalk = calls.Quick().byTheWalk;
    EXPECT_EQ(SearchWith(8), one);
    // The threads read some, and stopped reading for the walk to read some.
    EXPECT_GT(calls.Slow().elsewhere, 0);
    EXPECT_GT(calls.Quick().byTheWalk, quickByTheWalk);
}

// Counts the bytes read from each archive whose path holds "/big", and the
// most read at once from those the walk has not taken yet.
class BytesAhead : public ArchiveCalls {
  public:
    BytesAhead() : ArchiveCalls("/big") {}
    void Taken(const std::string& path) {
        std::lock_guard<std::mutex> hold(lock_);
        ahead_ -= read_[path];
        taken_.insert(path);
    }
    size_t Peak() {
        std::lock_guard<std::mutex> hold(lock_);
        return peak_;
    }

  protected:
    void AfterRead(const std::string& path, size_t n) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (taken_.count(path)) return;
        read_[path] += n;
        ahead_ += n;
        peak_ = std::max(peak_, ahead_);
    }

  private:
    std::map<std::string, size_t> read_;
    std::set<std::string> taken_;
    size_t ahead_ = 0, peak_ = 0;
};

// The scans of archives still being read count against the bound: with 8
// threads on archives whose central directories are large against it, the
// threads hold about the bound and the scan the walk waits for, not 8 scans.
TEST(ReadAhead, ScansBeingReadCountAgainstTheBound) {
    std::vector<testkit::ZipMember> members;
    for (int i = 0; i < 2000; ++i) {
        members.push_back({.name = "m" + std::to_string(i), .comment = std::string(300, 'c')});
    }
    const std::string zip = testkit::ZipBuilder(members).Build();
    const size_t centralBytes = members.size() * (46 + 5 + 300);
    ASSERT_GT(zip.size(), centralBytes);
    TempFolder world;
    const std::string dir = world.path() + "/";
    for (int i = 0; i < 16; ++i) WriteFile(dir + "big" + std::to_string(i) + ".zip", zip);
    BytesAhead calls;
    platform::ScopedSystemCalls installed(calls);
    constexpr size_t kBound = 512 * 1024;
    constexpr int kReaders = 8;
    {
        ReadAhead readAhead({dir}, kReaders, {.onlyWhenSlow = false, .maxBytes = kBound});
        // Lets the threads go as far as the bound lets them.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const std::string& name : platform::ListDirectory(dir, platform::ATTR_DIRECTORY)) {
            if (name == "." || name == "..") continue;
            SCOPED_TRACE(name);
            const auto scan = readAhead.Take(dir, name, [] { return true; });
            ASSERT_NE(scan, nullptr);
            EXPECT_EQ(scan->members.size(), members.size());
            calls.Taken(dir + name);
        }
    }
    ReadAhead::WaitForStoppedThreads();
    // A scan waiting for room has read the end of the archive for its end
    // record, the whole directory once to check it, then its local headers
    // and a window of 64 KB beyond what its records take: bytes read, of
    // which it holds only the records. Without the bound the threads read
    // all 16 archives (about 23 MB here).
    const size_t waitingScan = zip.size() + 2 * 64 * 1024;
    EXPECT_LE(calls.Peak(), kBound + 2 * zip.size() + kReaders * waitingScan);
}

// Holds every read of an archive whose path holds "/slow" until Release,
// or for kHeld at most, as a disk that does not answer.
class HeldReads : public ArchiveCalls {
  public:
    static constexpr auto kHeld = std::chrono::seconds(10);
    HeldReads() : ArchiveCalls("/slow") {}
    void Release() {
        std::lock_guard<std::mutex> hold(lock_);
        released_ = true;
        releasedSignal_.notify_all();
    }
    bool Started() const { return started_; }
    bool Holding() {
        std::lock_guard<std::mutex> hold(lock_);
        return holding_ > 0;
    }

  protected:
    void BeforeRead(const std::string&) override {
        std::unique_lock<std::mutex> hold(lock_);
        started_ = true;
        ++holding_;
        releasedSignal_.wait_for(hold, kHeld, [&] { return released_; });
        --holding_;
    }

  private:
    std::atomic<bool> started_{false};
    std::condition_variable releasedSignal_;
    bool released_ = false;
    int holding_ = 0;
};

// A pump that asks for yields by time, as the program's pumps do, so that
// the walk also yields while it waits for a reading thread.
class TimedPump : public platform::ScriptedEventPump {
  public:
    std::chrono::microseconds YieldInterval() const override {
        return std::chrono::microseconds(1);
    }
};

TEST_F(ReadAheadCostTest, AStopEndsTheSearchWhileAThreadsReadDoesNotReturn) {
    const std::string bytes = FixtureBytes("python.zip");
    Put("a.zip", bytes);
    Put("d/slow.zip", bytes);
    Put("d/e/after.zip", bytes);
    HeldReads calls;
    {
        platform::ScopedSystemCalls installed(calls);
        std::vector<std::string> told;
        const ArchiveReadHook heard = [&](const std::string& dir, const std::string& name,
                                          const ZipReadResult& r) {
            told.push_back(dir.substr(root.size()) + name + " " +
                           std::to_string(static_cast<int>(r.end)));
        };
        // The stop comes once the walk has come to slow.zip and the read of
        // it has begun: the walk then waits for that read.
        TimedPump pump;
        pump.onYield = [&](size_t) {
            const std::string shown = frontend.progress.empty() ? "" : frontend.progress.back();
            const bool atSlow = shown.size() >= 8 && shown.substr(shown.size() - 8) == "slow.zip";
            if (atSlow && calls.Started()) p.catalog.CancelRequested = true;
        };
        p.services.events = &pump;
        SearchJob search = SearchJobOf(p.settings);
        search.readAheadOnlyWhenSlow = false;
        search.readAheadThreads = 8;
        search.onArchiveRead = heard;
        SearchDisks(p, search);
        p.services.events = &events;
        // The search ended while the read was still held, its result dropped.
        EXPECT_TRUE(calls.Holding());
        const auto code = [](WalkEnd end) { return std::to_string(static_cast<int>(end)); };
        EXPECT_EQ(told, (std::vector<std::string>{"/a.zip " + code(WalkEnd::EndRecord),
                                                  "/d/slow.zip " + code(WalkEnd::Cancelled)}));
        EXPECT_EQ(Elements().size(), 4u);
        const std::string catalog = ReadFile(p.catalog.TempCatalogPath);
        ASSERT_GE(catalog.size(), 22u);  // ends with the end record
        EXPECT_EQ(catalog.substr(catalog.size() - 22, 4), std::string("PK\x05\x06"));
        calls.Release();
        ReadAhead::WaitForStoppedThreads();
    }
}

}  // namespace
