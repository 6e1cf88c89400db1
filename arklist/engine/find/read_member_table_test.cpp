// The member table of a catalog file: the members a load of the file makes,
// with every field of their copied records, names shown in the code page
// asked for; on a catalog a search wrote of real archives, and on catalogs
// laid out by hand with one defect each.
#include "arklist/engine/find/read_member_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stop_token>

#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/find/member_table_load.h"
#include "arklist/engine/search/search_tree_test_support.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/runtime_error.h"

namespace {

using namespace search_test;
namespace mb = platform::mb;
using testkit::CentralRecordBytes;
using testkit::Crc32;
using testkit::UnicodePathExtra;
using testkit::Zip64Extra;
using testkit::ZipMember;

// Sets the table read beside the load it must agree with: Read gives the one and Loaded the other
// from the same bytes in memory, and ExpectTheLoadsElements compares them index by index.
class ReadMemberTableTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Unsorted, the elements stay in the order of the file. The comparisons pair table member
        // m with element m, so a sorted list would make them fail.
        p.settings.SortOption = SORT_NONE;
        errors = std::make_unique<platform::ErrorPath>(ProgramErrorPath(p));
    }

    // The elements a load of `catalog` makes, in file order.
    std::vector<ElementRecord> Loaded(const std::string& catalog) {
        // The damaged catalogs are loaded one after the other in a single test, so each load has
        // to start from an empty list; elements left from the one before would spoil the count.
        CreateMBA(p);
        MemorySource source(catalog);
        ReadZipDirectoryFrom(p, source, "", "x.ARK", ReadAs::Catalog);
        return Elements();
    }

    MemberTableRead Read(const std::string& catalog, int page = 437, bool stored = false) {
        // The source ends with this call while the callers go on reading the table, so the table
        // must not depend on the source.
        MemorySource source(catalog);
        MemberTableReading how;
        // The result is dereferenced unchecked, so `page` has to be a number that FromNumber
        // knows, such as 437 or 866.
        how.page = *platform::CodePage::FromNumber(page);
        how.keepStoredNames = stored;
        return ReadMemberTable(source, how, *errors);
    }

    // The table's members are the load's elements: same count, order and
    // positions, each element's name the file name part of the stored one.
    void ExpectTheLoadsElements(const std::string& catalog, const MemberTable& t) {
        boxes.onUnscripted = nullptr;
        // Answers laid ready for boxes that the load may put up over a damaged catalog, so that it
        // can run to its end.
        boxes.answers.assign(8, mb::IDOK);
        const std::vector<ElementRecord> elements = Loaded(catalog);
        // Fatal, since the loop indexes `elements` by the table's size. It leaves this helper
        // only; the calling test goes on with its next case.
        ASSERT_EQ(t.Size(), elements.size());
        for (uint32_t m = 0; m < t.Size(); ++m) {
            SCOPED_TRACE(m);
            EXPECT_EQ(t.CatalogPosOf(m), static_cast<uint64_t>(Copy(elements[m].centralPos)));
            EXPECT_EQ(t.DosDateOf(m), Copy(elements[m].fileDate));
        }
    }

    // Held by pointer because it can be made only in SetUp, once the base fixture has prepared
    // `p`.
    std::unique_ptr<platform::ErrorPath> errors;
};

// A catalog by hand: the start directory, the archives and their members'
// central records, the end record.
std::string CatalogOf(const std::vector<std::pair<std::string, std::vector<ZipMember>>>& archives) {
    std::string out;
    AppendPathRecord(out, SIG_STARTDIR, "/start/", "");
    for (const auto& [path, members] : archives) {
        // The folder keeps its slash: "/z/a.zip" has its last one at 2, so it splits at 3 into
        // "/z/" and "a.zip". Without a slash, npos + 1 wraps to 0 and the whole path becomes the
        // file name.
        const size_t slash = path.rfind('/') + 1;
        AppendPathRecord(out, SIG_ARCHIVE, path.substr(0, slash), path.substr(slash));
        for (const ZipMember& m : members) out += CentralRecordBytes(m);
    }
    AppendEndRecord(out);
    return out;
}

