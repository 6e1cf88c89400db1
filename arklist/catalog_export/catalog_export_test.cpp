// A small catalog made by a real search of archives written by real tools,
// exported in each format and read back field by field.
#include "arklist/catalog_export/catalog_export.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "arklist/catalog_export/catalog_rows.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/export/export_error.h"
#include "arklist/export/export_test_support.h"
#include "arklist/export/postgres/pg_test_server.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/streams/csv_writer.h"
#include "arklist/platform/runtime_error.h"

namespace {

using namespace search_test;
using namespace export_test;

using Fields = std::map<std::string, std::string>;  // column -> text
using Table = std::map<std::string, Fields>;        // member name -> its fields

// Rows of CSV text (a header line first), keyed by the name column.
Table FromCsv(const std::string& text) {
    Table table;
    const auto records = ParseCsv(text);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // Table cannot do. The check below handles the failed parse instead.
    EXPECT_TRUE(records.has_value());
    if (!records || records->empty()) return table;
    const std::vector<std::string>& header = records->front();
    for (size_t r = 1; r < records->size(); ++r) {
        Fields fields;
        // Bounded by both the header and the record. A record that is too short leaves its last
        // columns out of the map, and a test that looks for one of them then fails by the column's
        // name.
        for (size_t c = 0; c < header.size() && c < (*records)[r].size(); ++c)
            fields[header[c]] = (*records)[r][c];
        // Members of the same name would fall together into one entry, the later one winning. The
        // tests compare the table's size with the number of members, which would show such a loss.
        table[fields["name"]] = fields;
    }
    return table;
}

// The JSON Lines counterpart of FromCsv: each line is parsed as an object of its own and brought
// to the same texts, so that both formats can be held against one expected table.
Table FromJsonLines(const std::string& text) {
    Table table;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto object = ParseFlatJson(line);
        EXPECT_TRUE(object.has_value()) << line;
        // A line that does not parse is reported with its text and skipped, so the remaining lines
        // are still read.
        if (!object) continue;
        Fields fields;
        for (const auto& [key, value] : *object) {
            switch (value.kind) {
                // Booleans take the CSV form: an `encrypted` that is false in JSON becomes "0",
                // the text the expected table holds.
                case JsonValue::True:
                    fields[key] = "1";
                    break;
                case JsonValue::False:
                    fields[key] = "0";
                    break;
                // Every other kind keeps the text the parser gives it, so numbers are compared as
                // digits and not as values.
                default:
                    fields[key] = value.text;
            }
        }
        table[fields["name"]] = fields;
    }
    return table;
}

// A database's rows in the CSV form, so that one table of expected texts
// serves every format.
Table FromDatabase(const std::string& target) {
    std::string csv;
    AppendCsvHeader(csv);
    // The default query sets no condition, and the tests count on it to bring back every row of
    // every catalog in the database.
    for (const MemberRow& row : FindInDatabase(target, MemberQuery{})) AppendCsvRow(csv, row);
    return FromCsv(csv);
}

// The formats an export writes to a file, each with its reader.
struct FileFormat {
    ExportFormat format;
    const char* name;
    Table (*read)(const std::string& file);
};
const FileFormat kFileFormats[] = {
    {ExportFormat::Csv, "csv", [](const std::string& f) { return FromCsv(ReadFile(f)); }},
    {ExportFormat::JsonLines, "jsonl",
     [](const std::string& f) { return FromJsonLines(ReadFile(f)); }},
    {ExportFormat::Sqlite, "sqlite", [](const std::string& f) { return FromDatabase(f); }},
};

class CatalogExportTest : public SearchWorldTest {
  protected:
    void SetUp() override {
        SearchWorldTest::SetUp();
        for (const char* fixture : {"infozip.zip", "sevenzip-cp866-unicode-path.zip", "zip64.zip"})
            Put(std::string("a/") + fixture, FixtureBytes(fixture));
        SearchDisks(p, SearchJobOf(p.settings));
        ASSERT_TRUE(SaveCatalogFileAs(p, catalog));
    }
    const std::string catalog = world.path() + "/small.ARK";
    const std::string out = world.path() + "/out";
};

