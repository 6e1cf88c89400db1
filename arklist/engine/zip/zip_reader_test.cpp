#include "arklist/engine/zip/zip_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/testing_support.h"

namespace {

using enginetest::MemorySink;
using enginetest::MemorySource;
using enginetest::SearchRun;
using enginetest::ShrinkingSource;
using enginetest::TestProgram;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/zip/" + name,
                     std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The archives the tests build themselves hold stored members, their sizes
// in the local header.
using testkit::ZipMember;

std::string Trimmed(const char (&field)[12]) {
    std::string s(field, 12);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> ElementNames(TestProgram& t) {
    std::vector<std::string> names;
    for (const ElementRecord& e : t.Elements()) names.push_back(Trimmed(e.elementName));
    return names;
}

ZipReadResult Search(TestProgram& t, SearchRun& run, const std::string& bytes,
                     const std::string& name = "A.ZIP") {
    MemorySource source(bytes);
    const ZipReadResult r =
        ReadZipDirectoryFrom(t.p, source, "/data/", name, ReadAs::Archive, &run.writer);
    run.writer.Flush();
    return r;
}

ZipReadResult ReadCatalog(TestProgram& t, const std::string& bytes) {
    CreateMBA(t.p);
    MemorySource source(bytes);
    return ReadZipDirectoryFrom(t.p, source, "", "/cat/X.ARK", ReadAs::Catalog);
}

struct FixtureCase {
    const char* file;
    std::vector<std::string> names;  // element names in archive order
};

class FixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, SearchGivesEveryMember) {
    const FixtureCase& c = GetParam();
    TestProgram t;
    SearchRun run(t);
    const ZipReadResult r = Search(t, run, Fixture(c.file), c.file);
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    EXPECT_FALSE(r.fromFirstByte);
    EXPECT_EQ(r.elements, c.names.size());
    EXPECT_EQ(ElementNames(t), c.names);
    EXPECT_TRUE(t.boxes.asked.empty()) << t.boxes.asked[0].text;
    EXPECT_EQ(t.frontend.recordCount, std::to_string(c.names.size()));
}

TEST_P(FixtureTest, CatalogWrittenBySearchReadsBackTheSameElements) {
    const FixtureCase& c = GetParam();
    TestProgram t;
    SearchRun run(t);
    std::string catalog;
    AppendPathRecord(catalog, SIG_STARTDIR, "/data/", "");
    run.writer.Append(catalog);
    Search(t, run, Fixture(c.file), c.file);
    std::string end;
    AppendEndRecord(end);
    run.writer.Append(end);
    run.writer.Flush();
    const std::vector<ElementRecord> searched = t.Elements();

    TestProgram back;
    const ZipReadResult r = ReadCatalog(back, run.sink.bytes);
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    EXPECT_TRUE(back.boxes.asked.empty());
    const std::vector<ElementRecord> read = back.Elements();
    ASSERT_EQ(read.size(), searched.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&read[i], &searched[i], sizeof(ElementRecord)), 0);
        // Both positions point at their records in the catalog.
        EXPECT_EQ(run.sink.bytes.substr(read[i].centralPos - 1, 4), "PK\x01\x02");
        EXPECT_EQ(run.sink.bytes.substr(read[i].archivePos - 1, 4), "PKgh");
    }
    EXPECT_EQ(back.p.settings.StartDir, "/data/");
    EXPECT_EQ(back.frontend.startingDir, "/data/");
    EXPECT_EQ(back.frontend.Setting("STARTDIR"), "/data/");
    ASSERT_EQ(back.frontend.progress.size(), 1u);
    EXPECT_EQ(back.frontend.progress[0], std::string("File: /data/") + c.file);
}