// Three accounts of one search are compared: the elements the search left in memory, the catalog
// file as ParseCatalog takes it apart, and the table read from that same file.
TEST_F(ReadMemberTableTest, ACatalogOfTheSearchGivesItsElementsWithEveryField) {
    TempFolder world;
    const std::string root = world.path() + "/tree";
    fs::create_directories(root);
    BuildTree(root);
    fs::create_directories(world.path() + "/tmp");
    setenv("TMPDIR", (world.path() + "/tmp").c_str(), 1);
    p.settings.StartDir = root;
    SearchDisks(p, SearchJobOf(p.settings));
    const std::vector<ElementRecord> searched = Elements();
    const std::string bytes = ReadFile(p.catalog.TempCatalogPath);
    const ParsedCatalog parsed = ParseCatalog(bytes);
    ASSERT_TRUE(parsed.ok);

    MemberTableReading how;
    const MemberTableRead read = ReadMemberTableOf(p.catalog.TempCatalogPath, how, *errors);
    unsetenv("TMPDIR");
    EXPECT_TRUE(read.complete);
    const MemberTable& t = read.table;
    ASSERT_EQ(t.Size(), searched.size());
    // A count that comes from neither the search's list nor the table, so members missing from
    // both alike are still noticed.
    ASSERT_EQ(static_cast<int>(t.Size()), TreeMembers());
    // Runs on across the archives and is not reset for each one, because the table numbers its
    // members through the whole file.
    uint32_t m = 0;
    for (const CatalogArchive& a : parsed.archives) {
        for (const CatalogMember& c : a.members) {
            SCOPED_TRACE(a.dir + a.name + " " + c.name);
            EXPECT_EQ(t.CatalogPosOf(m), c.pos);
            EXPECT_EQ(t.CatalogPosOf(m), static_cast<uint64_t>(Copy(searched[m].centralPos)));
            EXPECT_EQ(t.StoredArchivePath(t.ArchiveOf(m)), a.dir + a.name);
            EXPECT_EQ(t.CrcOf(m), c.header.crc32);
            EXPECT_EQ(t.MethodOf(m), c.header.method);
            EXPECT_EQ(t.FlagsOf(m), c.header.flags);
            EXPECT_EQ(t.CompressedSizeOf(m), c.header.compressedSize);
            EXPECT_EQ(t.SizeOf(m), c.header.uncompressedSize);
            EXPECT_EQ(t.DosTimeOf(m), c.header.modTime);
            // The table's name has its folders taken off first, and only the first 12 bytes are
            // compared, so a difference further on in a long name does not show here.
            EXPECT_EQ(FileNameOf(t.Name(m)).substr(0, 12),
                      Trimmed(searched[m].elementName).substr(0, 12));
            ++m;
        }
    }
    // infozip.zip's comments, python.zip's UTF-8 name and its folder entry.
    bool comment = false, utf8 = false, folder = false;
    for (uint32_t i = 0; i < t.Size(); ++i) {
        comment = comment || t.CommentOf(i) == "readme comment";
        // The literal is broken after \xBC because a hex escape takes in every hex digit that
        // follows; the "be" of "ber" would otherwise become part of it.
        utf8 = utf8 || t.Name(i) ==
                           "caf\xC3\xA9/na\xC3\xAFve-\xC3\xBC"
                           "ber.txt";
        folder = folder || (t.Name(i) == "empty/" && t.IsFolder(i));
    }
    EXPECT_TRUE(comment);
    EXPECT_TRUE(utf8);
    EXPECT_TRUE(folder);
}

