/*
 * Runs searches against small databases that the SQLite sink has just written and compares the
 * names found, order included, with the expected lists. The fixture builds a fresh database from
 * SearchRows for each of its tests, and Names runs one query on it. Other tests cover early
 * stopping, refused queries and direct use of the name index through plain SQL.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/search/search_test_cases.h"
#include "arklist/export/sqlite/sqlite_export.h"

namespace {

using export_test::SearchCases;
using export_test::SearchRows;
using export_test::TempDir;

class SqliteSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto sink = MakeSqliteSink(db_);
        std::string open;
        // A change of catalogPath ends one catalog and begins the next, so the rows of a catalog
        // must lie together: a path that came back later would be exported again and replace its
        // earlier rows. The last catalog is ended after the loop, which needs at least one row.
        for (const MemberRow& r : SearchRows()) {
            if (r.catalogPath != open) {
                if (!open.empty()) sink->EndCatalog();
                sink->BeginCatalog(open = r.catalogPath);
            }
            sink->Add(r);
        }
        sink->EndCatalog();
        sink->Finish();
    }

    std::vector<std::string> Names(const MemberQuery& q) {
        std::vector<std::string> names;
        for (const MemberRow& r : FindInDatabase(db_, q)) names.push_back(r.name);
        return names;
    }

    // Must be declared before db_, whose initializer calls it.
    TempDir dir_;
    std::string db_ = dir_.File("search.db");
};

TEST_F(SqliteSearchTest, AnswersEveryQueryOfTheTable) {
    for (const auto& c : SearchCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(c.query), c.names);
    }
    // The pattern that looks like SQL was only ever a value.
    EXPECT_EQ(Names({}).size(), SearchRows().size());
}

// The search first narrows by trigrams and then matches each name, so a name that the index
// wrongly leaves out shows up here as missing.
TEST(SqliteMatchCases, TheSearchAnswersTheTableAsTheFindFilterDoes) {
    TempDir dir;
    const std::string db = dir.File("names.db");
    auto sink = MakeSqliteSink(db);
    sink->BeginCatalog("/cat/one.ARK");
    for (const MemberRow& r : export_test::MatchCaseRows()) sink->Add(r);
    sink->EndCatalog();
    sink->Finish();
    for (const match_cases::Case& c : match_cases::Cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (const MemberRow& r : FindInDatabase(db, export_test::MatchCaseQuery(c)))
            names.push_back(r.name);
        EXPECT_EQ(names, match_cases::NamesOf(c));
    }
}

TEST_F(SqliteSearchTest, ARegularExpressionInRe2Syntax) {
    EXPECT_EQ(Names({.pattern = "\\p{Cyrillic}", .kind = SearchKind::Regex}),
              std::vector<std::string>{"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt"});
}

TEST_F(SqliteSearchTest, StopsWhenTheCallbackSaysSo) {
    int calls = 0;
    // Returns true for rows 1 and 2 and false for row 3. The row that gets the refusal has already
    // been delivered, so the count is 3, not 2.
    SearchDatabase(db_, {}, [&](const MemberRow&) { return ++calls < 3; });
    EXPECT_EQ(calls, 3);
}

TEST_F(SqliteSearchTest, RefusesPatternsAndBoundsItCannotUse) {
    // The last bound has the shape of a date but names month 13, so checking the shape alone would
    // not refuse it.
    const MemberQuery bad[] = {
        {.pattern = "(", .kind = SearchKind::Regex},
        {.modifiedFrom = "June"},
        {.modifiedBefore = "2020-13-01"},
    };
    for (const MemberQuery& q : bad) {
        SCOPED_TRACE(q.pattern);
        try {
            FindInDatabase(db_, q);
            ADD_FAILURE() << "no error";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.kind(), ExportError::Kind::Query) << e.what();
        }
    }
}

// The trigram index answers substring queries on its own, for any tool.
TEST_F(SqliteSearchTest, TheTrigramIndexFindsSubstringsIgnoringCase) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db_.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto names = [&](const char* like) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h,
                                     "SELECT m.name FROM member_names f JOIN members m "
                                     "ON m.id = f.rowid WHERE f.name LIKE ?1 ORDER BY m.id",
                                     -1, &s, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        // SQLITE_STATIC makes SQLite use the caller's text without a copy; it outlives the
        // statement, which is finalized before the lambda returns.
        sqlite3_bind_text(s, 1, like, -1, SQLITE_STATIC);
        std::vector<std::string> out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(names("%README%"), (std::vector<std::string>{"DOCS/README.TXT", "readme.md"}));
    // In LIKE, "_" stands for any one character, here the underscore itself. Only "ain" is long
    // enough to be a trigram.
    EXPECT_EQ(names("%ain_te%"), std::vector<std::string>{"src/Main_Test.cpp"});
    EXPECT_EQ(names("%.cpp"), (std::vector<std::string>{"src/main.cpp", "src/Main_Test.cpp"}));
    sqlite3_close(h);
}

}  // namespace