const std::vector<std::string> kTreeNames = {"TOP.TXT", "",          "README.TXT",
                                             "",        "zeros.bin", "hello.txt"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureTest,
    testing::Values(FixtureCase{"infozip.zip", kTreeNames},
                    FixtureCase{"python.zip",
                                {"stored.txt", "deflated.txt",
                                 "na\xC3\xAFve-\xC3\xBC"
                                 "ber",
                                 ""}},
                    FixtureCase{"sevenzip.zip", {"README.TXT", "", "hello.txt", "zeros.bin"}},
                    FixtureCase{"bsdtar.zip", kTreeNames},
                    FixtureCase{"infozip-pipe.zip", kTreeNames}, FixtureCase{"streamed.zip", {"-"}},
                    FixtureCase{"zip64.zip", {"z64.txt"}},
                    FixtureCase{"python-appended.zip", {"__init__.py", "ssl_.py"}},
                    FixtureCase{"python-pipe-inner-zip.zip", {"inner.zip", "outer.txt"}},
                    FixtureCase{"jszip-stream-inner-zip.zip", {"inner.zip", "outer.txt"}}),
    [](const testing::TestParamInfo<FixtureCase>& tested) {
        std::string n = tested.param.file;
        for (char& ch : n) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(ReadZipDirectory, FillsEveryFieldOfTheElement) {
    TestProgram t;
    SearchRun run(t);
    const std::string zip =
        testkit::ZipBuilder({{"SUB/DIR/A-LONG-NAME.TXT", std::string(12345, 'a'), "", 0x1E21}})
            .Build();
    Search(t, run, zip, "ARCHIVE-NAME-LONG.ZIP");
    const std::vector<ElementRecord> e = t.Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::string(e[0].elementName, 12), "A-LONG-NAME.");
    EXPECT_EQ(std::string(e[0].zipName, 12), "ARCHIVE-NAME");
    EXPECT_EQ(+e[0].fileDate, 0x1E21);
    EXPECT_EQ(+e[0].fileLength, 12345);
    // The archive record comes first, the member's copy right after it.
    const std::string archiveRecord =
        std::string("PKgh\x06\x00\x15\x00", 8) + "/data/ARCHIVE-NAME-LONG.ZIP";
    EXPECT_EQ(+e[0].archivePos, 1);
    EXPECT_EQ(+e[0].centralPos, static_cast<int32_t>(archiveRecord.size() + 1));
    EXPECT_EQ(run.sink.bytes, archiveRecord + testkit::CentralRecordsIn(zip));
}

// Names whose second byte of a two-byte character is 0x5C, the backslash:
// Info-ZIP's "表示.txt", "表" and "圭/表" in Shift JIS
// (infozip-cp932-backslash.zip), and Big5's "許.txt" (B3 5C). The element
// name is what follows the last separator that is not such a second byte
// in the code page in force, by the search's walk, by a scan made ahead
// and by the read of a catalog.
TEST(ReadZipDirectory, ASecondByteOf0x5CIsNoSeparatorInTheCodePageInForce) {
    const std::string shiftJis = Fixture("infozip-cp932-backslash.zip");
    const std::string big5 = testkit::ZipBuilder({{"\xB3\x5C.txt", "x", "", 0x1E21}}).Build();
    const struct {
        int page;
        const std::string& zip;
        std::vector<std::string> names;
    } cases[] = {
        {932, shiftJis, {"\x95\x5C\x8E\xA6.txt", "\x95\x5C", "\x95\x5C"}},
        {936, shiftJis, {"\x95\x5C\x8E\xA6.txt", "\x95\x5C", "\x95\x5C"}},
        {437, shiftJis, {"\x8E\xA6.txt", "", ""}},
        {949, shiftJis, {"\x8E\xA6.txt", "", ""}},  // UHC has no second byte 5C
        {950, big5, {"\xB3\x5C.txt"}},
        {1252, big5, {".txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const platform::CodePage page = *platform::CodePage::FromNumber(c.page);
        TestProgram walked;
        walked.p.settings.CodePage = page;
        SearchRun run(walked);
        Search(walked, run, c.zip);
        EXPECT_EQ(ElementNames(walked), c.names);

        TestProgram scanned;
        scanned.p.settings.CodePage = page;
        SearchRun scanRun(scanned);
        MemorySource source(c.zip);
        CommitArchiveScan(scanned.p, ScanArchive(source), "/data/", "A.ZIP", scanRun.writer);
        EXPECT_EQ(ElementNames(scanned), c.names);

        TestProgram loaded;
        loaded.p.settings.CodePage = page;
        ReadCatalog(loaded, run.sink.bytes);
        EXPECT_EQ(ElementNames(loaded), c.names);
    }
}

// An archive of no bytes is skipped quietly by a search (above), but a
// catalog of no bytes is none: it is said as a record cut short at 1.
TEST(ReadZipDirectory, AnEmptyCatalogIsAnInvalidRecord) {
    TestProgram t;
    const ZipReadResult r = ReadCatalog(t, "");
    EXPECT_EQ(r.end, WalkEnd::BadRecord);
    EXPECT_EQ(r.elements, 0u);
    ASSERT_EQ(t.boxes.asked.size(), 2u);
    EXPECT_EQ(t.boxes.asked[0].text, "Invalid Record format for: /cat/X.ARK");
    EXPECT_EQ(t.boxes.asked[0].flags, platform::mb::ICONEXCLAMATION);
    EXPECT_EQ(t.boxes.asked[1].text, " 0 0 0 0 1");
}

// The path is shown as the list shows paths: a line feed in a name would
// otherwise split it across two lines of the box.
TEST(ReadZipDirectory, TheInvalidRecordMessageShowsThePathOnOneLine) {
    TestProgram t;
    CreateMBA(t.p);
    MemorySource source("XXXX");
    ReadZipDirectoryFrom(t.p, source, "/cat/", "TWO\nLINES.ARK", ReadAs::Catalog);
    ASSERT_EQ(t.boxes.asked.size(), 2u);
    EXPECT_EQ(t.boxes.asked[0].text, "Invalid Record format for: /cat/TWO\u240ALINES.ARK");
    EXPECT_EQ(t.boxes.asked[1].text, " 88 88 88 88 1");
}

TEST(ReadZipDirectory, ShortNamesArePaddedWithSpaces) {
    TestProgram t;
    SearchRun run(t);
    Search(t, run, testkit::ZipBuilder({{"DOCS/README.TXT", "x", "", 0x1E21}}).Build(), "U.ZIP");
    const std::vector<ElementRecord> e = t.Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::string(e[0].elementName, 12), "README.TXT  ");
    EXPECT_EQ(std::string(e[0].zipName, 12), "U.ZIP       ");
}

TEST(ReadZipDirectory, EmptyFileGivesNoElementAndNoMessage) {
    for (const std::string& bytes : {std::string(), std::string("P")}) {
        SCOPED_TRACE(bytes.size());
        TestProgram t;
        SearchRun run(t);
        const ZipReadResult r = Search(t, run, bytes);
        EXPECT_EQ(r.end, WalkEnd::EndOfFile);
        EXPECT_EQ(r.elements, 0u);
        EXPECT_TRUE(t.boxes.asked.empty());
    }
}

TEST(ReadZipDirectory, UnknownSignatureShowsBothMessages) {
    TestProgram t;
    CreateMBA(t.p);
    std::string bytes = std::string(1233, 'x') + "PK\x07\x08" + std::string(20, 'y');
    // A catalog that starts well and then meets an unknown record at 1234.
    std::string catalog;
    AppendPathRecord(catalog, SIG_ARCHIVE, "/d/", std::string(1233 - 8 - 3, 'n'));
    catalog += bytes.substr(1233);
    MemorySource source(catalog);
    const ZipReadResult r = ReadZipDirectoryFrom(t.p, source, "", "/cat/X.ARK", ReadAs::Catalog);
    EXPECT_EQ(r.end, WalkEnd::BadRecord);
    ASSERT_EQ(t.boxes.asked.size(), 2u);
    EXPECT_EQ(t.boxes.asked[0].text, "Invalid Record format for: /cat/X.ARK");
    EXPECT_EQ(t.boxes.asked[0].flags, platform::mb::ICONEXCLAMATION);
    EXPECT_EQ(t.boxes.asked[0].title, "ARKLIST");
    EXPECT_EQ(t.boxes.asked[1].text, " 80 75 7 8 1234");
    EXPECT_EQ(t.boxes.asked[1].flags, platform::mb::OK);
    EXPECT_EQ(t.boxes.asked[1].title, "");
}

// Damaged archives, each made from a good one by one named patch. During a
// search the ones whose central directory is still whole give every member
// through the fallback; read as a catalog they stop with the messages.
struct Damage {
    const char* name;
    std::string (*patch)(std::string);
    size_t searchElements;   // elements a search gets
    bool searchMessages;     // whether the search shows the two messages
    size_t catalogElements;  // elements the catalog walk gets
};

std::string Good() {
    return testkit::ZipBuilder({{"a.txt", "aaaa", "", 0x1E21},
                                {"b.txt", "bbbbbb", "", 0x1E21},
                                {"c.txt", "c", "", 0x1E21}})
        .Build();
}

using testkit::CentralRecordAt;
using testkit::LocalRecordAt;

const Damage kDamages[] = {
    {"truncated_in_second_central_record",
     [](std::string z) { return testkit::TruncatedAt(z, CentralRecordAt(z, 1) + 30); }, 1, true, 1},
    {"truncated_in_first_local_data", [](std::string z) { return testkit::TruncatedAt(z, 36); }, 0,
     true, 0},
    {"first_local_signature_zeroed",
     [](std::string z) { return testkit::SignatureZeroed(z, LocalRecordAt(z, 0)); }, 3, false, 0},
    {"compressed_size_sends_walk_back_30_bytes",
     [](std::string z) {
         return testkit::WithU32At(z, LocalRecordAt(z, 0) + testkit::LOCAL_COMPRESSED_SIZE_AT,
                                   0xFFFFFFE2);
     },
     3, false, 0},
    {"compressed_size_past_the_end",
     [](std::string z) {
         return testkit::WithU32At(z, LocalRecordAt(z, 0) + testkit::LOCAL_COMPRESSED_SIZE_AT,
                                   0x7FFFFFFF);
     },
     3, false, 0},
    {"central_name_length_past_the_end",
     [](std::string z) {
         return testkit::WithU16At(z, CentralRecordAt(z, 2) + testkit::CENTRAL_NAME_LENGTH_AT,
                                   0xFFFF);
     },
     2, true, 2},
    {"second_central_signature_zeroed",
     [](std::string z) { return testkit::SignatureZeroed(z, CentralRecordAt(z, 1)); }, 1, true, 1},
    {"zero_byte_in_second_central_name",
     [](std::string z) {
         return testkit::WithByteAt(z, CentralRecordAt(z, 1) + testkit::CENTRAL_NAME_AT + 1, '\0');
     },
     3, false, 3},
    {"stub_before_the_first_record",
     [](std::string z) { return testkit::PrefixedBy(z, std::string(100, 'M')); }, 3, false, 0},
    {"end_record_cut_short", [](std::string z) { return testkit::CutShortBy(z, 5); }, 3, true, 3},
    {"catalog_record_inside_an_archive",
     [](std::string z) { return testkit::SignatureReplaced(z, 0, SIG_ARCHIVE); }, 3, false, 0},
};

class DamageTest : public testing::TestWithParam<Damage> {};

TEST_P(DamageTest, SearchKeepsWholeRecordsOnly) {
    const Damage& d = GetParam();
    TestProgram t;
    SearchRun run(t);
    const ZipReadResult r = Search(t, run, d.patch(Good()));
    EXPECT_EQ(r.elements, d.searchElements);
    EXPECT_EQ(t.boxes.asked.size(), d.searchMessages ? 2u : 0u);
    EXPECT_EQ(r.end == WalkEnd::BadRecord, d.searchMessages);
    // The elements are the first members, in order.
    const std::vector<std::string> names = ElementNames(t);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].substr(0, 1), std::string(1, 'a' + i));
}

