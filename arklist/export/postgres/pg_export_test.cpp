/*
 * Runs the PostgreSQL export and search against a real server: rows go in through MakePostgresSink
 * and come back through FindInDatabase, while Value looks at the tables beneath both over a plain
 * libpq connection. GoogleTest builds a new fixture for each test, so each has a server of its own
 * with an empty database. A test that needs the schema must therefore export, or at least make a
 * sink, before it searches.
 */
#include "arklist/export/postgres/pg_export.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "arklist/export/export_error.h"
#include "arklist/export/postgres/pg_test_server.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/search/search_test_cases.h"

namespace {

using export_test::Cleaned;
using export_test::PgTestServer;
using export_test::SampleRow;
using export_test::SearchCases;
using export_test::SearchRows;
using export_test::TrickyRows;

class PgExportTest : public ::testing::Test {
  protected:
    // The macro returns from SetUp when the server is not running, and GoogleTest then leaves out
    // the test's body.
    void SetUp() override { REQUIRE_PG_SERVER(server_); }

    // Exports `rows`, each catalog's rows in one BeginCatalog/EndCatalog.
    void Export(const std::vector<MemberRow>& rows) {
        // Each call has its own sink, so a second Export in a test acts like a later run on the
        // same database.
        auto sink = MakePostgresSink(server_.Url());
        std::string open;
        bool any = false;
        for (const MemberRow& r : rows) {
            // Rows of one catalog must be adjacent: paths a, b, a would begin a twice, and the
            // second time removes the rows of the first. `any` makes the first row begin a catalog
            // even when its path is empty, as `open` is at the start.
            if (!any || r.catalogPath != open) {
                if (any) sink->EndCatalog();
                sink->BeginCatalog(open = r.catalogPath);
                any = true;
            }
            sink->Add(r);
        }
        if (any) sink->EndCatalog();
        sink->Finish();
    }

    // The first column of what SQL run straight on the server gives, its
    // rows one per line (the error message where it fails).
    std::string Value(const char* sql) {
        // A connection of its own for each call sees committed data only, and a SET in one call
        // does not reach the next.
        PGconn* c = PQconnectdb(server_.Url().c_str());
        PGresult* r = PQexec(c, sql);
        // Empty for a statement that succeeded, so the rows can be appended to it; a failed one
        // has no rows.
        std::string v = PQresultErrorMessage(r);
        for (int i = 0; i < PQntuples(r); ++i)
            v += (i ? "\n" : "") + std::string(PQgetvalue(r, i, 0));
        PQclear(r);
        PQfinish(c);
        return v;
    }

    std::vector<std::string> Names(const MemberQuery& q) {
        std::vector<std::string> names;
        for (const MemberRow& r : FindInDatabase(server_.Url(), q)) names.push_back(r.name);
        return names;
    }

    PgTestServer server_;
};

TEST_F(PgExportTest, EveryTrickyRowComesBackAsItWasExported) {
    std::vector<MemberRow> rows;
    for (const auto& c : TrickyRows()) rows.push_back(c.row);
    Export(rows);
    // Catalog by catalog in path order, each in its own order.
    std::stable_sort(rows.begin(), rows.end(), [](const MemberRow& a, const MemberRow& b) {
        // Compares bytes, as the search's COLLATE "C" order does; a locale's order could differ.
        return a.catalogPath < b.catalogPath;
    });
    const std::vector<MemberRow> back = FindInDatabase(server_.Url(), {});
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(back[i], Cleaned(rows[i]));
    }
    // The largest uint64_t, which a signed 64-bit column could not hold.
    EXPECT_EQ(Value("SELECT max(size)::text FROM members"), "18446744073709551615");
}

