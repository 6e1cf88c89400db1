/*
 * Checks nested reading through whole disk searches, through a direct call of ReadMembers and
 * through the name and setting helpers. Each table case puts a fixture on disk as a.zip, searches
 * it under its own limits and compares the archive records and report entries with the expected
 * lists. One more search is read back from its catalog, and the quine test builds its chain by
 * hand, with no file on disk.
 */
#include "arklist/engine/nested/nested_archives.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/search/search_directory.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_builder_testing.h"

namespace {

using namespace search_test;

// A refused inner archive shows twice: it is absent from `archives` and has a line in `report`.
struct NestCase {
    const char* label;
    const char* fixture;
    int16_t depth;
    uint64_t nestMax;
    std::vector<std::string> archives;  // file texts of the catalog's archive records, in order
    std::vector<std::string> report;    // "path\twhat" of each report entry
};

// Lets GoogleTest print a failing case by its label.
std::ostream& operator<<(std::ostream& os, const NestCase& c) { return os << c.label; }

constexpr uint64_t kDefault = NEST_MAX_DEFAULT;

// The depth cases share a fixture: depth 3 reads down to d4.zip, while depth 2 reads d3.zip and
// only reports d4.zip. In TotalGuard the loop goes on after a refusal, so in4.zip to in7.zip each
// get an entry. OverlapGuard reports a.zip itself, because the whole archive is refused before any
// member is looked at.
const NestCase kCases[] = {
    {"DepthZeroReadsNoInnerArchive", "nested-stored.zip", 0, kDefault, {"a.zip"}, {}},
    {"StoredInnerReadInPlace",
     "nested-stored.zip",
     1,
     kDefault,
     {"a.zip", "a.zip!/lib/inner.zip"},
     {}},
    {"DeflatedInnerInflated",
     "nested-deflated.zip",
     1,
     kDefault,
     {"a.zip", "a.zip!/lib/inner.zip"},
     {}},
    {"StreamedOuterWithStoredInner",
     "python-pipe-inner-zip.zip",
     1,
     kDefault,
     {"a.zip", "a.zip!/inner.zip"},
     {}},
    {"ThreeLevelsRead",
     "nested-depth4.zip",
     3,
     kDefault,
     {"a.zip", "a.zip!/d2.zip", "a.zip!/d2.zip!/d3.zip", "a.zip!/d2.zip!/d3.zip!/d4.zip"},
     {}},
    {"DepthGuard",
     "nested-depth4.zip",
     2,
     kDefault,
     {"a.zip", "a.zip!/d2.zip", "a.zip!/d2.zip!/d3.zip"},
     {"a.zip!/d2.zip!/d3.zip!/d4.zip\tarchive: inner archive (nested deeper than NESTDEPTH 2)"}},
    {"RatioGuard",
     "nested-ratio-bomb.zip",
     1,
     kDefault,
     {"a.zip"},
     {"a.zip!/bomb.zip\tarchive: inner archive (inflates beyond 1000:1: not read)"}},
    {"SizeGuard",
     "nested-deflated.zip",
     1,
     100,
     {"a.zip"},
     {"a.zip!/lib/inner.zip\tarchive: inner archive (larger than NESTMAX 100 bytes: not read)"}},
    // Each inner archive is 4204 bytes: four fit in 4 x 5000, the fifth does not.
    {"TotalGuard",
     "nested-many.zip",
     1,
     5000,
     {"a.zip", "a.zip!/in0.zip", "a.zip!/in1.zip", "a.zip!/in2.zip", "a.zip!/in3.zip"},
     {"a.zip!/in4.zip\tarchive: inner archive (the archive's inner archives inflate to more "
      "than 20000 bytes: not read)",
      "a.zip!/in5.zip\tarchive: inner archive (the archive's inner archives inflate to more "
      "than 20000 bytes: not read)",
      "a.zip!/in6.zip\tarchive: inner archive (the archive's inner archives inflate to more "
      "than 20000 bytes: not read)",
      "a.zip!/in7.zip\tarchive: inner archive (the archive's inner archives inflate to more "
      "than 20000 bytes: not read)"}},
    {"OverlapGuard",
     "nested-overlap.zip",
     1,
     kDefault,
     {"a.zip"},
     {"a.zip\tarchive: inner archive (overlapping entries: no inner archive read)"}},
};

class NestedSearchTest : public SearchWorldTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(NestedSearchTest, ReadsInnerArchivesUnderItsGuards) {
    const NestCase& c = GetParam();
    Put("a.zip", FixtureBytes(c.fixture));
    p.settings.NestDepth = c.depth;
    p.settings.NestMax = c.nestMax;
    SearchDisks(p, SearchJobOf(p.settings));
    // Parses the catalog file that the search wrote, so the expectations cover what reached the
    // disk and not only what is in memory.
    const ParsedCatalog catalog = ParseCatalog(ReadFile(p.catalog.TempCatalogPath));
    ASSERT_TRUE(catalog.ok);
    std::vector<std::string> archives;
    size_t members = 0;
    for (const CatalogArchive& a : catalog.archives) {
        // Inner archives keep the directory of the file on disk; only their file text sets them
        // apart.
        EXPECT_EQ(a.dir, root + "/");
        archives.push_back(a.name);
        members += a.members.size();
    }
    EXPECT_EQ(archives, c.archives);
    // The count in memory must equal the members in the file, those of inner archives included.
    EXPECT_EQ(p.catalog.zrMBA.count, members);
    std::vector<std::string> report;
    for (const ScanReportEntry& e : p.catalog.Report.entries()) {
        // Drops the test's root directory and the slash after it, so the expected paths do not
        // depend on where the test runs.
        report.push_back(e.path.substr(root.size() + 1) + "\t" + e.WhatText());
    }
    // Comparing whole lists also catches missing, extra and reordered entries.
    EXPECT_EQ(report, c.report);
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedSearchTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.label); });