TEST_P(DamageTest, CatalogWalkHasNoFallback) {
    const Damage& d = GetParam();
    TestProgram t;
    const ZipReadResult r = ReadCatalog(t, d.patch(Good()));
    EXPECT_EQ(r.elements, d.catalogElements);
    EXPECT_FALSE(r.fromFirstByte);
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamageTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& tested) {
                             return std::string(tested.param.name);
                         });

// A photo or a download renamed to .zip: no known record at the start and
// no end record to fall back on. The second message shows the file's own
// first bytes, also when the end-record search has read more than the
// 64 KiB window that the first read filled.
TEST(ReadZipDirectory, NotAnArchiveShowsItsOwnFirstBytesAtEverySize) {
    const struct {
        const char* label;
        std::string bytes;
        const char* numbers;
    } cases[] = {
        {"65,536 bytes of A", std::string(65536, 'A'), " 65 65 65 65 1"},
        {"65,537 bytes of A", std::string(65537, 'A'), " 65 65 65 65 1"},
        {"200,000 bytes of A", std::string(200000, 'A'), " 65 65 65 65 1"},
        {"a JPEG of 200,000 bytes", "\xFF\xD8\xFF\xE0" + std::string(199996, '\x11'),
         " 255 216 255 224 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestProgram t;
        SearchRun run(t);
        const ZipReadResult r = Search(t, run, c.bytes, "PHOTO.ZIP");
        EXPECT_EQ(r.end, WalkEnd::BadRecord);
        EXPECT_EQ(r.elements, 0u);
        ASSERT_EQ(t.boxes.asked.size(), 2u);
        EXPECT_EQ(t.boxes.asked[0].text, "Invalid Record format for: /data/PHOTO.ZIP");
        EXPECT_EQ(t.boxes.asked[1].text, c.numbers);
    }
}

// An archive of one member whose central record (46 + 60,000 + 10,000
// bytes) is larger than the read window and starts inside the first one.
std::string ArchiveWithALargeCentralRecord() {
    return testkit::ZipBuilder({{std::string(60000, 'n'), "data", std::string(10000, 'c'), 0x1E21}})
        .Build();
}

struct Shrink {
    const char* name;
    std::string (*bytes)();
    size_t keep;          // bytes left after the first read
    bool search;          // walked as a search (else as a catalog file)
    const char* numbers;  // the second message
};

const Shrink kShrinks[] = {
    {"end_record_search_finds_nothing_left", [] { return std::string(200000, 'A'); }, 10, true,
     " 65 65 65 65 1"},
    {"end_record_search_finds_part_of_its_tail", [] { return std::string(200000, 'A'); }, 150000,
     true, " 65 65 65 65 1"},
    {"end_record_search_loses_the_end_record", [] { return std::string(100000, 'M') + Good(); },
     100050, true, " 77 77 77 77 1"},
    {"search_loses_the_end_of_a_large_central_record", ArchiveWithALargeCentralRecord, 100000, true,
     " 80 75 1 2 60035"},
    {"search_loses_all_of_a_large_central_record_but_its_header", ArchiveWithALargeCentralRecord,
     65536, true, " 80 75 1 2 60035"},
    {"catalog_loses_the_end_of_a_large_central_record", ArchiveWithALargeCentralRecord, 100000,
     false, " 80 75 1 2 60035"},
};

class ShrinkTest : public testing::TestWithParam<Shrink> {};

// A file truncated while it is walked ends as the file of the shorter
// length would: a short read is the end of the data, and the record it cuts
// is a record cut short.
TEST_P(ShrinkTest, EndsAsTheShorterFileWould) {
    const Shrink& s = GetParam();
    const std::string bytes = s.bytes();
    ASSERT_GT(bytes.size(), size_t{64 * 1024});
    auto walk = [&](TestProgram& t, ByteSource& source) {
        MemorySink sink;
        CatalogWriter writer(sink);
        CreateMBA(t.p);
        const ZipReadResult r = ReadZipDirectoryFrom(t.p, source, "/data/", "CUT.ZIP",
                                                     s.search ? ReadAs::Archive : ReadAs::Catalog,
                                                     s.search ? &writer : nullptr);
        writer.Flush();
        return r;
    };
    TestProgram shrinking;
    ShrinkingSource source(bytes, s.keep);
    const ZipReadResult r = walk(shrinking, source);
    ASSERT_GT(source.reads, 1) << "the walk read nothing after the file shrank";
    EXPECT_EQ(r.end, WalkEnd::BadRecord);
    EXPECT_EQ(r.elements, 0u);
    ASSERT_EQ(shrinking.boxes.asked.size(), 2u);
    EXPECT_EQ(shrinking.boxes.asked[1].text, s.numbers);

    TestProgram shorter;
    MemorySource cut(bytes.substr(0, s.keep));
    const ZipReadResult expected = walk(shorter, cut);
    EXPECT_EQ(r.end, expected.end);
    EXPECT_EQ(r.elements, expected.elements);
    ASSERT_EQ(shorter.boxes.asked.size(), 2u);
    EXPECT_EQ(shrinking.boxes.asked[1].text, shorter.boxes.asked[1].text);
}

INSTANTIATE_TEST_SUITE_P(Shrinking, ShrinkTest, testing::ValuesIn(kShrinks),
                         [](const testing::TestParamInfo<Shrink>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(ReadZipDirectory, ZeroByteInANameIsKeptAsAByte) {
    TestProgram t;
    SearchRun run(t);
    const std::string name("te\0t", 4);
    const ZipReadResult r = Search(t, run, testkit::ZipBuilder({{name, "x", "", 0x1E21}}).Build());
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    EXPECT_TRUE(t.boxes.asked.empty());
    // The store's key holds it as the one byte no name part holds; the
    // catalog file keeps the stored bytes.
    EXPECT_EQ(ElementNames(t), std::vector<std::string>{"te/t"});
    ASSERT_EQ(t.Elements().size(), 1u);
    EXPECT_EQ(ElementText(t.Elements()[0].elementName), name);
    EXPECT_NE(run.sink.bytes.find(name), std::string::npos);
}

TEST(ReadZipDirectory, StubBeforeTheArchiveFindsTheMovedDirectory) {
    TestProgram t;
    SearchRun run(t);
    const ZipReadResult r = Search(t, run, std::string(4096, 'M') + Fixture("infozip.zip"));
    EXPECT_FALSE(r.fromFirstByte);
    EXPECT_EQ(ElementNames(t), kTreeNames);
}

// An archive updated by appending (a pip wheel): its newest end record names
// the newest directory, and the catalog holds that directory's records
// exactly, in its order, the updated member with its new size and CRC-32.
TEST(ReadZipDirectory, AppendedUpdateGivesTheNewestDirectory) {
    const std::string zip = Fixture("python-appended.zip");
    TestProgram t;
    SearchRun run(t);
    const ZipReadResult r = Search(t, run, zip, "python-appended.zip");
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    const std::vector<ElementRecord> e = t.Elements();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].fileLength, 23);
    const size_t newest = testkit::CentralRecordAt(zip, 2);
    const size_t end = zip.rfind("PK\x05\x06");
    const std::string copied = run.sink.bytes.substr(e[0].centralPos - 1, end - newest);
    EXPECT_EQ(copied, zip.substr(newest, end - newest));
    EXPECT_EQ(run.sink.bytes.substr(e[1].centralPos - 1 + 16, 4), std::string("\x6a\x34\x28\xa3"));
}

// End-record signatures that are not the archive's: each candidate from the
// end back is taken only when its directory checks. The members have data
// descriptors, so no walk from the first byte could read them.
TEST(ReadZipDirectory, AFalseEndRecordInTheCommentIsPassedOver) {
    const std::string empty = testkit::EndRecordBytes({});
    const struct {
        const char* label;
        std::string comment;
    } cases[] = {
        {"a stray signature", "see PK\x05\x06 in the notes"},
        {"a whole end record of an empty archive", empty + "tail"},
        {"an end record naming a directory elsewhere",
         testkit::EndRecordBytes({2, 46 * 2, uint32_t{3}, ""})},
        {"a signature in the last 22 bytes", "PK\x05\x06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string zip =
            testkit::ZipBuilder({{.name = "a.txt", .data = "aaaa", .dataDescriptor = true},
                                 {.name = "b.txt", .data = "bb", .dataDescriptor = true}})
                .Comment(c.comment)
                .Build();
        TestProgram t;
        SearchRun run(t);
        const ZipReadResult r = Search(t, run, zip);
        EXPECT_EQ(r.end, WalkEnd::EndRecord);
        EXPECT_FALSE(r.fromFirstByte);
        EXPECT_EQ(ElementNames(t), (std::vector<std::string>{"a.txt", "b.txt"}));
        EXPECT_TRUE(t.boxes.asked.empty());
    }
}

// A streamed archive cut before or inside its directory has no end record to
// go by, and its local headers give no size: a walk that stepped by 0 would
// land on the stored inner archive and take its directory for this one's.
TEST(ReadZipDirectory, ACutStreamedArchiveIsDamagedNotTheInnerArchive) {
    for (const char* file : {"python-pipe-inner-zip.zip", "jszip-stream-inner-zip.zip"}) {
        const std::string zip = Fixture(file);
        // The inner archive's one central record comes first.
        const size_t directory = testkit::CentralRecordAt(zip, 1);
        for (size_t cut : {directory, directory + 30}) {
            SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(cut));
            TestProgram t;
            SearchRun run(t);
            const ZipReadResult r = Search(t, run, zip.substr(0, cut));
            EXPECT_EQ(r.end, WalkEnd::BadRecord);
            EXPECT_EQ(r.defect, ScanDefect::SizeInDescriptor);
            EXPECT_EQ(r.defectPosition, 1u);
            EXPECT_TRUE(ElementNames(t).empty());
            EXPECT_EQ(t.boxes.asked.size(), 2u);
        }
    }
}

// A damaged directory of an archive whose local headers cannot be walked
// either: the records before the damage are still read from it.
TEST(ReadZipDirectory, ADamagedDirectoryBehindDataDescriptorsKeepsTheRecordsBeforeTheDamage) {
    std::string zip =
        testkit::ZipBuilder({{.name = "a.txt", .data = "aaaa", .dataDescriptor = true},
                             {.name = "b.txt", .data = "bb", .dataDescriptor = true},
                             {.name = "c.txt", .data = "c", .dataDescriptor = true}})
            .Build();
    zip = testkit::SignatureZeroed(zip, testkit::CentralRecordAt(zip, 1));
    TestProgram t;
    SearchRun run(t);
    const ZipReadResult r = Search(t, run, zip);
    EXPECT_EQ(r.end, WalkEnd::BadRecord);
    EXPECT_EQ(r.defect, ScanDefect::BadSignature);
    EXPECT_TRUE(r.fromFirstByte);
    EXPECT_EQ(ElementNames(t), std::vector<std::string>{"a.txt"});
}

TEST(ReadZipDirectory, CatalogMemberBeforeAnyArchiveRecordHasNoArchiveName) {
    std::string catalog;
    AppendPathRecord(catalog, SIG_STARTDIR, "/s/", "");
    const std::string zip = testkit::ZipBuilder({{"m.txt", "1", "", 0x1E21}}).Build();
    catalog += zip.substr(testkit::CentralRecordAt(zip, 0));
    TestProgram t;
    const ZipReadResult r = ReadCatalog(t, catalog);
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    const std::vector<ElementRecord> e = t.Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::string(e[0].zipName, 12), std::string(12, ' '));
    EXPECT_EQ(+e[0].archivePos, 1);
    EXPECT_EQ(+e[0].centralPos, 12);
}