TEST_F(CatalogExportTest, EveryFormatCarriesEveryFieldOfTheCatalog) {
    const std::string a = root + "/a/";
    // What zipinfo says of these members (tests/fixtures/zip/README.md).
    const Table expected = {
        {"TOP.TXT",
         {{"archive", a + "infozip.zip"},
          {"size", "1"},
          {"compressed_size", "1"},
          {"crc32", "8CDC1683"},
          {"method", "0"},
          {"method_name", "Stored"},
          {"modified", "1995-01-01T12:00:30"},
          {"dos_date", "7713"},
          {"dos_time", "24591"},
          {"encrypted", "0"},
          {"data_descriptor", "0"},
          {"utf8", "0"},
          {"comment", ""},
          {"catalog", catalog},
          {"name_hex", "544f502e545854"}}},
        {"docs/README.TXT",
         {{"archive", a + "infozip.zip"},
          {"size", "1280"},
          {"compressed_size", "44"},
          {"crc32", "3386DE51"},
          {"method", "8"},
          {"method_name", "Deflated"},
          {"comment", "readme comment"},
          {"catalog", catalog}}},
        {"docs/", {{"size", "0"}, {"crc32", "00000000"}, {"modified", "1995-01-01T12:00:30"}}},
        // A name in code page 866 with its Unicode Path field: shown in
        // UTF-8, its stored bytes kept.
        {"Привет.txt",
         {{"archive", a + "sevenzip-cp866-unicode-path.zip"},
          {"size", "1"},
          {"crc32", "8CDC1683"},
          {"name_hex", "8fe0a8a2a5e22e747874"},
          {"utf8", "0"}}},
        // Forced ZIP64: the sizes come from the ZIP64 extra field.
        {"z64.txt",
         {{"archive", a + "zip64.zip"},
          {"size", "13"},
          {"compressed_size", "13"},
          {"crc32", "C46FAFC3"},
          {"modified", "2000-01-01T00:00:00"},
          {"dos_date", "10273"},
          {"dos_time", "0"}}},
    };
    for (const FileFormat& f : kFileFormats) {
        SCOPED_TRACE(f.name);
        const std::string target = out + "." + f.name;
        {
            CatalogExport run({.format = f.format, .target = target});
            const CatalogMembersResult read = run.Add(catalog, platform::CodePage());
            EXPECT_EQ(read.end, ScanStep::Kind::End);
            EXPECT_EQ(read.members, 6u + 2u + 1u);
            run.Finish();
        }
        const Table got = f.read(target);
        EXPECT_EQ(got.size(), 9u);
        for (const auto& [name, fields] : expected) {
            SCOPED_TRACE(name);
            const auto member = got.find(name);
            ASSERT_NE(member, got.end());
            for (const auto& [column, text] : fields) {
                SCOPED_TRACE(column);
                const auto field = member->second.find(column);
                ASSERT_NE(field, member->second.end());
                EXPECT_EQ(field->second, text);
            }
        }
    }
}

TEST_F(CatalogExportTest, TheChosenCodePageDecodesNamesWithoutTheFlag) {
    fs::remove_all(root + "/a");
    Put("b/bsdtar-cp866.zip", FixtureBytes("bsdtar-cp866.zip"));
    SearchDisks(p, SearchJobOf(p.settings));
    ASSERT_TRUE(SaveCatalogFileAs(p, catalog));
    // The stored bytes 8F E0 A8 A2 A5 E2 read in 866, and in 437 by default.
    const struct {
        int page;
        const char* name;
    } cases[] = {{866, "Привет.txt"}, {437, "Åα¿óÑΓ.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const auto page = platform::CodePage::FromNumber(c.page);
        ASSERT_TRUE(page);
        std::ostringstream csv;
        auto sink = MakeCsvSink(csv);
        ExportCatalogFile(catalog, *sink, *page);
        sink->Finish();
        const Table got = FromCsv(csv.str());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.begin()->first, c.name);
        EXPECT_EQ(got.begin()->second.at("name_hex"), "8fe0a8a2a5e22e747874");
    }
}

// The window shows a control character as its picture; an export keeps
// the decoded text itself, with only a zero byte replaced, and escapes it
// as its format asks.
TEST_F(CatalogExportTest, TextsAreTheDecodedTextWithOnlyTheZeroByteReplaced) {
    fs::remove_all(root + "/a");
    using testkit::ZipMember;
    const std::string utf8Rlo = "\xE2\x80\xAE";  // U+202E, shown as U+FFFD
    Put("c/controls.zip",
        testkit::ZipBuilder({ZipMember{.name = std::string("a\0b.txt", 7), .data = "1"},
                             ZipMember{.name = "tab\tand\x1b[31m.txt", .data = "2"},
                             ZipMember{.name = "r" + utf8Rlo + "txt.exe",
                                       .data = "3",
                                       .comment = "two\r\nlines",
                                       .flags = 0x0800}})
            .Build());
    SearchDisks(p, SearchJobOf(p.settings));
    ASSERT_TRUE(SaveCatalogFileAs(p, catalog));
    const std::string nul =
                          "a\xEF\xBF\xBD"
                          "b.txt",
                      tab = "tab\tand\x1b[31m.txt", rlo = "r" + utf8Rlo + "txt.exe";
    for (const FileFormat& f : kFileFormats) {
        SCOPED_TRACE(f.name);
        const std::string target = out + "." + f.name;
        {
            CatalogExport run({.format = f.format, .target = target});
            run.Add(catalog, platform::CodePage());
            run.Finish();
        }
        const Table got = f.read(target);
        ASSERT_EQ(got.size(), 3u);
        ASSERT_EQ(got.count(nul), 1u);
        EXPECT_EQ(got.at(nul).at("name_hex"), "6100622e747874");
        ASSERT_EQ(got.count(tab), 1u);
        ASSERT_EQ(got.count(rlo), 1u);
        EXPECT_EQ(got.at(rlo).at("comment"), "two\r\nlines");
        // No control picture (U+2400-U+2421) anywhere in the file.
        EXPECT_EQ(ReadFile(target).find("\xE2\x90"), std::string::npos);
    }
    const std::string csv = ReadFile(out + ".csv");
    EXPECT_NE(csv.find(",\"two\r\nlines\","), std::string::npos) << csv;
    const std::string jsonl = ReadFile(out + ".jsonl");
    EXPECT_NE(jsonl.find("\"name\":\"tab\\tand\\u001b[31m.txt\""), std::string::npos) << jsonl;
    EXPECT_NE(jsonl.find("\"comment\":\"two\\r\\nlines\""), std::string::npos) << jsonl;
}

