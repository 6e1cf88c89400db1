/*
 * Exports sample rows to an SQLite file in a temporary directory and checks the result from two
 * sides. Export drives the sink in order: BeginCatalog, Add for each row, EndCatalog, and Finish
 * once after the last catalog. FindInDatabase then reads the rows back through the library, while
 * Scalar and the raw sqlite3 calls look at the tables, the computed columns and the name index
 * without it. A mistake that writing and reading share would cancel out in the first check but
 * show in the second.
 */
#include "arklist/export/sqlite/sqlite_export.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "arklist/export/export_error.h"
#include "arklist/export/export_test_support.h"
#include "arklist/export/search/database_search.h"
#include "arklist/text/dos_stamp.h"

namespace {

using export_test::Cleaned;
using export_test::SampleRow;
using export_test::TempDir;
using export_test::TrickyRows;

constexpr const char* kCatalog = "/cat/one.ARK";

// Exports `rows` as one catalog each of the paths in `catalogs`.
void Export(const std::string& db, const std::vector<MemberRow>& rows,
            std::initializer_list<const char*> catalogs = {kCatalog}) {
    auto sink = MakeSqliteSink(db);
    for (const char* catalog : catalogs) {
        sink->BeginCatalog(catalog);
        for (MemberRow r : rows) {
            r.catalogPath = catalog;
            sink->Add(r);
        }
        sink->EndCatalog();
    }
    sink->Finish();
}

std::vector<MemberRow> TrickyRowsOfOneCatalog() {
    std::vector<MemberRow> rows;
    for (const auto& c : TrickyRows()) {
        MemberRow r = c.row;
        r.catalogPath = kCatalog;
        rows.push_back(std::move(r));
    }
    return rows;
}

// One number from SQL run straight on the file, outside the library.
int64_t Scalar(const std::string& db, const char* sql) {
    sqlite3* h = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    // Kept when the query yields no row. No test here expects it, so a missing row cannot pass for
    // a count of 0.
    int64_t v = -999;
    if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return v;
}

std::vector<std::string> NamesFound(const std::string& db, const MemberQuery& q) {
    std::vector<std::string> names;
    for (const MemberRow& r : FindInDatabase(db, q)) names.push_back(r.name);
    return names;
}

TEST(SqliteExport, EveryTrickyRowComesBackAsItWasExported) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    const std::vector<MemberRow> rows = TrickyRowsOfOneCatalog();
    Export(db, rows);
    // An empty query returns all rows, ordered by catalog path and then id. With a single catalog
    // that is the order of adding, so back[i] belongs to rows[i].
    const std::vector<MemberRow> back = FindInDatabase(db, {});
    ASSERT_EQ(back.size(), rows.size());
    const auto cases = TrickyRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(back[i], Cleaned(rows[i]));
    }
}

