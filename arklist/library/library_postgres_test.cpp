/*
 * Runs the library's functions against a PostgreSQL test server, through the same calls an SQLite
 * library takes, as only the target differs. Value looks into the tables over a connection of its
 * own to see what was really stored. Where writers must overlap or the server must vanish under
 * one, arklist-cli runs as a child process and its exit code is the result.
 */
#include "arklist/library/library_postgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include "arklist/export/export_error.h"
#include "arklist/export/postgres/pg_test_server.h"
#include "arklist/library/library_members.h"
#include "arklist/library/library_test_support.h"

namespace {

using namespace library_test;

class LibraryPostgresTest : public LibraryTest {
  protected:
    // The target is set after the base class's setup, so that the helpers which use library work
    // on the server from then on.
    void SetUp() override {
        LibraryTest::SetUp();
        REQUIRE_PG_SERVER(server_);
        library = server_.Url();
    }
    // The first column of the first row of `sql`, or the error message.
    std::string Value(const char* sql) {
        // A new connection for each call sees only what others have committed. A command that
        // returns no rows, such as COMMENT, gives an empty string when it succeeds.
        PGconn* c = PQconnectdb(server_.Url().c_str());
        PGresult* r = PQexec(c, sql);
        std::string v = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
        return v;
    }
    // arklist-cli library --db URL add with `catalogs`, as a process of its own.
    pid_t StartAdd(const std::vector<std::string>& catalogs) {
        std::vector<std::string> words = {"arklist-cli", "library", "--db", library, "add"};
        words.insert(words.end(), catalogs.begin(), catalogs.end());
        const std::string cli = std::string(ARKLIST_BIN_DIR) + "/arklist-cli";
        // The words are built before the fork and argv only points into them; the null at its end
        // is what execv needs to find the end of the list. Exit code 127 tells the parent that the
        // program could not be started.
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(cli.c_str(), argv.data());
            ::_exit(127);
        }
        return child;
    }
    // A child ended by a signal gives -1, which no normal exit code can be.
    static int Wait(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    export_test::PgTestServer server_;
};

// Checks the rows of all three library tables, then that one removal empties them. Each fixture
// archive has 4 members and 4286 bytes, so three give 12 members and 12858 bytes.
TEST_F(LibraryPostgresTest, AnAddHoldsTheCatalogItsDiskAndItsArchivesStat) {
    PutArchives(3);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    Add(catalog);  // again: replaced, not doubled
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].catalog, catalog);
    EXPECT_EQ(entries[0].members, 12u);
    EXPECT_EQ(entries[0].bytes, 3u * 4286);
    ASSERT_EQ(entries[0].volumes.size(), 1u);
    EXPECT_EQ(entries[0].volumes[0].uuid, p.catalog.Volumes.volumes[0].uuid);
    EXPECT_EQ(entries[0].volumes[0].mountPoint, p.catalog.Volumes.volumes[0].mountPoint);
    // The only disk is index 0 in the catalog and so number 1 in the table; all three archives
    // must point at it with a real inode.
    EXPECT_EQ(Value("SELECT count(*) FROM archive_stats WHERE inode > 0 AND volume_no = 1"), "3");
    EXPECT_EQ(Value("SELECT count(*) FROM volumes"), "1");
    EXPECT_TRUE(RemoveFromLibrary(library, catalog));
    EXPECT_EQ(Value("SELECT count(*) FROM archive_stats"), "0");
    EXPECT_EQ(Value("SELECT count(*) FROM library_catalogs"), "0");
}

// Two machines add their catalogs to one shared library at the same time,
// some of them the same catalog: every catalog is there once, whole.
TEST_F(LibraryPostgresTest, TwoWritersAtOnceLoseNoCatalog) {
    // No add comes before the two processes, so they also compete to make the tables.
    PutArchives(2);
    std::vector<std::string> first, second;
    for (int i = 0; i < 6; ++i) first.push_back(SearchAndSave("one" + std::to_string(i) + ".ARK"));
    for (int i = 0; i < 6; ++i) second.push_back(SearchAndSave("two" + std::to_string(i) + ".ARK"));
    // The shared name goes into both lists ahead of the file itself, which is saved before either
    // process starts.
    first.push_back(world.path() + "/both.ARK");
    second.push_back(first.back());
    SearchAndSave("both.ARK");
    // Both are started before either is waited for, or they would run one after the other.
    const pid_t a = StartAdd(first), b = StartAdd(second);
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    // Six catalogs from each side and the shared one make 13. Each has 2 archives of 4 members, so
    // the members table must hold 13 * 8 = 104 rows; a doubled both.ARK would give 112.
    ASSERT_EQ(entries.size(), 13u);
    for (const LibraryEntry& e : entries) {
        SCOPED_TRACE(e.catalog);
        EXPECT_EQ(e.members, 8u);
        EXPECT_EQ(e.archives, 2u);
        EXPECT_EQ(e.file, CatalogFileState::Present);
    }
    EXPECT_EQ(Value("SELECT count(*) FROM library_catalogs"), "13");
    EXPECT_EQ(Value("SELECT count(*) FROM members"), "104");
}

