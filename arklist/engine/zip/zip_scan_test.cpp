// The scan of an archive made ahead and committed later against the walk
// that commits every record as it reads it: the catalog file, the elements,
// the labels, the messages and the result must be the same, for real
// archives, the peer corpus, damaged archives and a stop at every yield.
#include "arklist/engine/zip/zip_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/zip/zip_reader.h"

namespace {

namespace fs = std::filesystem;
using enginetest::MemorySink;
using enginetest::MemorySource;
using enginetest::TestProgram;

// Binary mode keeps the archive's bytes as they are on platforms that translate line ends in text
// mode.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Everything a walk leaves behind that a user or a later command can see.
struct Outcome {
    ZipReadResult result;
    std::string catalog;
    std::vector<std::string> elements;  // every field of every element, as bytes
    std::vector<std::string> boxes;     // text, flags and title of every box
    std::vector<std::string> progress;
    std::string recordCount;
    // How often the walk yielded; the stop test runs its stop requests from 1 up to this number.
    size_t yields = 0;
};

// Uses EXPECT throughout, so one run reports each field that differs instead of ending at the
// first.
void ExpectSame(const Outcome& a, const Outcome& b) {
    EXPECT_EQ(a.result.end, b.result.end);
    EXPECT_EQ(a.result.elements, b.result.elements);
    EXPECT_EQ(a.result.fromFirstByte, b.result.fromFirstByte);
    EXPECT_EQ(a.result.defect, b.result.defect);
    EXPECT_EQ(a.result.defectPosition, b.result.defectPosition);
    EXPECT_EQ(a.catalog, b.catalog);
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.boxes, b.boxes);
    EXPECT_EQ(a.progress, b.progress);
    EXPECT_EQ(a.recordCount, b.recordCount);
    EXPECT_EQ(a.yields, b.yields);
}

// Walks `bytes` as a search reads an archive, streaming or from a scan made
// first; with `stopAt` the stop request comes at that yield.
Outcome WalkOf(const std::string& bytes, bool fromScan, size_t stopAt = 0) {
    TestProgram t;
    MemorySink sink;
    CatalogWriter writer(sink);
    CreateMBA(t.p);
    // The default `stopAt` of 0 means no stop, as the stops asked for count from 1.
    t.events.onYield = [&](size_t n) {
        if (n == stopAt) t.p.catalog.CancelRequested = true;
    };
    MemorySource source(bytes);
    Outcome o;
    if (fromScan) {
        // The scan reads the whole archive before the commit begins and knows nothing of the
        // Program, so a stop request can only take effect in the commit. That is why both ways
        // must still end at the same yield.
        const ArchiveScan scan = ScanArchive(source);
        o.result = CommitArchiveScan(t.p, scan, "/data/", "A.ZIP", writer);
    } else {
        o.result = ReadZipDirectoryFrom(t.p, source, "/data/", "A.ZIP", ReadAs::Archive, &writer);
    }
    // Must come before `sink.bytes` is read, so that nothing the writer still holds is missing
    // from the comparison.
    writer.Flush();
    o.catalog = sink.bytes;
    for (const ElementRecord& e : t.Elements()) {
        // Taking the raw bytes of the record means a field added to ElementRecord later is
        // compared without a change here.
        o.elements.emplace_back(reinterpret_cast<const char*>(&e), sizeof e);
    }
    for (const platform::AskedBox& b : t.boxes.asked) {
        o.boxes.push_back(b.text + "|" + std::to_string(b.flags) + "|" + b.title);
    }
    o.progress = t.frontend.progress;
    o.recordCount = t.frontend.recordCount;
    o.yields = t.events.yields;
    return o;
}