// The file computes modified itself: it must say what IsoDateTime says.
TEST(SqliteExport, TheComputedStampAgreesWithIsoDateTime) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    std::vector<MemberRow> rows;
    // A date holds the year less 1980 from bit 9 up, the month from bit 5 and the day below.
    // 0x505D is 2020-02-29, a leap day, while 0x2A5D and 0xF05D would be 29 February of 2001 and
    // 2100, which do not exist. 0x009E and 0x009F are days 30 and 31 of April, 0x01A0 has month
    // 13, and 0xFF9F is 2107-12-31.
    for (unsigned date : {0x0000u, 0x0021u, 0x1E21u, 0x1E3Fu, 0x289Du, 0x2A5Du, 0x505Du, 0xF39Fu,
                          0xFF9Fu, 0x0181u, 0x01A0u, 0x009Eu, 0x009Fu, 0xF05Du, 0xF25Du})
        for (unsigned time : {0x0000u, 0xBF7Du, 0xBF7Eu, 0xC000u, 0x0780u, 0x001Eu, 0xFFFFu}) {
            // Of the times, 0x0000 and 0xBF7D (23:59:58) are valid. 0xBF7E has 30 in its
            // two-second field, which would be second 60; 0xC000 is hour 24 and 0x0780 is minute
            // 60.
            rows.push_back(SampleRow("s"));
            rows.back().dosDate = static_cast<uint16_t>(date);
            rows.back().dosTime = static_cast<uint16_t>(time);
        }
    Export(db, rows);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT dos_date, dos_time, modified FROM members ORDER BY id",
                                 -1, &s, nullptr),
              SQLITE_OK);
    size_t n = 0, valid = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto date = static_cast<uint16_t>(sqlite3_column_int(s, 0));
        const auto time = static_cast<uint16_t>(sqlite3_column_int(s, 1));
        // modified is NULL where the stamp is no real date or time. The pointer is then null and
        // is compared as the empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        SCOPED_TRACE(std::to_string(date) + " " + std::to_string(time));
        EXPECT_EQ(text ? std::string(text) : std::string(), IsoDateTime(date, time));
        valid += text != nullptr;
        ++n;
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    EXPECT_EQ(n, rows.size());
    // Nine of the fifteen dates and two of the seven times are valid, which makes 18 such stamps.
    EXPECT_GT(valid, 10u);  // the table holds valid stamps too
}

TEST(SqliteExport, KeepsSeveralCatalogsAndReplacesOneExportedAgain) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    Export(db, {SampleRow("old-one.txt"), SampleRow("shared.txt")}, {"/cat/a.ARK", "/cat/b.ARK"});
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM members"), 4);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM catalogs"), 2);

    // Only a.ARK is exported again: its two rows give way to one and the two of b.ARK stay, which
    // leaves three.
    Export(db, {SampleRow("new-one.txt")}, {"/cat/a.ARK"});
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM catalogs"), 2);
    EXPECT_EQ(Scalar(db, "SELECT members FROM catalogs WHERE path = '/cat/a.ARK'"), 1);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM archives"), 2);
    const std::vector<MemberRow> all = FindInDatabase(db, {});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].catalogPath, "/cat/a.ARK");
    EXPECT_EQ(all[0].name, "new-one.txt");
    EXPECT_EQ(all[1].name, "old-one.txt");
    EXPECT_EQ(all[1].catalogPath, "/cat/b.ARK");

    // The name index forgot the replaced rows and knows the new one.
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM member_names WHERE member_names MATCH 'old'"), 1);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM member_names WHERE member_names MATCH 'new'"), 1);
    EXPECT_EQ(NamesFound(db, {.pattern = "old-one"}), std::vector<std::string>{"old-one.txt"});
}

TEST(SqliteExport, TheNameIndexAgreesWithTheTable) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    Export(db, TrickyRowsOfOneCatalog(), {"/cat/a.ARK", "/cat/b.ARK"});
    Export(db, {SampleRow("again.txt")}, {"/cat/a.ARK"});
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* error = nullptr;
    // The check is phrased as an INSERT, so the connection must be able to write. The rank of 1
    // makes FTS5 compare the index with the members table as well; otherwise an external-content
    // index is checked only against itself.
    const int rc =
        sqlite3_exec(h, "INSERT INTO member_names(member_names, rank) VALUES('integrity-check', 1)",
                     nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

TEST(SqliteExport, DeletingACatalogsRowRemovesItsMembersArchivesAndNames) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    Export(db, {SampleRow("gone.txt")}, {"/cat/a.ARK"});
    Export(db, {SampleRow("stays.txt")}, {"/cat/b.ARK"});
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);  // foreign keys off, as in any tool
    // With foreign keys off, ON DELETE CASCADE does nothing, so the catalog_removed trigger has to
    // do the work.
    ASSERT_EQ(sqlite3_exec(h, "DELETE FROM catalogs WHERE path = '/cat/a.ARK'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    EXPECT_EQ(NamesFound(db, {}), std::vector<std::string>{"stays.txt"});
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM archives"), 1);
    // The index holds three-letter tokens without positions, so a single trigram can be matched.
    // The whole word would be a phrase of two tokens, which such an index refuses.
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM member_names WHERE member_names MATCH 'gon'"), 0);
}

TEST(SqliteExport, ACatalogNeverEndedLeavesTheDatabaseAsItWas) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    Export(db, {SampleRow("kept.txt")});
    {
        auto sink = MakeSqliteSink(db);
        // This is the path of the export above, so finishing this one would have replaced
        // kept.txt.
        sink->BeginCatalog(kCatalog);
        sink->Add(SampleRow("half-done.txt"));
    }  // destroyed without EndCatalog: a read that failed half-way
    EXPECT_EQ(NamesFound(db, {}), std::vector<std::string>{"kept.txt"});
}