TEST_F(ReadMemberTableTest, NamesShowInTheCodePageAskedForUnlessTheyCarryTheirOwn) {
    const std::string cp866 = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";  // Привет.txt
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";
    // One member for each source of a name: plain bytes in the code page; a Unicode path field
    // whose checksum fits the stored name, which wins; one whose checksum is of another name,
    // which is passed over; and a name flagged as UTF-8.
    const std::string catalog = CatalogOf(
        {{"/zips/ru.zip",
          {{.name = cp866, .comment = "\xAD\xA5\xE2"},  // "нет"
           {.name = "x" + cp866, .centralExtra = UnicodePathExtra(Crc32("x" + cp866), "mir.txt")},
           {.name = "y" + cp866, .centralExtra = UnicodePathExtra(Crc32("stale"), "old.txt")},
           {.name = cyrillic, .flags = GPBF_UTF8}}}});
    // Only the first and third names and the comment change with the page: byte 0x8F is Å in 437
    // and П in 866. The second and fourth carry their own encoding and must come out the same in
    // both.
    const struct {
        int page;
        std::vector<std::string> names;
        std::string comment;
    } cases[] = {
        {437,
         {"\xC3\x85\xCE\xB1\xC2\xBF\xC3\xB3\xC3\x91\xCE\x93.txt", "mir.txt",
          "y\xC3\x85\xCE\xB1\xC2\xBF\xC3\xB3\xC3\x91\xCE\x93.txt", cyrillic},
         "\xC2\xA1\xC3\x91\xCE\x93"},
        {866, {cyrillic, "mir.txt", "y" + cyrillic, cyrillic}, "\xD0\xBD\xD0\xB5\xD1\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const MemberTableRead read = Read(catalog, c.page, true);
        ASSERT_TRUE(read.complete);
        ASSERT_EQ(read.table.Size(), 4u);
        for (uint32_t m = 0; m < 4; ++m) EXPECT_EQ(read.table.Name(m), c.names[m]) << m;
        EXPECT_EQ(read.table.CommentOf(0), c.comment);
        // The stored bytes stay as they are whichever page is shown. They are there to compare
        // only because Read was called with `stored` true.
        EXPECT_EQ(read.table.StoredName(0), cp866);
        EXPECT_EQ(read.table.ArchivePath(0), "/zips/ru.zip");
    }
}

// 0xFFFFFFFF in a 32-bit size field says that the real value is in the Zip64 extra field, which
// holds the uncompressed size before the compressed one. Here these are 21474836480 and 7 less, so
// swapped fields would show.
TEST_F(ReadMemberTableTest, Zip64SizesComeFromTheirExtraField) {
    const uint64_t big = uint64_t{5} << 32;
    const std::string catalog = CatalogOf({{"/z/big.zip",
                                            {{.name = "big.iso",
                                              .compressedSize = 0xFFFFFFFF,
                                              .uncompressedSize = 0xFFFFFFFF,
                                              .centralExtra = Zip64Extra({big, big - 7})}}}});
    const MemberTableRead read = Read(catalog);
    ASSERT_EQ(read.table.Size(), 1u);
    EXPECT_EQ(read.table.SizeOf(0), big);
    EXPECT_EQ(read.table.CompressedSizeOf(0), big - 7);
}

TEST_F(ReadMemberTableTest, ADamagedCatalogGivesTheMembersTheLoadGivesAndSaysSo) {
    const std::string sound = CatalogOf({{"/z/a.zip", {{.name = "one"}, {.name = "two"}}},
                                         {"/z/b.zip", {{.name = "three", .comment = "c"}}}});
    // Counted from 0, so this is the offset of "three", the only member of the second archive.
    // Positions reported by the read count from 1, hence third + 1 in the cases.
    const size_t third = testkit::CentralRecordAt(sound, 2);
    const struct {
        const char* what;
        std::string bytes;
        // A file that ends exactly between two records counts as complete, even an empty one or
        // one without its end record. A cut inside a record does not, though all three members may
        // have been read, as when the end record loses 5 of its 22 bytes.
        bool complete;
        size_t members;
        ScanDefect defect;
        uint64_t at;  // the damaged record's 1-based position; 0: not checked
    } cases[] = {
        {"sound", sound, true, 3, ScanDefect::None, 0},
        {"cut within the third record", testkit::TruncatedAt(sound, third + 30), false, 2,
         ScanDefect::RecordCutShort, third + 1},
        {"cut within the end record", testkit::CutShortBy(sound, 5), false, 3,
         ScanDefect::RecordCutShort, sound.size() - 21},
        {"cut before the end record", sound.substr(0, sound.size() - 22), true, 3, ScanDefect::None,
         0},
        {"third signature zeroed", testkit::SignatureZeroed(sound, third), false, 2,
         ScanDefect::BadSignature, third + 1},
        // Taken as a local header, and walked past to bytes that are none.
        {"a local header inside", testkit::SignatureReplaced(sound, third, SIG_LOCAL), false, 2,
         ScanDefect::BadSignature, 0},
        {"empty", "", true, 0, ScanDefect::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberTableRead read = Read(c.bytes);
        EXPECT_EQ(read.complete, c.complete);
        // Bytes that can be read but not followed are a defect; gaveUp is kept for a read that
        // failed.
        EXPECT_FALSE(read.gaveUp);
        EXPECT_EQ(read.defect, c.defect);
        if (c.at != 0) {
            EXPECT_EQ(read.defectPosition, c.at);
        }
        EXPECT_EQ(read.table.Size(), c.members);
        ExpectTheLoadsElements(c.bytes, read.table);
    }
}

TEST_F(ReadMemberTableTest, AMissingFileIsAFileErrorAnsweredByTheErrorPath) {
    boxes.onUnscripted = nullptr;
    // Ignore is the answer that gives the read up. The single box counted below shows that the
    // open was not tried again after it.
    boxes.answers = {mb::IDIGNORE};
    const MemberTableRead read =
        ReadMemberTableOf("/no/such/catalog.ARK", MemberTableReading{}, *errors);
    EXPECT_FALSE(read.complete);
    EXPECT_TRUE(read.gaveUp);
    EXPECT_EQ(read.table.Size(), 0u);
    ASSERT_EQ(boxes.asked.size(), 1u);
}

// Many members in a few archives, for reads that take a while.
std::string ManyMembers(int archives, int members) {
    std::vector<std::pair<std::string, std::vector<ZipMember>>> all;
    for (int a = 0; a < archives; ++a) {
        std::vector<ZipMember> in;
        // Each archive repeats the same names, dir/m0 and on, so members of different archives
        // differ by archive and position, not by name.
        for (int m = 0; m < members; ++m) in.push_back({.name = "dir/m" + std::to_string(m)});
        all.emplace_back("/d/A" + std::to_string(a) + ".ZIP", std::move(in));
    }
    return CatalogOf(all);
}

TEST_F(ReadMemberTableTest, TheReadTellsItsProgressAndStopsWhenAsked) {
    const std::string catalog = ManyMembers(4, 250);
    std::vector<int> told;
    std::stop_source stop;
    MemorySource source(catalog);
    MemberTableReading how;
    how.stop = stop.get_token();
    // Runs during the read itself. The stop asked for at 50 percent takes effect at the next
    // member, which leaves the table with some of its 1000 members but not all.
    how.progress = [&](int percent) {
        told.push_back(percent);
        if (percent >= 50) stop.request_stop();
    };
    const MemberTableRead read = ReadMemberTable(source, how, *errors);
    EXPECT_TRUE(read.cancelled);
    EXPECT_FALSE(read.complete);
    EXPECT_FALSE(read.gaveUp);
    EXPECT_GT(read.table.Size(), 0u);
    EXPECT_LT(read.table.Size(), 1000u);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // Sorted and without equal neighbours together mean strictly rising: no percentage is told
    // twice.
    EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end());

    told.clear();
    MemorySource again(catalog);
    // The callback still asks `stop` to stop at 50 percent, but the read no longer holds its
    // token, and an empty token never reports a stop. Without this line the second read would be
    // cancelled too.
    how.stop = {};
    const MemberTableRead whole = ReadMemberTable(again, how, *errors);
    EXPECT_TRUE(whole.complete);
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(whole.table.Size(), 1000u);
    ASSERT_FALSE(told.empty());
    // The last percentage told need not be 100, so a range is checked.
    EXPECT_GE(told.back(), 95);
    EXPECT_LE(told.back(), 100);
}

// The outcome of a load on its own thread, waited for.
struct LoadWait {
    // Guards `outcome` and `told`, which the load's thread writes. The last test also uses it,
    // with `done`, for its own flags.
    std::mutex mutex;
    std::condition_variable done;
    std::optional<MemberTableLoadOutcome> outcome;
    std::vector<int> told;
    // The predicate makes an outcome that came before the call count as well. Call it once: the
    // value is moved out but the optional stays set, so a second call would return at once with
    // what the move left.
    MemberTableLoadOutcome Wait() {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return outcome.has_value(); });
        return std::move(*outcome);
    }
    // The callbacks made here and in Done keep `this`, so a LoadWait must be declared before the
    // load that uses it and so be destroyed after it.
    MemberTableLoad::Progress Progress() {
        return [this](int percent) {
            const std::lock_guard lock(mutex);
            told.push_back(percent);
        };
    }
    MemberTableLoad::Done Done() {
        return [this](MemberTableLoadOutcome o) {
            const std::lock_guard lock(mutex);
            outcome = std::move(o);
            // Told while the lock is held, so the waiter cannot leave Wait, and perhaps destroy
            // this object, before notify_one has returned.
            done.notify_one();
        };
    }
};