TEST(ReadZipDirectory, Zip64SizeOfAMemberComesFromItsExtraField) {
    const struct {
        const char* label;
        std::string extra;
        uint64_t size;  // the record holds its LengthKey
    } cases[] = {
        {"marked, in the field", testkit::Zip64Extra({12000, 5000}), 12000},
        {"beyond 32 bits", testkit::Zip64Extra({6000000000, 5000}), 6000000000},
        {"marked, no field", "", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string catalog;
        AppendPathRecord(catalog, SIG_STARTDIR, "/s/", "");
        AppendPathRecord(catalog, SIG_ARCHIVE, "/s/", "BIG.ZIP");
        const std::string central =
            enginetest::Central("big.bin", c.extra, "", 0, 8, 0xFFFFFFFF, 0xFFFFFFFF);
        catalog += central;
        AppendEndRecord(catalog);
        TestProgram t;
        EXPECT_EQ(ReadCatalog(t, catalog).end, WalkEnd::EndRecord);
        const std::vector<ElementRecord> e = t.Elements();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(+e[0].fileLength, LengthKey(c.size));

        // A search copies the record as it is.
        TestProgram u;
        SearchRun run(u);
        const std::string zip =
            central +
            testkit::EndRecordBytes({1, static_cast<uint32_t>(central.size()), uint32_t{0}, ""});
        EXPECT_EQ(Search(u, run, zip).end, WalkEnd::EndRecord);
        ASSERT_EQ(u.Elements().size(), 1u);
        EXPECT_EQ(+u.Elements()[0].fileLength, LengthKey(c.size));
        EXPECT_NE(run.sink.bytes.find(central), std::string::npos);
    }
}

TEST(ReadZipDirectory, StopRequestEndsTheWalkAtARecordBoundary) {
    TestProgram t;
    SearchRun run(t);
    // The jump to the central directory, one central record, then the stop.
    t.events.onYield = [&](size_t n) { t.p.catalog.CancelRequested = n == 3; };
    const ZipReadResult r = Search(t, run, Good());
    EXPECT_EQ(r.end, WalkEnd::Cancelled);
    EXPECT_EQ(ElementNames(t), std::vector<std::string>{"a.txt"});
}

// An element holds its records' positions in 32 signed bits. A search whose
// temporary catalog would put a record past the last of them ends there and
// says so, instead of storing a position that wrapped. The catalog is a
// sparse file that already holds nearly that much.
TEST(ReadZipDirectory, ACatalogEndsWhereItsPositionsWouldNoLongerFit) {
    const std::string zip = Good();
    const std::string centrals = testkit::CentralRecordsIn(zip);
    std::string archiveRecord;
    AppendPathRecord(archiveRecord, SIG_ARCHIVE, "/d/", "BIG.ZIP");
    const uint64_t lastCentral = centrals.rfind(std::string("PK\x01\x02", 4));
    const struct {
        const char* what;
        uint64_t after;  // bytes past the last position where the last central record begins
        uint32_t elements;
        WalkEnd end;
    } cases[] = {
        {"the last record begins at the last position", 0, 3, WalkEnd::EndRecord},
        {"the last record begins one past it", 1, 2, WalkEnd::CatalogFull},
        {"the archive record begins one past it", lastCentral + archiveRecord.size() + 1, 0,
         WalkEnd::CatalogFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform_testing::TempDir dir;
        const std::string path = dir / "~ARK0001.TMP";
        const uint64_t written =
            LAST_ELEMENT_POSITION - 1 + c.after - lastCentral - archiveRecord.size();
        TestProgram t;
        CreateMBA(t.p);
        const ZipReadResult r = [&] {
            FileSink sink(path);
            CatalogWriter writer(sink, written);
            MemorySource source(zip);
            const ZipReadResult read =
                ReadZipDirectoryFrom(t.p, source, "/d/", "BIG.ZIP", ReadAs::Archive, &writer);
            writer.Flush();
            return read;
        }();
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.elements, c.elements);
        const std::vector<ElementRecord> elements = t.Elements();
        ASSERT_EQ(elements.size(), c.elements);
        // Every position stored points at its record in the file.
        FileSource file(path);
        for (const ElementRecord& e : elements) {
            // The packed record's fields are copied before the checks bind
            // references to them.
            const int32_t centralPos = e.centralPos, archivePos = e.archivePos;
            ASSERT_GT(centralPos, 0);
            ASSERT_GT(archivePos, 0);
            char sig[4];
            ASSERT_EQ(file.ReadAt(uint64_t(centralPos) - 1, sig, 4), 4u);
            EXPECT_EQ(std::string(sig, 4), std::string("PK\x01\x02", 4));
            ASSERT_EQ(file.ReadAt(uint64_t(archivePos) - 1, sig, 4), 4u);
            EXPECT_EQ(std::string(sig, 4), "PKgh");
        }
        if (c.end == WalkEnd::EndRecord) {
            const int32_t lastPos = elements.back().centralPos;
            EXPECT_EQ(uint64_t(lastPos), LAST_ELEMENT_POSITION);
            EXPECT_TRUE(t.boxes.asked.empty());
            EXPECT_FALSE(t.p.catalog.CancelRequested);
        } else {
            ASSERT_EQ(t.boxes.asked.size(), 1u);
            EXPECT_EQ(t.boxes.asked[0].text,
                      "The catalog reached its limit of 2,147,483,647 bytes (2 GiB): it ends "
                      "before the rest of /d/BIG.ZIP.");
            // The search goes no further.
            EXPECT_TRUE(t.p.catalog.CancelRequested);
        }
    }
}

// A catalog file of `count` copies of one record after `head`, then
// `tail`: files of gigabytes without the memory for them.
class RepeatedRecordSource : public ByteSource {
  public:
    RepeatedRecordSource(std::string head, std::string record, uint64_t count, std::string tail)
        : head_(std::move(head)),
          record_(std::move(record)),
          count_(count),
          tail_(std::move(tail)) {}
    uint64_t Length() override { return head_.size() + record_.size() * count_ + tail_.size(); }
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override {
        char* out = static_cast<char*>(dest);
        size_t done = 0;
        while (done < n && offset + done < Length()) {
            const uint64_t at = offset + done;
            const uint64_t body = head_.size() + record_.size() * count_;
            std::string_view from;
            if (at < head_.size()) {
                from = std::string_view(head_).substr(at);
            } else if (at < body) {
                from = std::string_view(record_).substr((at - head_.size()) % record_.size());
            } else {
                from = std::string_view(tail_).substr(at - body);
            }
            const size_t k = std::min(n - done, from.size());
            std::memcpy(out + done, from.data(), k);
            done += k;
        }
        return done;
    }

  private:
    std::string head_, record_;
    uint64_t count_;
    std::string tail_;
};

// A catalog file that another program let grow past the last position an
// element holds is read up to it, and says where it ends.
TEST(ReadZipDirectory, ACatalogFileIsReadUpToTheLastPositionAnElementHolds) {
    std::string head;
    AppendPathRecord(head, SIG_STARTDIR, "/d/", "");
    AppendPathRecord(head, SIG_ARCHIVE, "/d/", "BIG.ZIP");
    const std::string record = testkit::CentralRecordsIn(
        testkit::ZipBuilder(
            {{.name = "a.txt",
              .comment = std::string(65535, 'c'),
              .centralExtra = testkit::ExtraField(0xCAFE, std::string(65531, 'e'))}})
            .Build());
    std::string end;
    AppendEndRecord(end);
    // The last record that fits begins at the last position or before it.
    const uint64_t fitting = (LAST_ELEMENT_POSITION - 1 - head.size()) / record.size() + 1;
    TestProgram t;
    CreateMBA(t.p);
    RepeatedRecordSource source(head, record, fitting + 2, end);
    ASSERT_GT(source.Length(), LAST_ELEMENT_POSITION);
    const ZipReadResult r = ReadZipDirectoryFrom(t.p, source, "", "/cat/BIG.ARK", ReadAs::Catalog);
    EXPECT_EQ(r.end, WalkEnd::CatalogFull);
    EXPECT_EQ(r.elements, fitting);
    const std::vector<ElementRecord> elements = t.Elements();
    ASSERT_EQ(elements.size(), fitting);
    EXPECT_EQ(uint64_t(elements.back().centralPos),
              head.size() + (fitting - 1) * record.size() + 1);
    EXPECT_LE(uint64_t(elements.back().centralPos), LAST_ELEMENT_POSITION);
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text,
              "The catalog reached its limit of 2,147,483,647 bytes (2 GiB): it ends before the "
              "rest of /cat/BIG.ARK.");
}