// A small archive of three stored members, to damage.
std::string Good() {
    std::string out, central;
    ByteWriter w(out);
    ByteWriter cw(central);
    const char* names[] = {"a.txt", "dir/b.txt", "c.txt"};
    // What the local and the central header share: method to name length.
    auto shared = [](ByteWriter& to, const std::string& name) {
        for (uint16_t v : {0, 0, 0x6000, 0x1E21}) to.u16(v);
        // The checksum stays 0 although it does not match the data, because the walk steps over
        // member data by its size and does not check its content.
        for (uint32_t v : {0u, 4u, 4u}) to.u32(v);
        to.u16(static_cast<uint16_t>(name.size()));
    };
    for (const char* name : names) {
        const std::string n(name);
        // Taken before the signature is written, as the central record must name the position
        // where its local header starts.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        w.u32(SIG_LOCAL);
        w.u16(10);
        shared(w, n);
        w.u16(0);
        w.bytes(n + "data");
        cw.u32(SIG_CENTRAL);
        cw.u16(0x031E);
        cw.u16(10);
        shared(cw, n);
        // The extra field and comment lengths are among these zeros, so each central record ends
        // right after its name.
        for (int i = 0; i < 4; ++i) cw.u16(0);
        cw.u32(0);
        cw.u32(offset);
        cw.bytes(n);
    }
    // Has to be read before the directory is appended, while the size of `out` is still the
    // directory's offset.
    const uint32_t cdOffset = static_cast<uint32_t>(out.size());
    const uint32_t cdSize = static_cast<uint32_t>(central.size());
    out += central;
    // `w` appends to the same string as the line above, so the end record lands directly behind
    // the directory.
    w.u32(SIG_END);
    for (uint16_t v : {0, 0, 3, 3}) w.u16(v);
    w.u32(cdSize);
    w.u32(cdOffset);
    w.u16(0);
    return out;
}

// `n` counts from 0, so 1 asks for the second occurrence. The signature must occur more than `n`
// times: a failed search returns npos, and npos + 1 wraps to 0.
size_t Nth(const std::string& z, const char* sig, int n) {
    size_t at = z.find(std::string(sig, 4));
    while (n-- > 0) at = z.find(std::string(sig, 4), at + 1);
    return at;
}

// One damaged archive: its patch, the defect the walk names and whether,
// with no end record to go by, it was walked from its first byte.
struct Damage {
    const char* name;
    std::string (*patch)(std::string);
    WalkEnd end;
    ScanDefect defect;
    bool fromFirstByte;
};

// GoogleTest finds this by the parameter's type and shows the case's name in its output instead of
// the bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Cut lengths follow from the layout of Good. With 36 bytes the first header and name (35) are
// whole but only one of four data bytes is left; with 20 the header itself is cut. The stub case
// moves the directory to 221 while the end record still says 121. The empty archive has no record
// boundary, so it never counts as walked from the first byte.
const Damage kDamages[] = {
    {"whole", [](std::string z) { return z; }, WalkEnd::EndRecord, ScanDefect::None, false},
    {"cut_in_second_central_record",
     [](std::string z) { return z.substr(0, Nth(z, "PK\x01\x02", 1) + 30); }, WalkEnd::BadRecord,
     ScanDefect::RecordCutShort, true},
    {"cut_in_first_local_data", [](std::string z) { return z.substr(0, 36); }, WalkEnd::BadRecord,
     ScanDefect::DataCutShort, true},
    {"cut_in_first_local_header", [](std::string z) { return z.substr(0, 20); }, WalkEnd::BadRecord,
     ScanDefect::RecordCutShort, true},
    {"cut_inside_a_signature",
     [](std::string z) { return z.substr(0, Nth(z, "PK\x01\x02", 1) + 2); }, WalkEnd::BadRecord,
     ScanDefect::SignatureCutShort, true},
    {"second_central_signature_zeroed",
     [](std::string z) {
         // Overwrites four bytes in place, so sizes and offsets still hold and the signature alone
         // is wrong. The directory then fails its check as a whole, which sends the walk to the
         // first byte.
         z.replace(Nth(z, "PK\x01\x02", 1), 4, std::string(4, '\0'));
         return z;
     },
     WalkEnd::BadRecord, ScanDefect::BadSignature, true},
    {"first_local_signature_zeroed",
     [](std::string z) {
         // Does no harm to the walk, which starts at the directory the end record names and does
         // not pass the local headers.
         z.replace(0, 4, std::string(4, '\0'));
         return z;
     },
     WalkEnd::EndRecord, ScanDefect::None, false},
    {"stub_before_the_first_record", [](std::string z) { return std::string(100, 'M') + z; },
     WalkEnd::EndRecord, ScanDefect::None, false},
    {"catalog_record_inside_an_archive_no_end",
     [](std::string z) {
         z.replace(0, 4, "PKgh");
         // Drops the end record of 22 bytes. With it in place the walk would start at the
         // directory and never meet the path record at byte 0.
         return z.substr(0, z.size() - 22);
     },
     WalkEnd::BadRecord, ScanDefect::CatalogRecord, true},
    {"end_record_cut_short", [](std::string z) { return z.substr(0, z.size() - 5); },
     WalkEnd::BadRecord, ScanDefect::RecordCutShort, true},
    {"local_headers_only", [](std::string z) { return z.substr(0, Nth(z, "PK\x01\x02", 0)); },
     WalkEnd::EndOfFile, ScanDefect::None, true},
    {"empty", [](std::string) { return std::string(); }, WalkEnd::EndOfFile, ScanDefect::None,
     false},
};

class DamagedScanTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedScanTest, NamesTheDefectAndCommitsAsTheWalk) {
    const Damage& d = GetParam();
    const std::string bytes = d.patch(Good());
    const Outcome walked = WalkOf(bytes, false);
    EXPECT_EQ(walked.result.end, d.end);
    EXPECT_EQ(walked.result.defect, d.defect);
    EXPECT_EQ(walked.result.fromFirstByte, d.fromFirstByte);
    if (d.defect != ScanDefect::None) {
        // Positions count from 1, so even a defect in the record at byte 0 gives more than 0.
        EXPECT_GT(walked.result.defectPosition, 0u);
    }
    ExpectSame(walked, WalkOf(bytes, true));
}

TEST_P(DamagedScanTest, AStopAtEveryYieldEndsBothAtTheSameRecord) {
    const std::string bytes = GetParam().patch(Good());
    // An undisturbed walk gives the number of stops to try; if it never yields, the loop does not
    // run.
    const size_t yields = WalkOf(bytes, false).yields;
    for (size_t stop = 1; stop <= yields; ++stop) {
        SCOPED_TRACE(stop);
        const Outcome walked = WalkOf(bytes, false, stop);
        // Holds for the last yield too: the stop is tested before the record is read, so an end
        // record or a defect there is not reached.
        EXPECT_EQ(walked.result.end, WalkEnd::Cancelled);
        ExpectSame(walked, WalkOf(bytes, true, stop));
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedScanTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& tested) {
                             // Becomes part of the test's name, so names in the table must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(tested.param.name);
                         });

std::vector<fs::path> ArchivesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    // A missing directory gives an empty list, so the test also runs on a machine without the peer
    // corpus.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file() && path.extension() == ".zip") files.push_back(path);
    }
    // Directory iteration has no defined order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ArchiveScan, EveryFixtureAndPeerArchiveCommitsAsTheWalk) {
    std::vector<fs::path> files = ArchivesBelow(fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures");
    const std::vector<fs::path> peers = ArchivesBelow("/work/shared/corpus/peer");
    files.insert(files.end(), peers.begin(), peers.end());
    // Without this the test would pass having compared nothing.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadBytes(file);
        ExpectSame(WalkOf(bytes, false), WalkOf(bytes, true));
    }
}

TEST(ArchiveScan, KeepsTheExactRecordsAndTheElementFields) {
    MemorySource source(Good());
    const ArchiveScan scan = ScanArchive(source);
    // An ASSERT, because the loop below proves nothing about members that are missing.
    ASSERT_EQ(scan.members.size(), 3u);
    EXPECT_TRUE(scan.ended);
    EXPECT_EQ(scan.endKind, ScanStep::Kind::End);
    // The end record follows the last central record directly, with no boundary between them.
    EXPECT_EQ(scan.skippedAfter, 0u);
    const std::string good = Good();
    size_t at = Nth(good, "PK\x01\x02", 0);
    for (const ArchiveScan::Member& m : scan.members) {
        EXPECT_EQ(m.offset, at);
        EXPECT_EQ(m.skippedBefore, &m == &scan.members[0] ? 1u : 0u);  // the jump to the directory
        EXPECT_EQ(scan.records.substr(m.recordOffset, m.recordLength),
                  good.substr(at, m.recordLength));
        EXPECT_EQ(m.fileDate, 0x1E21);
        EXPECT_EQ(m.uncompressedSize, 4u);
        // Central records lie back to back, so each length leads to the next offset: 121, 172,
        // 227. A wrong length therefore also fails the offset check of the member after it.
        at += m.recordLength;
    }
}

TEST(ScanDefectText, NamesEveryDefect) {
    for (ScanDefect d :
         {ScanDefect::BadSignature, ScanDefect::CatalogRecord, ScanDefect::SignatureCutShort,
          ScanDefect::RecordCutShort, ScanDefect::DataCutShort, ScanDefect::SizeInDescriptor}) {
        // Checks only that there is a text, so its wording can change freely.
        EXPECT_STRNE(ScanDefectText(d), "");
    }
    EXPECT_STREQ(ScanDefectText(ScanDefect::None), "");
}

}  // namespace
