// The archives of other formats, searched as a user would search them: the
// fixtures of tests/fixtures/formats (made by 7-Zip, GNU tar, bsdtar,
// genisoimage, gcab and the JDK's jar, and libarchive's own RAR and LHA
// test files) in a tree, the catalog taken apart by the format's tables.
#include "arklist/engine/formats/other_archive.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/engine/formats/searched_file.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/memory_bytes.h"

namespace {

using namespace search_test;

// The fixture's bytes come from the source tree, so a test can put them into its search tree under
// another name, as TheFirstVolumeOfASetIsRead does.
std::string FormatsFixture(const std::string& name) {
    return ReadFile(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/formats/" + name);
}

// The stamps of the fixtures are UTC times; DOS stamps are local ones.
class ScopedUtc {
  public:
    // The old value is copied into saved_ before setenv runs, because setenv may invalidate the
    // pointer that getenv returned. tzset then makes the C library take up the new zone; without
    // it, conversions such as localtime_r may go on using the old one.
    ScopedUtc() {
        const char* tz = std::getenv("TZ");
        if (tz) saved_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // A TZ that was not set is removed again rather than set to an empty string, since the two can
    // mean different zones. The second tzset puts the library's own state back as well.
    ~ScopedUtc() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore TZ twice, the first time while the other object still counts on UTC.
    ScopedUtc(const ScopedUtc&) = delete;
    ScopedUtc& operator=(const ScopedUtc&) = delete;

  private:
    // Empty when TZ was not set at all, which is kept apart from a TZ set to "".
    std::optional<std::string> saved_;
};

// Shared ground for the searches below: a search world held in UTC, a search that leaves its
// catalog parsed in memory, and the scan report as plain strings to compare.
class OtherArchiveTest : public SearchWorldTest {
  protected:
    // Searches the tree with `types` chosen; the catalog stays parsed.
    void Search(const std::string& types) {
        // The result is dereferenced unchecked, so `types` must be a list that ParseArchiveTypes
        // accepts.
        p.settings.Types = *ParseArchiveTypes(types);
        p.settings.QuietSearch = false;
        SearchDisks(p, SearchJobOf(p.settings));
        // The catalog has to be parsed before DiscardTempCatalog. The element count and the report
        // live in `p.catalog` and are still read by the tests afterwards.
        catalog = ParseCatalog(ReadFile(p.catalog.TempCatalogPath));
        DiscardTempCatalog(p);
    }
    // The report's entries below the root: kind, path, what.
    std::vector<std::string> Report() {
        // Paths are cut so that the expected texts don't depend on where the test tree lies: with
        // root "/t/w", "/t/w/a.7z" becomes "a.7z". The extra 1 drops the separator, so an entry
        // under the root needs something after it. Paths elsewhere stay whole.
        std::vector<std::string> out;
        for (const ScanReportEntry& e : p.catalog.Report.entries()) {
            std::string path = e.path;
            if (path.rfind(root, 0) == 0) path = path.substr(root.size() + 1);
            out.push_back(std::string(e.KindText()) + " " + path + " " + e.WhatText());
        }
        return out;
    }
    // Names keep the catalog's order and any duplicates; a test that doesn't care about order
    // sorts them itself.
    std::vector<std::string> Names(const CatalogArchive& a) {
        std::vector<std::string> out;
        for (const CatalogMember& m : a.members) out.push_back(m.name);
        return out;
    }
    // As a member it covers the whole test body, so the time zone is UTC both while the DOS stamps
    // are written and while they are compared.
    ScopedUtc utc;
    ParsedCatalog catalog;
};

// The container field of a copied record, as the format's tables give it.
std::optional<ContainerField> ContainerOf(const CatalogMember& m) {
    // Walks the record in its stored order: signature, fixed header, name, extra field.
    // ReadCentralHeader starts behind the signature, hence the skip before it, and the extra field
    // is found only once the name's length is known. The result is empty for a record without the
    // container field, which is what ZIP members are expected to give.
    ByteCursor c(m.bytes);
    c.skip(SIG_LENGTH);
    const CentralHeader h = ReadCentralHeader(c);
    c.skip(h.nameLength);
    return ReadCentralExtra(h, c.bytes(h.extraLength)).container;
}

// One row of the table: a fixture, the types to choose for the search, and what its members'
// records must say.
struct FormatCase {
    const char* file;
    const char* types;
    const char* format;  // the container field's name
    // Numbers are those of the ZIP specification: 0 stored, 8 deflate, 12 bzip2, 93 Zstandard, 95
    // XZ.
    uint16_t method;
    // Compared after sorting, so the order is free, but a missing, extra or doubled name fails the
    // row.
    std::vector<std::string> names;  // as bsdtar -tf lists them
};

// The tree that most of the fixtures were packed from. Folders count as members and end in "/",
// which makes six names.
const std::vector<std::string> kTreeNames = {
    "TOP.TXT", "docs/", "docs/README.TXT", "docs/sub/", "docs/sub/hello.txt", "docs/sub/zeros.bin"};

// Each row runs as a test of its own with a fresh search world, so no file or count carries over
// from one format to the next.
class FormatsTable : public OtherArchiveTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatsTable, EveryMemberIsACentralRecordWithTheContainerField) {
    const FormatCase& c = GetParam();
    Put(c.file, FormatsFixture(c.file));
    Search(c.types);
    ASSERT_TRUE(catalog.ok);
    // Stops the test here if there is no archive, since archives[0] is read from now on.
    ASSERT_EQ(catalog.archives.size(), 1u);
    EXPECT_EQ(catalog.archives[0].name, c.file);
    // Both lists are sorted because archivers store the same tree in different orders.
    std::vector<std::string> names = Names(catalog.archives[0]);
    std::vector<std::string> expected = c.names;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(p.catalog.zrMBA.count, c.names.size());
    EXPECT_TRUE(p.catalog.Report.empty()) << p.catalog.Report.Text();
    for (const CatalogMember& m : catalog.archives[0].members) {
        const std::optional<ContainerField> field = ContainerOf(m);
        // Must hold before the field is dereferenced below; the name shows which member lacks it.
        ASSERT_TRUE(field) << m.name;
        EXPECT_EQ(field->format, c.format);
        // Only this bit is tested, so a format may set other container flags without failing here.
        EXPECT_TRUE(field->flags & CONTAINER_CRC_UNKNOWN);
        EXPECT_EQ(m.header.crc32, 0u);
        EXPECT_EQ(m.header.method, c.method) << m.name;
        EXPECT_TRUE(m.header.flags & GPBF_UTF8);
        // Only members named here have their size checked. An archive without one of them, such as
        // the CAB without zeros.bin, simply skips it.
        const std::map<std::string, uint32_t> sizes = {
            {"TOP.TXT", 1}, {"docs/README.TXT", 1280}, {"docs/sub/zeros.bin", 3000}};
        if (sizes.contains(m.name)) {
            EXPECT_EQ(m.header.uncompressedSize, sizes.at(m.name));
        }
        // touch -t 199501011200.30 in UTC, where the format keeps a time.
        if (std::string(c.format) != "lha" && std::string(c.format) != "rar") {
            // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day
            // below: 1995 gives 15, so 1 January is 7680 + 32 + 1 = 7713.
            EXPECT_EQ(m.header.modDate, (15 << 9) | (1 << 5) | 1) << m.name;
            // A DOS time holds the hour from bit 11, the minute from bit 5 and the seconds halved:
            // 12:00:30 gives 24576 + 0 + 15 = 24591.
            EXPECT_EQ(m.header.modTime, (12 << 11) | 15) << m.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FormatsTable,
    ::testing::Values(
        FormatCase{"sevenzip.7z", "7z", "7z", METHOD_NOT_KNOWN, kTreeNames},
        FormatCase{"bsdtar.7z", "7z", "7z", METHOD_NOT_KNOWN, kTreeNames},
        FormatCase{"gnutar.tar", "tar", "tar", 0, kTreeNames},
        FormatCase{"gnutar.tar.gz", "tar.gz", "tar.gz", 8, kTreeNames},
        FormatCase{"gnutar.tar.bz2", "tar.bz2", "tar.bz2", 12, kTreeNames},
        FormatCase{"gnutar.tar.xz", "tar.xz", "tar.xz", 95, kTreeNames},
        FormatCase{"gnutar.tar.zst", "tar.zst", "tar.zst", 93, kTreeNames},
        FormatCase{"bsdtar.cpio", "cpio", "cpio", 0, kTreeNames},
        FormatCase{"bsdtar.xar", "xar", "xar", METHOD_NOT_KNOWN, kTreeNames},
        FormatCase{"genisoimage.iso", "iso", "iso", 0, kTreeNames},
        FormatCase{"gcab.cab",
                   "cab",
                   "cab",
                   METHOD_NOT_KNOWN,
                   {"TOP.TXT", "docs/README.TXT", "docs/sub/hello.txt"}},
        FormatCase{"libarchive-test_read_format_rar.rar",
                   "rar",
                   "rar",
                   METHOD_NOT_KNOWN,
                   {"test.txt", "testlink", "testdir/test.txt", "testdir/", "testemptydir/"}},
        FormatCase{"libarchive-test_read_format_rar5_compressed.rar",
                   "rar",
                   "rar",
                   METHOD_NOT_KNOWN,
                   {"test.bin"}},
        FormatCase{"libarchive-test_read_format_lha_lh6.lzh",
                   "lha",
                   "lha",
                   METHOD_NOT_KNOWN,
                   {"dir/", "dir2/", "dir2/symlink1", "dir2/symlink2", "file1", "file2"}}),
    [](const ::testing::TestParamInfo<FormatCase>& row) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so
        // "gnutar.tar.gz" becomes "gnutar_tar_gz". Names must also be unique: two files that
        // differ only in punctuation would collide.
        std::string name;
        for (const char ch : std::string(row.param.file)) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST_F(OtherArchiveTest, TheDefaultReadsOnlyZipNamesAsItAlwaysDid) {
    for (const char* f : {"sevenzip.7z", "gnutar.tar.gz", "jdk.jar", "python.docx",
                          "genisoimage.iso", "sevenzip-named.zip"}) {
        Put(f, FormatsFixture(f));
    }
    Put("a.zip", FixtureBytes("infozip.zip"));
    // Search isn't used here because it would set the types, and this test is about the settings
    // as they come.
    p.settings.QuietSearch = true;
    SearchDisks(p, SearchJobOf(p.settings));
    catalog = ParseCatalog(ReadFile(p.catalog.TempCatalogPath));
    DiscardTempCatalog(p);
    std::vector<std::string> archives;
    for (const CatalogArchive& a : catalog.archives) archives.push_back(a.name);
    std::sort(archives.begin(), archives.end());
    // The jar and the docx are ZIP archives inside, yet are left out because their names aren't
    // chosen. The damaged file still has its archive record, so it appears in this list.
    EXPECT_EQ(archives, (std::vector<std::string>{"a.zip", "sevenzip-named.zip"}));
    // A 7z named .zip is damaged, as any file that is no ZIP archive is, and
    // the report says no more than it always did.
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"damaged sevenzip-named.zip bad signature at 1"}));
}

TEST_F(OtherArchiveTest, TheZipFamilyIsReadByTheZipReaderUnderItsNames) {
    Put("jdk.jar", FormatsFixture("jdk.jar"));
    Put("python.docx", FormatsFixture("python.docx"));
    Search("jar,docx");
    ASSERT_EQ(catalog.archives.size(), 2u);
    // Six members come from the jar and three from the docx.
    EXPECT_EQ(p.catalog.zrMBA.count, 6u + 3u);
    for (const CatalogArchive& a : catalog.archives) {
        // A container field here would mean that the member had gone through the libarchive path.
        for (const CatalogMember& m : a.members) EXPECT_FALSE(ContainerOf(m)) << m.name;
    }
    EXPECT_TRUE(p.catalog.Report.empty());
}

TEST_F(OtherArchiveTest, AnArchiveIsKnownByItsContents) {
    struct Row {
        const char* file;
        const char* types;
        size_t elements;
        std::vector<std::string> report;
    };
    // The same 7z file gives six members when 7z is among the chosen types, and none when it
    // isn't; the report then names the format found. Text under a ZIP-family name is reported as
    // no ZIP archive.
    const std::vector<Row> rows = {
        {"sevenzip-named.zip", "zip,7z", 6, {}},
        {"sevenzip-named.zip",
         "zip,tar",
         0,
         {"damaged sevenzip-named.zip bad signature at 1 (a 7z archive; 7z is not chosen)"}},
        {"text-named.jar",
         "jar",
         0,
         {"damaged text-named.jar bad signature at 1 (not a ZIP archive)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.types);
        // Rows share one world, so the tree is emptied first; otherwise the previous row's file
        // would be searched again and add to the count and the report.
        fs::remove_all(root);
        Put(row.file, FormatsFixture(row.file));
        p.settings.QuietSearch = true;
        Search(row.types);
        EXPECT_EQ(p.catalog.zrMBA.count, row.elements);
        EXPECT_EQ(Report(), row.report);
    }
}

TEST_F(OtherArchiveTest, WhatLibarchiveCannotReadGoesIntoTheReportWithTheReason) {
    struct Row {
        const char* file;
        const char* types;
        const char* report;
    };
    // The whole text is compared, including libarchive's own wording where it gives a reason, so a
    // library release that words an error differently makes a row fail.
    const std::vector<Row> rows = {
        {"sevenzip-encrypted-headers.7z", "7z",
         "damaged sevenzip-encrypted-headers.7z not readable (7z: The archive header is encrypted, "
         "but currently not supported)"},
        {"libarchive-test_read_format_rar5_encrypted_filenames.rar", "rar",
         "damaged libarchive-test_read_format_rar5_encrypted_filenames.rar not readable (rar: "
         "Encryption is not supported)"},
        {"libarchive-test_read_format_rar4_encrypted_filenames.rar", "rar",
         "damaged libarchive-test_read_format_rar4_encrypted_filenames.rar not readable (rar: RAR "
         "encryption support unavailable.)"},
        {"libarchive-test_rar_multivolume_single_file.part2.rar", "rar",
         "damaged libarchive-test_rar_multivolume_single_file.part2.rar not readable (rar: a later "
         "volume of a multi-part set; its members are listed with the first)"},
        {"libarchive-test_read_format_rar5_multiarchive.part02.rar", "rar",
         "damaged libarchive-test_read_format_rar5_multiarchive.part02.rar not readable (rar: a "
         "later volume of a multi-part set; its members are listed with the first)"},
        {"sevenzip-cut.7z", "7z",
         "damaged sevenzip-cut.7z not readable (7z: an error libarchive does not name)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        fs::remove_all(root);
        Put(row.file, FormatsFixture(row.file));
        Search(row.types);
        EXPECT_EQ(Report(), (std::vector<std::string>{row.report}));
        // The damaged count is kept beside the entries and has to agree with the single one
        // expected.
        EXPECT_EQ(p.catalog.Report.damaged(), 1u);
        // No message box: the archive goes into the report alone.
        EXPECT_TRUE(boxes.asked.empty());
    }
}

TEST_F(OtherArchiveTest, TheFirstVolumeOfASetIsRead) {
    Put("set.part1.rar", FormatsFixture("libarchive-test_rar_multivolume_single_file.part1.rar"));
    Search("rar");
    // The first volume lies alone in the tree, and its one member is still listed with nothing
    // reported. The second volume of the same set is refused in the test above.
    EXPECT_EQ(p.catalog.zrMBA.count, 1u);
    EXPECT_TRUE(p.catalog.Report.empty()) << p.catalog.Report.Text();
}

TEST_F(OtherArchiveTest, ContentDuplicatesLeaveOutMembersWhoseCrcIsNotKnown) {
    Put("a.zip", FormatsFixture("jdk.jar"));
    Put("b.tar", FormatsFixture("gnutar.tar"));
    // Search isn't used because it discards the catalog file, which ReadMemberTableOf still has to
    // open. The file goes only after the table is read.
    p.settings.Types = *ParseArchiveTypes("zip,tar");
    SearchDisks(p, SearchJobOf(p.settings));
    const MemberTableRead read =
        ReadMemberTableOf(p.catalog.TempCatalogPath, {}, ProgramErrorPath(p));
    DiscardTempCatalog(p);
    // Six members of the jar and six of the tar.
    ASSERT_EQ(read.table.Size(), 12u);
    for (uint32_t m = 0; m < read.table.Size(); ++m) {
        const bool inTar = read.table.ArchivePath(read.table.ArchiveOf(m)).ends_with("b.tar");
        // Both directions are checked: the ZIP members' CRCs must count as known and the tar
        // members' as not known.
        EXPECT_EQ(read.table.CrcKnownOf(m), !inTar) << read.table.Name(m);
    }
}

TEST_F(OtherArchiveTest, AStopWhileACompressedTarIsDecompressedEndsTheSearch) {
    Put("gnutar.tar.gz", FormatsFixture("gnutar.tar.gz"));
    // The stop comes once the decompression shows how far it has come.
    events.onYield = [&](size_t) {
        // The bar's recorded values are searched for a 0, the first sign of decompression
        // progress. Stopping at an earlier yield would end the search before the part under test.
        const std::vector<int>& bar = frontend.progressBar;
        if (std::find(bar.begin(), bar.end(), 0) != bar.end()) p.catalog.CancelRequested = true;
    };
    Search("tar.gz");
    EXPECT_EQ(p.catalog.zrMBA.count, 0u);
    EXPECT_TRUE(p.catalog.Report.stopped());
    // After its own bar the search's bar says only that it runs.
    const std::vector<int>& bar = frontend.progressBar;
    const auto zero = std::find(bar.begin(), bar.end(), 0);
    // `zero` is where the next search starts, so it must point at a real entry.
    ASSERT_NE(zero, bar.end());
    // Looking from `zero` onwards keeps a busy value shown before the decompression from
    // satisfying the test.
    EXPECT_NE(std::find(zero, bar.end(), PROGRESS_BUSY), bar.end());
    // The archive's record is written ahead of its members, so a stop before the first header
    // leaves an archive with an empty list.
    ASSERT_EQ(catalog.archives.size(), 1u);
    EXPECT_TRUE(catalog.archives[0].members.empty());
}

// Names beyond ASCII come whole whatever the program's locale: a 7z's
// UTF-16 names as UTF-8 (bit 11), a tar's bytes that are no UTF-8 as they
// were stored, without the bit, for the code page to read.
TEST_F(OtherArchiveTest, NamesBeyondAsciiKeepEveryByte) {
    struct Row {
        const char* file;
        const char* types;
        std::string name;
        bool utf8;
    };
    // In code page 437 the byte 82 is "é", so the tar's name reads "été.txt"; in UTF-8 that byte
    // can't begin a character. A hex escape runs on over any hex digits that follow it, which the
    // letters after these escapes are not.
    const std::vector<Row> rows = {
        {"sevenzip-utf8.7z", "7z", "caf\xc3\xa9-na\xc3\xafve.txt", true},
        {"gnutar-cp437.tar", "tar", "\x82t\x82.txt", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        fs::remove_all(root);
        Put(row.file, FormatsFixture(row.file));
        Search(row.types);
        ASSERT_EQ(catalog.archives.size(), 1u);
        ASSERT_EQ(catalog.archives[0].members.size(), 1u);
        const CatalogMember& m = catalog.archives[0].members[0];
        EXPECT_EQ(m.name, row.name);
        // The flag is reduced to a bool first, since the masked value is the bit itself and not 1.
        EXPECT_EQ((m.header.flags & GPBF_UTF8) != 0, row.utf8);
    }
}

// A member's record as the format's tables read it back: every field in
// place, 64-bit sizes in the ZIP64 field.
TEST(OtherCentralRecord, ASizeBeyond32BitsGoesIntoTheZip64Field) {
    OtherMember m;
    m.name = "big.bin";
    // 5 << 32 is 21474836480, whose low 32 bits are all zero, so a size cut to 32 bits would show
    // up as 0. The operand must be 64 bits wide before the shift.
    m.size = uint64_t{5} << 32;
    const std::string record = OtherCentralRecord(m, OtherFormat::Tar);
    ByteCursor c(record);
    // Reading the signature also moves the cursor to where ReadCentralHeader expects to start.
    ASSERT_EQ(c.u32(), SIG_CENTRAL);
    const CentralHeader h = ReadCentralHeader(c);
    EXPECT_EQ(c.bytes(h.nameLength), "big.bin");
    const CentralExtra extra = ReadCentralExtra(h, c.bytes(h.extraLength));
    EXPECT_EQ(extra.sizes.uncompressed, m.size);
    // A tar member is recorded as stored, so both sizes are the same.
    EXPECT_EQ(extra.sizes.compressed, m.size);
    ASSERT_TRUE(extra.container);
    EXPECT_EQ(extra.container->format, "tar");
    // Compared whole, unlike in the table test: a plain member must carry this flag and no other.
    EXPECT_EQ(extra.container->flags, CONTAINER_CRC_UNKNOWN);
    // Nothing may follow the extra field; stray bytes would be taken for the start of the next
    // record.
    EXPECT_EQ(c.remaining(), 0u);
}

}  // namespace