TEST(ReadZipDirectory, ReadsManySmallMembersThroughFewReads) {
    std::vector<ZipMember> members;
    for (int i = 0; i < 2000; ++i)
        members.push_back({"m" + std::to_string(i) + ".txt", "data", "", 0x1E21});
    TestProgram t;
    SearchRun run(t);
    MemorySource source(testkit::ZipBuilder(members).Build());
    const ZipReadResult r = ReadZipDirectoryFrom(t.p, source, "/d/", "M.ZIP", ReadAs::Catalog);
    EXPECT_EQ(r.elements, 2000u);
    // About 170 KB of headers: a handful of 64 KiB windows, not one read per header.
    EXPECT_LE(source.reads, 8);
}

TEST(MethodName, NamesTheMethods) {
    const char* names[] = {"Stored",    "Shrunk",   "Reduced/1", "Reduced/2", "Reduced/3",
                           "Reduced/4", "Imploded", "Tokenized", "Deflated"};
    for (uint16_t n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MethodName(n), names[n]);
    }
    // The method is the header's unsigned 16-bit field.
    const struct {
        uint16_t method;
        const char* name;
    } unknown[] = {{9, "Unknown type: 9"},
                   {32767, "Unknown type: 32767"},
                   {32768, "Unknown type: 32768"},
                   {65226, "Unknown type: 65226"},
                   {65535, "Unknown type: 65535"}};
    for (const auto& u : unknown) {
        SCOPED_TRACE(u.method);
        EXPECT_EQ(MethodName(u.method), u.name);
    }
}

}  // namespace