TEST_F(PgExportTest, ReplacesTheRowsOfACatalogExportedAgainAndKeepsTheOthers) {
    Export({SampleRow("a-old.txt", "/cat/a.ARK"), SampleRow("a-old2.txt", "/cat/a.ARK"),
            SampleRow("b.txt", "/cat/b.ARK")});
    Export({SampleRow("a-new.txt", "/cat/a.ARK")});
    EXPECT_EQ(Names({}), (std::vector<std::string>{"a-new.txt", "b.txt"}));
    EXPECT_EQ(Value("SELECT count(*) FROM catalogs"), "2");
    EXPECT_EQ(Value("SELECT members FROM catalogs WHERE path = '/cat/a.ARK'"), "1");
    // One archive for each catalog; a leftover from the first export of a.ARK would make it three.
    EXPECT_EQ(Value("SELECT count(*) FROM archives"), "2");
}

TEST_F(PgExportTest, DeletingACatalogsRowRemovesItsMembersAndArchives) {
    Export({SampleRow("a.txt", "/cat/a.ARK"), SampleRow("b.txt", "/cat/b.ARK")});
    // Only the catalogs row is deleted here; its members and archives have to go by the schema's
    // own rules.
    Value("DELETE FROM catalogs WHERE path = '/cat/a.ARK'");
    EXPECT_EQ(Names({}), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(Value("SELECT count(*) FROM archives"), "1");
}

TEST_F(PgExportTest, ACatalogNeverEndedLeavesTheDatabaseAsItWas) {
    Export({SampleRow("kept.txt")});
    {
        auto sink = MakePostgresSink(server_.Url());
        sink->BeginCatalog("/cat/one.ARK");
        for (int i = 0; i < 5000; ++i) sink->Add(SampleRow("half-done.txt"));
    }  // destroyed in the middle of its COPY
    EXPECT_EQ(Names({}), std::vector<std::string>{"kept.txt"});
    // No table of the abandoned export is left: members, the kept catalog's
    // partition and its four slices.
    EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE tablename LIKE 'members%'"), "6");
    // The next export goes through as usual.
    Export({SampleRow("next.txt")});
    // kept.txt is gone because SampleRow gives both rows the same catalog path when none is named,
    // so this export replaces it.
    EXPECT_EQ(Names({}), std::vector<std::string>{"next.txt"});
}

TEST_F(PgExportTest, OfTwoExportsOfOneCatalogAtOnceTheLaterToFinishWins) {
    auto first = MakePostgresSink(server_.Url());
    auto second = MakePostgresSink(server_.Url());
    first->BeginCatalog("/cat/one.ARK");
    first->Add(SampleRow("from-first.txt"));
    // Both sinks run in this one thread, so if BeginCatalog or Add waited for the other's open
    // transaction, the test would hang here.
    second->BeginCatalog("/cat/one.ARK");
    second->Add(SampleRow("from-second.txt"));
    second->EndCatalog();
    EXPECT_EQ(Names({}), std::vector<std::string>{"from-second.txt"});
    // Began earlier but commits later, so it must replace rows that were not there when it
    // started.
    first->EndCatalog();
    EXPECT_EQ(Names({}), std::vector<std::string>{"from-first.txt"});
    EXPECT_EQ(Value("SELECT count(*) FROM catalogs"), "1");
    EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE tablename LIKE 'members%'"), "6");
}

TEST_F(PgExportTest, AnswersEveryQueryOfTheSearchTable) {
    Export(SearchRows());
    for (const auto& c : SearchCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(c.query), c.names);
    }
    // Shows that no row was lost on export, so a wrong answer above comes from the search.
    EXPECT_EQ(Value("SELECT count(*) FROM members"), std::to_string(SearchRows().size()));
    // A regular expression in PostgreSQL's own syntax.
    EXPECT_EQ(Names({.pattern = "^src/[[:alpha:]]+\\.cpp$", .kind = SearchKind::Regex}),
              std::vector<std::string>{"src/main.cpp"});
}

TEST_F(PgExportTest, AnswersTheTableOfNamePatternsAsTheFindFilterDoes) {
    Export(export_test::MatchCaseRows());
    for (const match_cases::Case& c : match_cases::Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(export_test::MatchCaseQuery(c)), match_cases::NamesOf(c));
    }
}