TEST_F(CatalogExportTest, SeveralCatalogsGoIntoOneDatabaseAndAgainReplaceTheirRows) {
    const std::string second = world.path() + "/second.ARK";
    fs::copy_file(catalog, second);
    const std::string db = out + ".db";
    // The second round opens the same database with a new export. Two catalogs of 9 members make
    // 18 rows in both rounds; if rows were added instead of replaced, the second round would find
    // 36.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CatalogExport run({.format = ExportFormat::Sqlite, .target = db});
        run.Add(catalog, platform::CodePage());
        run.Add(second, platform::CodePage());
        run.Finish();
        const std::vector<MemberRow> rows = FindInDatabase(db, MemberQuery{});
        EXPECT_EQ(rows.size(), 18u);
        // Counts by catalog path as well, since a total of 18 alone would not show that each
        // catalog kept its own 9 rows.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const MemberRow& r) { return r.catalogPath == second; }),
                  9);
    }
}

// PostgreSQL on a server of the test's own: the same rows as the CSV
// export, which the test above reads field by field.
TEST_F(CatalogExportTest, PostgresHoldsWhatTheCsvHolds) {
    // The server's folder lies where the server's user may reach it, not
    // in the test's own temporary folder.
    tmpDir.reset();
    PgTestServer server;
    // Set up again as soon as the server object exists, so that the exports below run with the
    // test's own temporary folder.
    tmpDir = std::make_unique<ScopedTmpDir>(tmp);
    REQUIRE_PG_SERVER(server);
    const std::string csv = out + ".csv";
    for (const ExportDestination& d : {ExportDestination{ExportFormat::Csv, csv},
                                       ExportDestination{ExportFormat::Postgres, server.Url()}}) {
        CatalogExport run(d);
        run.Add(catalog, platform::CodePage());
        run.Finish();
    }
    const Table fromCsv = FromCsv(ReadFile(csv));
    EXPECT_EQ(fromCsv.size(), 9u);
    // Compares whole tables, so every column of all nine members has to agree, not only those
    // listed in the first test.
    EXPECT_EQ(FromDatabase(server.Url()), fromCsv);
}

// A file export is written beside its target and renamed over it when
// whole: a failed one leaves the previous export as it was.
TEST_F(CatalogExportTest, AFailedExportKeepsThePreviousFileWhole) {
    const std::string dir = world.path() + "/exports";
    fs::create_directories(dir);
    for (const FileFormat& f : kFileFormats) {
        if (IsDatabaseFormat(f.format)) continue;
        SCOPED_TRACE(f.name);
        const std::string target = dir + "/out." + f.name;
        WriteFile(target, "the previous export\n");
        fs::permissions(target, fs::perms(0640));
        {
            CatalogExport run({.format = f.format, .target = target});
            run.Add(catalog, platform::CodePage());
            EXPECT_THROW(run.Add(world.path() + "/missing.ARK", platform::CodePage()),
                         platform::RuntimeError);
            // Destroyed without Finish, as a caller that gives up does.
        }
        EXPECT_EQ(ReadFile(target), "the previous export\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        {
            CatalogExport run({.format = f.format, .target = target});
            run.Add(catalog, platform::CodePage());
            run.Finish();
        }
        EXPECT_EQ(f.read(target).size(), 9u);
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        fs::remove(target);
    }
    EXPECT_THROW(CatalogExport({.format = ExportFormat::Csv, .target = world.path() + "/no/x.csv"}),
                 ExportError);
    // Nor is a FIFO replaced by a file.
    const std::string fifo = dir + "/fifo.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(CatalogExport({.format = ExportFormat::Csv, .target = fifo}), ExportError);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(ExportFormatNames, AreTheCommandLinesWords) {
    EXPECT_EQ(ExportFormatNamed("csv"), ExportFormat::Csv);
    EXPECT_EQ(ExportFormatNamed("jsonl"), ExportFormat::JsonLines);
    EXPECT_EQ(ExportFormatNamed("sqlite"), ExportFormat::Sqlite);
    EXPECT_EQ(ExportFormatNamed("postgres"), ExportFormat::Postgres);
    // Names match exactly: case counts, and an empty name does not fall back to a default format.
    EXPECT_EQ(ExportFormatNamed("CSV"), std::nullopt);
    EXPECT_EQ(ExportFormatNamed(""), std::nullopt);
}

}  // namespace