// A catalog with inner archives reads back as the search made it.
TEST_F(SearchWorldTest, ACatalogWithInnerArchivesReadsBack) {
    Put("a.zip", FixtureBytes("nested-depth4.zip"));
    p.settings.NestDepth = 3;
    SearchDisks(p, SearchJobOf(p.settings));
    const std::vector<ElementRecord> searched = Elements();
    // Fixes the number of elements, so that two empty results cannot pass as equal.
    ASSERT_EQ(searched.size(), 7u);
    BuildCatalog(p);
    const std::vector<ElementRecord> read = Elements();
    ASSERT_EQ(read.size(), searched.size());
    for (size_t i = 0; i < read.size(); ++i) {
        // Compares whole records byte by byte, so a field added to ElementRecord is covered
        // without a change here.
        EXPECT_EQ(std::memcmp(&read[i], &searched[i], sizeof(ElementRecord)), 0) << i;
    }
}

// Makes raw deflate data, the form that a member of method 8 holds and Inflate expects.
std::string Deflated(const std::string& bytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH below
    // can reach the end of the stream. The string is then cut to the bytes really written.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A member whose bytes are those of an archive it lies in (a quine, as
// r.zip is) is reported and not read again, level after level.
TEST_F(SearchWorldTest, AMemberThatIsItsOwnArchiveIsNotReadAgain) {
    // The same bytes serve as the outermost archive and, deflated, as the only member of the
    // holder. Only the chain says that the holder lies in the outer archive; the bytes of `outer`
    // do not contain it.
    const std::string self = FixtureBytes("nested-stored.zip");
    MemorySource outer(self);
    MemorySource holder(testkit::ZipBuilder()
                            .Add({.name = "self.zip",
                                  .data = Deflated(self),
                                  .method = 8,
                                  .uncompressedSize = static_cast<uint32_t>(self.size())})
                            .Build());
    p.settings.NestDepth = NEST_DEPTH_MAX;
    MemorySink sink;
    CatalogWriter writer(sink);
    NestedRead read(p, root + "/", writer);
    // Both levels are marked as not in the file, so the match has to come from comparing bytes.
    // The call starts at level 1 with the depth at its maximum of 3, which keeps the depth guard
    // from answering first.
    std::vector<NestLevel> chain{{&outer, false, 0, self.size()},
                                 {&holder, false, 0, holder.Length()}};
    read.ReadMembers("a.zip!/h.zip", 1, chain);
    ASSERT_EQ(p.catalog.Report.entries().size(), 1u);
    EXPECT_EQ(p.catalog.Report.entries()[0].path, root + "/a.zip!/h.zip!/self.zip");
    EXPECT_EQ(p.catalog.Report.entries()[0].WhatText(),
              "archive: inner archive (contains its own archive: not read)");
    // The refusal comes before ReadInnerArchive, so no member of the copy is recorded.
    EXPECT_EQ(p.catalog.zrMBA.count, 0);
}

TEST(NestedArchiveNames, TellInnerArchivesFromFiles) {
    // The "!" of the outer name does not confuse the split: only "!" directly followed by "/"
    // separates.
    EXPECT_EQ(NestedArchiveName("a!.zip", "lib/b.zip"), "a!.zip!/lib/b.zip");
    EXPECT_TRUE(IsNestedArchiveName("a!.zip!/lib/b.zip"));
    // A file may be named with "!": without a "/" it is a file.
    EXPECT_FALSE(IsNestedArchiveName("odd!name.zip"));
    // With two separators the cut is at the first, which gives the file on disk and not the inner
    // archive one level up.
    EXPECT_EQ(OuterFileName("a!.zip!/lib/b.zip!/c.zip"), "a!.zip");
    EXPECT_EQ(OuterFileName("plain.zip"), "plain.zip");
}

TEST(NestedArchiveSettings, TakeOnlyWhatIsInRange) {
    // "3" is the largest depth taken and "4" the first one refused; a refused text gives 0, which
    // means no nested reading.
    const std::pair<const char*, int> depths[] = {{"0", 0},  {"3", 3}, {"4", 0},
                                                  {"-1", 0}, {"", 0},  {"2x", 0}};
    for (const auto& [text, depth] : depths) EXPECT_EQ(NestDepthOfSetting(text), depth) << text;
    // A refused size gives the default instead, so "0" does not mean a limit of no bytes.
    const std::pair<const char*, uint64_t> maxes[] = {
        {"1024", 1024}, {"0", NEST_MAX_DEFAULT}, {"", NEST_MAX_DEFAULT}, {"big", NEST_MAX_DEFAULT}};
    for (const auto& [text, max] : maxes) EXPECT_EQ(NestMaxOfSetting(text), max) << text;
}

}  // namespace