namespace {

// A source that raises run-time error `number` on read number `failAt`
// (counting from 1), once.
class FailingSource : public MemorySource {
  public:
    FailingSource(std::string bytes, int failAt, int16_t number)
        : MemorySource(std::move(bytes)), failAt_(failAt), number_(number) {}
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override {
        if (++calls_ == failAt_) throw platform::RuntimeError(number_, "injected");
        return MemorySource::ReadAt(offset, dest, n);
    }

  private:
    int failAt_;
    int16_t number_;
    int calls_ = 0;
};

// A sink whose first write raises "disk full".
class FullOnceSink : public MemorySink {
  public:
    void WriteAt(uint64_t offset, std::string_view b) override {
        if (!failed_) {
            failed_ = true;
            throw platform::RuntimeError(platform::err::DISK_FULL, "injected");
        }
        MemorySink::WriteAt(offset, b);
    }

  private:
    bool failed_ = false;
};

std::string ManyMembers(int n) {
    std::vector<ZipMember> members;
    for (int i = 0; i < n; ++i) {
        members.push_back({"m" + std::to_string(i) + ".txt", "data", "", 0x1E21});
    }
    return testkit::ZipBuilder(members).Build();
}

TEST(ReadZipDirectoryErrors, RetryRunsTheFailedReadAgain) {
    TestProgram t;
    SearchRun run(t);
    t.boxes.answers = {platform::mb::IDRETRY};
    FailingSource source(Good(), 1, platform::err::DEVICE_IO);
    const ZipReadResult r = ReadZipDirectoryFrom(t.p, source, "/d/", "A.ZIP", ReadAs::Catalog);
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    EXPECT_EQ(r.elements, 3u);
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text, "Internal disk error.");
    EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #57");
}