TEST_F(PgExportTest, NamesHaveATrigramIndexThatSubstringSearchesUse) {
    bool trigram = false;
    // No catalog is needed: making the sink prepares the schema and sets the flag.
    MakePostgresSink(server_.Url(), &trigram)->Finish();
    EXPECT_TRUE(trigram);
    EXPECT_EQ(Value("SELECT indexdef LIKE '%gin_trgm_ops%' FROM pg_indexes "
                    "WHERE indexname = 'members_by_name'"),
              "t");
    // The pattern \_ stands for a literal underscore, so members itself is not counted below. Four
    // slices for each of two catalogs make 8.
    Export(SearchRows());
    // Every table that holds members has its part of the index, and a
    // substring search goes through it.
    EXPECT_EQ(Value("SELECT count(*) FROM pg_indexes WHERE tablename LIKE 'members\\_%\\_%' "
                    "AND indexdef LIKE '%(name gin_trgm_ops)%'"),
              "8");
    // The same for the names in NFC, which the search compares.
    EXPECT_EQ(Value("SELECT count(*) FROM pg_indexes WHERE tablename LIKE 'members\\_%\\_%' "
                    "AND indexdef ILIKE '%normalize(name%gin_trgm_ops%'"),
              "8");
    // A substring's cases spelled out (CaseExactRegex) keep the index.
    for (const char* where : {"name ILIKE '%readme%'", "normalize(name, NFC) ILIKE '%readme%'",
                              "normalize(name, NFC) ~ '[Rr][Ee][Aa][Dd][Mm][Ee]'"}) {
        SCOPED_TRACE(where);
        // PQexec runs both statements on one connection and returns the last result, the plan.
        // With enable_seqscan off the planner takes a sequential scan only where no index can
        // serve, so the small size of the tables does not decide the outcome.
        const std::string plan = Value(
            (std::string("SET enable_seqscan = off; EXPLAIN SELECT * FROM members WHERE ") + where)
                .c_str());
        EXPECT_NE(plan.find("Bitmap Index Scan"), std::string::npos) << plan;
        // One slice without a usable index would show up here, even when the others pass the check
        // above.
        EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << plan;
    }
}

TEST_F(PgExportTest, ABadRegularExpressionIsAQueryError) {
    // Without the export's tables the search would raise Database before it came to the pattern.
    Export({SampleRow("x.txt")});
    try {
        Names({.pattern = "a(b", .kind = SearchKind::Regex});
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.kind(), ExportError::Kind::Query) << e.what();
    }
}

TEST_F(PgExportTest, ADatabaseWithoutTheTablesIsNoExport) {
    try {
        Names({});
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.kind(), ExportError::Kind::Database);
        EXPECT_NE(std::string(e.what()).find("no export tables"), std::string::npos) << e.what();
    }
    // A catalogs table that is not the export's: the sink must refuse it, not build on it.
    Value("CREATE TABLE catalogs (x int)");
    EXPECT_THROW(MakePostgresSink(server_.Url()), ExportError);
}

TEST_F(PgExportTest, AConnectionFailureNeverShowsThePassword) {
    // The password stands in both places a URL can carry it, the user part and a parameter. The
    // socket folder does not exist, so connecting fails without any network.
    const std::string url =
        "postgresql://ark:Sup3rSecret@/postgres?host=" + std::string("/nonexistent-socket-dir") +
        "&password=An0therSecret";
    for (const auto& attempt : {std::function<void()>([&] { MakePostgresSink(url); }),
                                std::function<void()>([&] { FindInDatabase(url, {}); })}) {
        try {
            attempt();
            // Unlike FAIL, this does not leave the test, so the second attempt still runs.
            ADD_FAILURE() << "connected";
        } catch (const ExportError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.kind(), ExportError::Kind::Connection);
            EXPECT_EQ(message.find("Sup3rSecret"), std::string::npos) << message;
            EXPECT_EQ(message.find("An0therSecret"), std::string::npos) << message;
            EXPECT_NE(message.find("postgresql://ark:****@"), std::string::npos) << message;
        }
    }
}

}  // namespace