TEST(SqliteExport, AnEmptyCatalogIsListedWithoutMembers) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    Export(db, {SampleRow("x.txt")});
    // Begins and ends the catalog with no Add between, which removes the earlier member and its
    // archive but keeps a row for the catalog.
    Export(db, {});
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM catalogs"), 1);
    EXPECT_EQ(Scalar(db, "SELECT members FROM catalogs"), 0);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM members"), 0);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM archives"), 0);
}

TEST(SqliteExport, ArchivesAreNumberedInOrderOfFirstAppearance) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    std::vector<MemberRow> rows;
    // The archives alternate, so comparing with the previous row alone would not be enough to
    // number them. B gets 1, A gets 2 and C gets 3; the later B and A reuse theirs, which gives
    // archive 2 two members.
    for (const char* archive : {"/z/B.ZIP", "/z/A.ZIP", "/z/B.ZIP", "/z/C.ZIP", "/z/A.ZIP"}) {
        rows.push_back(SampleRow(std::string(archive) + ".member", kCatalog));
        rows.back().archivePath = archive;
    }
    rows[3].archiveComment = "third archive";
    Export(db, rows);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM archives"), 3);
    EXPECT_EQ(Scalar(db, "SELECT archive_no FROM archives WHERE path = '/z/C.ZIP'"), 3);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM members WHERE archive_no = 2"), 2);
    const std::vector<MemberRow> back = FindInDatabase(db, {});
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(back[i], rows[i]) << i;
}

TEST(SqliteExport, SizesPast2e63AreStoredAsTheirSignedReadingAndShownUnsigned) {
    TempDir dir;
    const std::string db = dir.File("a.db");
    MemberRow r = SampleRow("huge");
    r.size = UINT64_MAX;
    Export(db, {r});
    EXPECT_EQ(Scalar(db, "SELECT size FROM members"), -1);
    EXPECT_EQ(Scalar(db, "SELECT printf('%u', size) = '18446744073709551615' FROM members"), 1);
    // The view adds 2^64 to a negative size as a floating-point number, so it shows a rounded
    // value, and the test compares it with a bound instead of the exact size.
    EXPECT_EQ(Scalar(db, "SELECT size > 1.8e19 FROM member_list"), 1);
    EXPECT_EQ(FindInDatabase(db, {})[0].size, UINT64_MAX);
}

TEST(SqliteExport, ItsOwnTablesAreRequired) {
    TempDir dir;
    const std::string other = dir.File("other.db");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE members (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    const auto kindOf = [](auto&& f) {
        try {
            f();
        } catch (const ExportError& e) {
            return e.kind();
        }
        return ExportError::Kind::Output;  // stands for "no error" here
    };
    // The file has a table named members but user_version 0, so the schema is neither created nor
    // accepted. The sink must raise this when it is made, before a catalog begins.
    EXPECT_EQ(kindOf([&] { MakeSqliteSink(other); }), ExportError::Kind::Database);
    EXPECT_EQ(kindOf([&] { FindInDatabase(other, {}); }), ExportError::Kind::Database);
    EXPECT_EQ(kindOf([&] { FindInDatabase(dir.File("missing.db"), {}); }),
              ExportError::Kind::Connection);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db"))) << "a search creates nothing";
}

}  // namespace