TEST(ReadZipDirectoryErrors, IgnoreGivesUpTheFileAndKeepsItsElements) {
    TestProgram t;
    SearchRun run(t);
    t.boxes.answers = {platform::mb::IDIGNORE};
    MemorySource probe(ManyMembers(3000));
    ReadZipDirectoryFrom(t.p, probe, "/d/", "A.ZIP", ReadAs::Catalog);
    const int reads = probe.reads;
    ASSERT_GE(reads, 4);

    TestProgram u;
    SearchRun again(u);
    u.boxes.answers = {platform::mb::IDIGNORE};
    FailingSource source(ManyMembers(3000), reads, platform::err::FILE_NOT_FOUND);
    const ZipReadResult r = ReadZipDirectoryFrom(u.p, source, "/d/", "A.ZIP", ReadAs::Catalog);
    EXPECT_EQ(r.end, WalkEnd::GaveUp);
    EXPECT_GT(r.elements, 0u);
    EXPECT_LT(r.elements, 3000u);
    EXPECT_EQ(u.p.catalog.zrMBA.count, r.elements);
}

TEST(ReadZipDirectoryErrors, AbortReleasesTheStoreAndEnds) {
    TestProgram t;
    SearchRun run(t);
    t.boxes.answers = {platform::mb::IDABORT};
    FailingSource source(Good(), 1, platform::err::FILE_NOT_FOUND);
    EXPECT_THROW(ReadZipDirectoryFrom(t.p, source, "/d/", "A.ZIP", ReadAs::Catalog),
                 platform::ProgramEnded);
    EXPECT_EQ(t.p.catalog.zrMBA.hBlock, 0);
    EXPECT_EQ(t.ending.calls, 1);
}

TEST(ReadZipDirectoryErrors, FullDiskAnsweredYesWritesTheCatalogOnce) {
    TestProgram t;
    FullOnceSink sink;
    CatalogWriter writer(sink);
    CreateMBA(t.p);
    // Enough members that the writer's buffer must be written during the walk.
    const std::string zip = ManyMembers(6000);
    t.boxes.answers = {platform::mb::IDYES};
    MemorySource source(zip);
    const ZipReadResult r =
        ReadZipDirectoryFrom(t.p, source, "/d/", "A.ZIP", ReadAs::Archive, &writer);
    writer.Flush();
    EXPECT_EQ(r.end, WalkEnd::EndRecord);
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text, "Disk is full. Continue?");
    std::string archiveRecord;
    AppendPathRecord(archiveRecord, SIG_ARCHIVE, "/d/", "A.ZIP");
    EXPECT_EQ(sink.bytes, archiveRecord + testkit::CentralRecordsIn(zip));
}

}  // namespace