// The server goes away while an add waits to put its catalog in place (held
// there by the lock that two writers of one catalog take turns with): the
// add fails with a message, and the library keeps the entry it had.
TEST_F(LibraryPostgresTest, AServerThatGoesAwayMidAddLeavesTheOldEntry) {
    PutArchives(1);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    // The catalog file now holds more members than the entry in the library, so the 4 members
    // counted at the end can only be those of the old entry.
    PutArchives(5, "b");
    SearchAndSave("disk.ARK");
    PGconn* holder = PQconnectdb(server_.Url().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    const char* values[] = {catalog.c_str()};
    PQclear(PQexec(holder, "BEGIN"));
    // The key is made from the catalog's path, unlike the fixed one for making the tables, so the
    // add gets past its preparation and stops at this catalog. The lock lasts as long as the
    // holder's open transaction.
    PGresult* locked =
        PQexecParams(holder, "SELECT pg_advisory_xact_lock(hashtextextended($1, 7201305))", 1,
                     nullptr, values, nullptr, nullptr, 0);
    ASSERT_EQ(PQresultStatus(locked), PGRES_TUPLES_OK);
    PQclear(locked);
    const std::string err = world.path() + "/add.err";
    const pid_t add = ::fork();
    if (add == 0) {
        // The child's messages go to a file, where the parent can read them once the child has
        // ended.
        std::freopen(err.c_str(), "w", stderr);
        const std::string cli = std::string(ARKLIST_BIN_DIR) + "/arklist-cli";
        ::execl(cli.c_str(), cli.c_str(), "library", "--db", library.c_str(), "add",
                catalog.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the add waits for the lock; bounded, as the add waits for ever.
    bool waiting = false;
    // Looks up to 500 times with 10 ms between, about 5 seconds. The holder has its lock and does
    // not count as waiting, so exactly one waiter means the add has arrived.
    for (int i = 0; i < 500 && !waiting; ++i) {
        waiting =
            Value("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'advisory'") == "1";
        if (!waiting) ::usleep(10000);
    }
    // A failed EXPECT lets the test go on, so the server is still stopped and the child still
    // waited for.
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(server_.Stop());
    PQfinish(holder);
    EXPECT_EQ(Wait(add), 1);
    const std::string said = ReadFile(err);
    EXPECT_EQ(said.rfind("arklist-cli: the library: ", 0), 0u) << said;
    // The same data must come back after the stop: the entry is read from what the server had
    // committed.
    ASSERT_TRUE(server_.StartAgain());
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].members, 4u);
    EXPECT_EQ(Value("SELECT count(*) FROM members"), "4");
}

TEST_F(LibraryPostgresTest, ALibraryOfANewerSchemaIsRefused) {
    PutArchives(1);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    // Only the number changes and the known text stays, so the refusal must speak of a newer
    // version and not of a table of another kind.
    Value("COMMENT ON TABLE library_catalogs IS 'Arklist library, schema 2'");
    // One call writes and one reads, as the two reach the version check by different functions.
    for (const auto& f :
         std::vector<std::function<void()>>{[&] { Add(catalog); }, [&] { ListLibrary(library); }}) {
        try {
            f();
            ADD_FAILURE() << "not refused";
        } catch (const ExportError& e) {
            EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Value("SELECT count(*) FROM library_catalogs"), "1");
}

TEST_F(LibraryPostgresTest, TheArchivesStatComeBackForARescan) { ExpectStatsComeBack(); }

}  // namespace

namespace {

// Find in Library reads a shared library as it reads a file of its own.
TEST_F(LibraryPostgresTest, ItsMembersReadAsThoseOfAnSqliteLibrary) {
    // The first catalog has 2 archives and the second those and one more, so the table holds 5
    // archives of 4 members each.
    PutArchives(2);
    const std::string first = SearchAndSave("FIRST.ARK");
    Put("more/b.zip", FixtureBytes("sevenzip.zip"));
    const std::string second = SearchAndSave("SECOND.ARK");
    const std::string file = world.path() + "/library.sqlite";
    for (const std::string& catalog : {first, second}) {
        Add(catalog);
        AddToLibrary(file, catalog, &p.catalog.Volumes, p.settings.CodePage);
    }
    // Both reads get no mounted disks, so what is compared does not depend on the machine's
    // mounts.
    const LibraryMembers shared = ReadLibraryMembers(library, {});
    const LibraryMembers own = ReadLibraryMembers(file, {});
    ASSERT_EQ(shared.table.Size(), 5u * 4);
    ASSERT_EQ(own.table.Size(), shared.table.Size());
    // Comparing by index also proves that both databases give catalogs and members in the same
    // order.
    for (uint32_t m = 0; m < own.table.Size(); ++m) {
        EXPECT_EQ(shared.table.Name(m), own.table.Name(m));
        EXPECT_EQ(shared.table.ArchivePath(shared.table.ArchiveOf(m)),
                  own.table.ArchivePath(own.table.ArchiveOf(m)));
        EXPECT_EQ(shared.table.CatalogPosOf(m), own.table.CatalogPosOf(m));
        EXPECT_EQ(shared.table.CrcOf(m), own.table.CrcOf(m));
        EXPECT_EQ(shared.CatalogOf(m).catalog, own.CatalogOf(m).catalog);
        EXPECT_EQ(shared.Online(m), own.Online(m));
    }
}

}  // namespace