TEST_F(ReadMemberTableTest, ALoadOnItsThreadGivesTheTableTheReadGives) {
    TempFolder world;
    const std::string path = world.path() + "/MANY.ARK";
    WriteFile(path, ManyMembers(3, 100));
    MemberTableReading how;
    how.page = *platform::CodePage::FromNumber(850);
    LoadWait wait;
    MemberTableLoadOutcome outcome;
    {
        // The inner scope ends the load before `told` is read below without the lock; that relies
        // on no callback running once the destructor has returned.
        const MemberTableLoad load(path, how, wait.Progress(), wait.Done());
        outcome = wait.Wait();
    }
    EXPECT_FALSE(outcome.asks);
    EXPECT_TRUE(outcome.read.complete);
    const MemberTableRead direct = ReadMemberTableOf(path, how, *errors);
    ASSERT_EQ(outcome.read.table.Size(), direct.table.Size());
    for (uint32_t m = 0; m < direct.table.Size(); ++m) {
        EXPECT_EQ(outcome.read.table.Name(m), direct.table.Name(m));
        EXPECT_EQ(outcome.read.table.CatalogPosOf(m), direct.table.CatalogPosOf(m));
    }
    EXPECT_FALSE(wait.told.empty());
}

TEST_F(ReadMemberTableTest, ALoadThatMeetsAFileErrorAsksNothingAndSaysItWouldAsk) {
    LoadWait wait;
    const MemberTableLoad load("/no/such/catalog.ARK", MemberTableReading{}, wait.Progress(),
                               wait.Done());
    const MemberTableLoadOutcome outcome = wait.Wait();
    EXPECT_TRUE(outcome.asks);
    EXPECT_TRUE(outcome.read.gaveUp);
    // The same missing file put up one box when read directly. On its own thread the load reports
    // through `asks` instead, and leaves it to its owner to ask.
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ReadMemberTableTest, ALoadCalledOffEndsWithoutAnOutcome) {
    TempFolder world;
    const std::string path = world.path() + "/MANY.ARK";
    WriteFile(path, ManyMembers(20, 1000));
    LoadWait wait;
    bool calledOff = false;
    int told = 0;
    // Optional, so that the test can end the load before it looks at the results; declared last,
    // so that on any way out it goes before the variables its callbacks use.
    std::optional<MemberTableLoad> load;
    // The read waits at its first progress until it is called off.
    load.emplace(
        path, MemberTableReading{},
        [&](int) {
            std::unique_lock lock(wait.mutex);
            ++told;
            wait.done.notify_all();
            // Waiting gives up the mutex, which lets the test thread see `told` and call off the
            // load. Both threads wait on the same condition variable, each for its own condition.
            wait.done.wait(lock, [&] { return calledOff; });
        },
        wait.Done());
    {
        std::unique_lock lock(wait.mutex);
        wait.done.wait(lock, [&] { return told > 0; });
        // Called with the mutex held while the read is stuck in its progress call, so Cancel must
        // not wait for the thread: that would be a deadlock. It comes before calledOff is set, so
        // the read finds the stop as soon as the callback returns.
        load->Cancel();
        calledOff = true;
    }
    wait.done.notify_all();
    load.reset();
    EXPECT_FALSE(wait.outcome.has_value());
    // With 20000 members a percentage covers about 200 of them, so a stop seen at the next member
    // comes before a second call.
    EXPECT_EQ(told, 1);
}

}  // namespace
