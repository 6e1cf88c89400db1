// arklist-cli find and dups --content run as a program: on a catalog a
// search wrote of archives made here, on a search of their folder, and on
// an export database.
#include "arklist/cli/find_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "arklist/cli/cli.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/export/member_row.h"
#include "arklist/export/postgres/pg_export.h"
#include "arklist/export/postgres/pg_test_server.h"
#include "arklist/export/sqlite/sqlite_export.h"

namespace {

namespace fs = std::filesystem;
using testkit::ZipMember;

// A DOS date keeps the years since 1980 from bit 9 up, the month from bit 5 and the day in the low
// five bits, so 32, 3 and 4 give 2012-03-04.
constexpr uint16_t D2012 = (32 << 9) | (3 << 5) | 4;  // 2012-03-04
// The tab in a stored name shows as U+2409, as in the list and the pane.
const std::string kTab = "tab\xE2\x90\x89here.txt";
constexpr uint16_t T1030 = (10 << 11) | (30 << 5);  // 10:30:00

// A member with its real CRC-32 (the kit's builder computes none).
// Dated 01-01-1995 12:00:00 unless `date` says 2012-03-04, then at 10:30.
ZipMember Real(const std::string& name, const std::string& data, uint16_t date = 0x1E21,
               uint16_t flags = 0) {
    // The default 0x1E21 unpacks to 15, 1 and 1, hence 1995-01-01, and 0x6000 is 12 << 11, noon.
    // Only a date equal to D2012 gets 10:30; another date passed here is stamped noon as well.
    return {.name = name,
            .data = data,
            .date = date,
            .time = date == D2012 ? T1030 : uint16_t{0x6000},
            .flags = flags,
            .crc32 = testkit::Crc32(data)};
}

struct CliRun {
    int status;
    std::string out, err;
};

class FindCliTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a pointer to a string literal.
        char pattern[] = "/tmp/arklist-find-cli-XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "zips");
        // The sizes 1280, 5, 1 and 0 sit at or near the limits that the size cases try, and docs/
        // is a folder entry that find lists like a file.
        Write(dir_ / "zips" / "A.ZIP",
              testkit::ZipBuilder({Real("docs/README.TXT", std::string(1280, 'r')),
                                   Real("docs/notes.md", "notes", D2012),
                                   Real("tab\there.txt", "t"), Real("docs/", "")})
                  .Build());
        // readme.txt holds the same 1280 bytes as README.TXT in A.ZIP, which gives the dups test a
        // pair across two archives. The last argument of secret.txt sets bit 0 of the flags, the
        // encrypted mark.
        Write(dir_ / "zips" / "B.ZIP",
              testkit::ZipBuilder({Real("copy/readme.txt", std::string(1280, 'r'), D2012),
                                   Real("big.bin", std::string(5000, 'b')),
                                   Real("secret.txt", "s", 0x1E21, 1)})
                  .Build());
        const CliRun search = Cli("search --sort 0 --start " + Zips() + " -o " + Catalog());
        ASSERT_EQ(search.status, 0) << search.err;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Zips() const { return (dir_ / "zips").string(); }
    std::string Catalog() const { return (dir_ / "cat.ARK").string(); }

    // arklist-cli with `args` (a shell's words), TMPDIR in the test's folder,
    // run through `wrapper` when one is given.
    CliRun Cli(const std::string& args, const std::string& wrapper = "") {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = "TMPDIR=" + (dir_ / "tmp").string() + " " + wrapper +
                                    std::string(ARKLIST_BIN_DIR) + "/arklist-cli " + args + " >" +
                                    out.string() + " 2>" + err.string() + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The first field (the full name) of each line.
    static std::vector<std::string> Names(const std::string& out) {
        std::vector<std::string> names;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            names.push_back(line.substr(0, line.find('\t')));
        return names;
    }

    void ExpectTheDatabaseSearched(const std::string& target);

    // Where find can look for the catalog's members: the catalog, a search
    // of its archives, and its exports to SQLite and, where `server` runs,
    // to PostgreSQL.
    std::vector<std::string> EverySource(const export_test::PgTestServer& server) {
        std::vector<std::string> sources = {Catalog(), "--start " + Zips()};
        const std::string db = (dir_ / "cat.db").string();
        EXPECT_EQ(Cli("export --format sqlite -o " + db + " " + Catalog()).status, 0);
        sources.push_back("--db " + db);
        if (server.running()) {
            EXPECT_EQ(
                Cli("export --format postgres --db '" + server.Url() + "' " + Catalog()).status, 0);
            sources.push_back("--db '" + server.Url() + "'");
        } else {
            std::printf("skipped: PostgreSQL: %s\n", server.reason().c_str());
        }
        return sources;
    }
    void ExpectAccentsMatchedInEitherForm(const std::string& target);

    fs::path dir_;
};

TEST_F(FindCliTest, PrintsFullNameArchiveSizeIsoDateAndCrcAsTsv) {
    const CliRun r = Cli("find readme " + Catalog());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", testkit::Crc32(std::string(1280, 'r')));
    EXPECT_EQ(r.out, std::string("docs/README.TXT\t") + Zips() +
                         "/A.ZIP\t1280\t1995-01-01T12:00:00\t" + crc + "\ncopy/readme.txt\t" +
                         Zips() + "/B.ZIP\t1280\t2012-03-04T10:30:00\t" + crc + "\n");
}

TEST_F(FindCliTest, PatternKindsRangesAndOptionsSelectTheMembers) {
    // A size of 1280 passes --min-size 1280 but not 1281, and the 5 bytes of notes.md pass
    // --max-size 5, so both limits are inclusive. A stamp of 10:30:00 passes --after 2012-03-04,
    // which means midnight, but fails --after with 10:30:01 and also --before with 10:30, which
    // leaves out its own moment. --glob txt finds nothing because a wildcard pattern must cover
    // the whole name.
    const struct {
        const char* args;
        std::vector<std::string> names;
    } cases[] = {
        {"README", {"docs/README.TXT", "copy/readme.txt"}},
        {"''",
         {"docs/README.TXT", "docs/notes.md", kTab, "docs/", "copy/readme.txt", "big.bin",
          "secret.txt"}},
        {"--glob '*.txt'", {"docs/README.TXT", kTab, "copy/readme.txt", "secret.txt"}},
        {"--glob 'docs/*'", {"docs/README.TXT", "docs/notes.md", "docs/"}},
        {"--glob '?ig.bin'", {"big.bin"}},
        {"--glob '[bs]*'", {"big.bin", "secret.txt"}},
        {"--glob txt", {}},
        {"--regex '^docs/.+\\.md$'", {"docs/notes.md"}},
        {"--regex 'E\\.(TXT|md)$'", {"docs/README.TXT", kTab, "copy/readme.txt"}},
        {"--regex '^[a-z]+/[a-z]+\\.'", {"docs/README.TXT", "docs/notes.md", "copy/readme.txt"}},
        {"b.zip", {}},
        {"--archive b.zip", {"copy/readme.txt", "big.bin", "secret.txt"}},
        {"--min-size 1280 ''", {"docs/README.TXT", "copy/readme.txt", "big.bin"}},
        {"--min-size 1281 ''", {"big.bin"}},
        {"--max-size 5 ''", {"docs/notes.md", kTab, "docs/", "secret.txt"}},
        {"--min-size 1k --max-size 4k ''", {"docs/README.TXT", "copy/readme.txt"}},
        {"--after 2012-03-04 ''", {"docs/notes.md", "copy/readme.txt"}},
        {"--after 2012-03-04T10:30:01 ''", {}},
        {"--before 2012-03-04T10:30 ''",
         {"docs/README.TXT", kTab, "docs/", "big.bin", "secret.txt"}},
        {"--after 1990-01-01 --before 2000-01-01 .txt", {"docs/README.TXT", kTab, "secret.txt"}},
        {"--before 1970-01-01 ''", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli(std::string("find ") + c.args + " " + Catalog());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Names(r.out), c.names);
    }
}

// No match is no error: status 0 and nothing printed, in a catalog and in a
// search alike, and the help says so, with how a script tells.
TEST_F(FindCliTest, NoMatchEndsWithZeroAsItsHelpSays) {
    for (const std::string& where : {Catalog(), "--start " + Zips()}) {
        SCOPED_TRACE(where);
        const CliRun r = Cli("find no-such-member " + where);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
    }
    const CliRun help = Cli("find --help");
    EXPECT_NE(help.out.find("find ends with 0 when no member matched"), std::string::npos)
        << help.out;
}

// A hidden archive is searched only with --hidden, which needs --start.
TEST_F(FindCliTest, ASearchLooksInHiddenArchivesOnlyWithHidden) {
    fs::create_directories(dir_ / "zips" / ".cache");
    Write(dir_ / "zips" / ".cache" / "C.ZIP",
          testkit::ZipBuilder({Real("cached.txt", "c")}).Build());
    EXPECT_EQ(Names(Cli("find cached --start " + Zips()).out), std::vector<std::string>{});
    EXPECT_EQ(Names(Cli("find cached --hidden --start " + Zips()).out),
              std::vector<std::string>{"cached.txt"});
    EXPECT_EQ(Cli("find cached --hidden " + Catalog()).status, 2);
}

TEST_F(FindCliTest, ASearchLooksInArchivesInsideArchivesOnlyWithNested) {
    const std::string inner = testkit::ZipBuilder({Real("deep.txt", "d")}).Build();
    Write(dir_ / "zips" / "O.ZIP",
          testkit::ZipBuilder().Add({.name = "lib/in.zip", .data = inner}).Build());
    EXPECT_EQ(Names(Cli("find deep --start " + Zips()).out), std::vector<std::string>{});
    const CliRun r = Cli("find deep --nested 1 --start " + Zips());
    ASSERT_EQ(Names(r.out), std::vector<std::string>{"deep.txt"});
    // The archive path is shown whole: the file on disk, then the member.
    EXPECT_NE(r.out.find("\t" + (dir_ / "zips" / "O.ZIP").string() + "!/lib/in.zip\t"),
              std::string::npos);
    for (const char* value : {"4", "-1", "x"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Cli(std::string("find deep --start ") + Zips() + " --nested " + value).status, 2);
    }
    EXPECT_EQ(Cli("find deep --nested 1 " + Catalog()).status, 2);
}

TEST_F(FindCliTest, ASearchOfAFolderFindsWhatItsCatalogHoldsAndLeavesNoCatalog) {
    const CliRun fromCatalog = Cli("find --glob '*.txt' " + Catalog());
    const CliRun fromSearch = Cli("find --glob '*.txt' --start " + Zips());
    EXPECT_EQ(fromSearch.status, 0) << fromSearch.err;
    EXPECT_EQ(fromSearch.out, fromCatalog.out);
    // TMPDIR was this folder during the run, so a catalog left there by --start would show here.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// The members come from the bytes the search wrote: its temporary catalog
// is written, never opened again for reading. strace(1) sees the opens.
TEST_F(FindCliTest, ASearchOfAFolderDoesNotReadItsTemporaryCatalogAgain) {
    const std::string log = (dir_ / "opens.log").string();
    // LeakSanitizer cannot run under ptrace: a sanitized build's leak
    // check is left to the untraced runs.
    const std::string strace =
        "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat -o " + log + " ";
    if (std::system((strace + "true").c_str()) != 0) GTEST_SKIP() << "strace cannot run here";
    const CliRun plain = Cli("find --glob '*.txt' --start " + Zips());
    const CliRun traced = Cli("find --glob '*.txt' --start " + Zips(), strace);
    EXPECT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(traced.out, plain.out);
    EXPECT_EQ(Names(traced.out).size(), 4u);
    int written = 0, read = 0;
    std::istringstream lines(Slurp(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("/~ARK") == std::string::npos) continue;
        ++(line.find("O_RDONLY") != std::string::npos ? read : written);
    }
    EXPECT_GT(written, 0);
    EXPECT_EQ(read, 0);
}

TEST_F(FindCliTest, CsvAndJsonLinesCarryEveryFieldOfTheExports) {
    const CliRun csv = Cli("find --format csv secret " + Catalog());
    EXPECT_EQ(csv.status, 0) << csv.err;
    // CSV lines end in CR LF, so the first pair closes the header and the row starts two bytes
    // after it.
    const size_t header = csv.out.find("\r\n");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(csv.out.substr(0, 5), "name,");
    const std::string row = csv.out.substr(header + 2);
    EXPECT_EQ(row.substr(0, row.find(',')), "secret.txt");
    EXPECT_NE(row.find(Catalog()), std::string::npos) << row;
    // These are the ASCII codes of "secret" in hex; no closing comma is looked for, as the codes
    // of ".txt" follow.
    EXPECT_NE(row.find(",736563726574"), std::string::npos) << row;  // the name's bytes

    const CliRun jsonl = Cli("find --format jsonl secret " + Catalog());
    EXPECT_EQ(jsonl.status, 0) << jsonl.err;
    EXPECT_EQ(std::count(jsonl.out.begin(), jsonl.out.end(), '\n'), 1);
    for (const char* field : {"\"name\":\"secret.txt\"", "\"encrypted\":true", "\"size\":1",
                              "\"method_name\":\"Stored\""}) {
        EXPECT_NE(jsonl.out.find(field), std::string::npos) << field << " in " << jsonl.out;
    }
}

// The database holds a name's control characters as they are; the lines
// for a person show them as a search of the catalog does, and the rows of
// CSV and JSON Lines carry them as an export does.
TEST_F(FindCliTest, LinesShowControlsAndRowsKeepThemWhateverTheSource) {
    const std::string db = (dir_ / "cat.db").string();
    ASSERT_EQ(Cli("export --format sqlite -o " + db + " " + Catalog()).status, 0);
    const CliRun fromDb = Cli("find tab --db " + db);
    EXPECT_EQ(fromDb.status, 0) << fromDb.err;
    EXPECT_EQ(Names(fromDb.out), std::vector<std::string>{kTab});
    EXPECT_EQ(fromDb.out, Cli("find tab " + Catalog()).out);
    // The rows carry the text itself, from a database as from a catalog.
    for (const std::string& source : {"--db " + db, Catalog()}) {
        SCOPED_TRACE(source);
        const CliRun csv = Cli("find --format csv tab " + source);
        EXPECT_NE(csv.out.find("\r\ntab\there.txt,"), std::string::npos) << csv.out;
        const CliRun jsonl = Cli("find --format jsonl tab " + source);
        EXPECT_NE(jsonl.out.find("{\"name\":\"tab\\there.txt\","), std::string::npos) << jsonl.out;
    }
}

// Three members of one catalog into an export database.
void ExportThreeMembers(MemberSink& sink) {
    sink.BeginCatalog("/c/one.ARK");
    const struct {
        const char* name;
        uint64_t size;
        uint16_t date;
    } rows[] = {{"docs/README.TXT", 1280, 0x1E21},
                {"copy/readme.txt", 1280, D2012},
                {"big.bin", 5000, 0x1E21}};
    for (const auto& r : rows) {
        MemberRow row;
        row.name = row.nameBytes = r.name;
        row.archivePath = "/z/A.ZIP";
        row.size = r.size;
        row.crc32 = 0x12AB;
        // dosTime is not set, which is why the expected lines show T00:00:00, unlike those from
        // the archives.
        row.dosDate = r.date;
        row.catalogPath = "/c/one.ARK";
        sink.Add(row);
    }
    sink.EndCatalog();
    sink.Finish();
}

// find --db on the database of ExportThreeMembers at `target`, quoted for
// the shell.
void FindCliTest::ExpectTheDatabaseSearched(const std::string& target) {
    // a.zip in lower case has to find /z/A.ZIP through --archive, which takes in all three rows;
    // --max-size 1280 then drops big.bin with its 5000 bytes. The CRC-32 0x12AB has to be padded
    // to eight digits.
    const struct {
        const char* args;
        std::string out;
    } cases[] = {
        {"readme",
         "docs/README.TXT\t/z/A.ZIP\t1280\t1995-01-01T00:00:00\t000012AB\n"
         "copy/readme.txt\t/z/A.ZIP\t1280\t2012-03-04T00:00:00\t000012AB\n"},
        {"--glob '*.bin'", "big.bin\t/z/A.ZIP\t5000\t1995-01-01T00:00:00\t000012AB\n"},
        {"--after 2000-01-01 ''",
         "copy/readme.txt\t/z/A.ZIP\t1280\t2012-03-04T00:00:00\t000012AB\n"},
        {"--min-size 2000 ''", "big.bin\t/z/A.ZIP\t5000\t1995-01-01T00:00:00\t000012AB\n"},
        {"--archive --max-size 1280 a.zip",
         "docs/README.TXT\t/z/A.ZIP\t1280\t1995-01-01T00:00:00\t000012AB\n"
         "copy/readme.txt\t/z/A.ZIP\t1280\t2012-03-04T00:00:00\t000012AB\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The single quotes keep the shell from acting on characters a URL may hold, such as ? or
        // &.
        const CliRun r = Cli(std::string("find ") + c.args + " --db '" + target + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(FindCliTest, AnSqliteDatabaseIsSearchedWithTheSameOptions) {
    const std::string db = (dir_ / "members.db").string();
    ExportThreeMembers(*MakeSqliteSink(db));
    ExpectTheDatabaseSearched(db);
}

TEST_F(FindCliTest, APostgresDatabaseIsSearchedWithTheSameOptions) {
    export_test::PgTestServer server;
    // Without a server the test fails where one is required and is skipped elsewhere. Both macros
    // return from the test, so the export below runs only with a server up.
    if (!server.running()) {
        if (export_test::PgTestServer::Required()) FAIL() << server.reason();
        GTEST_SKIP() << "no PostgreSQL server: " << server.reason();
    }
    ExportThreeMembers(*MakePostgresSink(server.Url()));
    ExpectTheDatabaseSearched(server.Url());
}

// An empty PATTERN matches every name, whatever its kind, wherever find
// looks: in a catalog, in a search, in the SQLite and PostgreSQL databases
// that the catalog was exported to.
TEST_F(FindCliTest, AnEmptyPatternOfEveryKindMatchesEveryNameInEverySource) {
    export_test::PgTestServer server;
    const std::vector<std::string> sources = EverySource(server);
    for (const std::string& source : sources) {
        // How a source shows the names is its own; which members it gives
        // is the same for every kind.
        const CliRun every = Cli("find '' " + source);
        EXPECT_EQ(Names(every.out).size(), 7u) << source;
        for (const char* kind : {"--glob", "--regex"}) {
            const std::string args = std::string("find ") + kind + " '' " + source;
            SCOPED_TRACE(args);
            const CliRun r = Cli(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, every.out);
        }
    }
}

// --match-case means the same wherever find looks: in a catalog, in a
// search and in the databases the catalog was exported to.
TEST_F(FindCliTest, MatchCaseMeansTheSameInEverySource) {
    export_test::PgTestServer server;
    const std::vector<std::string> sources = EverySource(server);
    const struct {
        const char* args;
        std::vector<std::string> names;
    } cases[] = {
        {"--match-case README", {"docs/README.TXT"}},
        {"--match-case readme", {"copy/readme.txt"}},
        {"--match-case --glob '*.TXT'", {"docs/README.TXT"}},
        {"--match-case --glob '*/[r]*'", {"copy/readme.txt"}},
        {"--match-case --regex 'E\\.TXT$'", {"docs/README.TXT"}},
        {"--glob '*/[r]*'", {"docs/README.TXT", "copy/readme.txt"}},
    };
    for (const std::string& source : sources) {
        for (const auto& c : cases) {
            const std::string args = std::string("find ") + c.args + " " + source;
            SCOPED_TRACE(args);
            const CliRun r = Cli(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(Names(r.out), c.names);
        }
    }
}

// One name stored decomposed (NFD, as the archiver of macOS writes it), one
// precomposed, and one without the accent, exported as they are.
void ExportAccentedNames(MemberSink& sink) {
    sink.BeginCatalog("/c/mac.ARK");
    for (const char* name : {"docs/Acce\u0301nt.txt", "docs/Acc\u00E9nt.txt", "docs/Accent.txt"}) {
        MemberRow row;
        row.name = row.nameBytes = name;
        row.archivePath = "/z/Re\u0301sume\u0301.zip";
        row.catalogPath = "/c/mac.ARK";
        sink.Add(row);
    }
    sink.EndCatalog();
    sink.Finish();
}

// find --db matches under one normalization, as find in a catalog does,
// and gives the names as they were exported.
void FindCliTest::ExpectAccentsMatchedInEitherForm(const std::string& target) {
    const std::string nfd = "docs/Acce\u0301nt.txt", nfc = "docs/Acc\u00E9nt.txt";
    const struct {
        std::string args;
        std::vector<std::string> names;
    } cases[] = {
        {"acc\u00E9nt", {nfd, nfc}},
        {"acce\u0301nt", {nfd, nfc}},
        {"'cc\u00E9nt.t'", {nfd, nfc}},
        {"--glob '*/acc?nt.txt'", {nfd, nfc, "docs/Accent.txt"}},
        {"--regex 'c\u00E9n'", {nfd, nfc}},
        {"--archive r\u00E9sum\u00E9", {nfd, nfc, "docs/Accent.txt"}},
        {"accen", {"docs/Accent.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli("find " + c.args + " --db '" + target + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Names(r.out), c.names);
    }
}

TEST_F(FindCliTest, AnSqliteDatabaseMatchesAccentsStoredInEitherForm) {
    const std::string db = (dir_ / "mac.db").string();
    ExportAccentedNames(*MakeSqliteSink(db));
    ExpectAccentsMatchedInEitherForm(db);
}

TEST_F(FindCliTest, APostgresDatabaseMatchesAccentsStoredInEitherForm) {
    export_test::PgTestServer server;
    if (!server.running()) {
        if (export_test::PgTestServer::Required()) FAIL() << server.reason();
        GTEST_SKIP() << "no PostgreSQL server: " << server.reason();
    }
    ExportAccentedNames(*MakePostgresSink(server.Url()));
    ExpectAccentsMatchedInEitherForm(server.Url());
}

TEST_F(FindCliTest, WhatCannotBeUsedIsSaidAndNothingIsPrinted) {
    const struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"find --regex '(' CAT", cli::EXIT_USAGE, "arklist-cli: "},
        {"find --after 2012-13-01 x CAT", cli::EXIT_USAGE, "--after takes a date"},
        {"find --before yesterday x CAT", cli::EXIT_USAGE, "--before takes a date"},
        {"find --min-size lots x CAT", cli::EXIT_USAGE, "--min-size"},
        {"find --glob --regex x CAT", cli::EXIT_USAGE, "excludes"},
        {"find x", cli::EXIT_USAGE, "find needs a catalog file, --start DIR or --db"},
        {"find x --start /tmp CAT", cli::EXIT_USAGE, "excludes"},
        {"find --format xml x CAT", cli::EXIT_USAGE, "--format"},
        {"find x --db DIR/none/x.db", cli::EXIT_REPORTED, "arklist-cli: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        // Each search goes on after what it put in: the temporary folder's
        // random name may hold "CAT" or "DIR" itself.
        const auto replace_all = [&args](std::string_view what, const std::string& with) {
            for (size_t at = 0; (at = args.find(what, at)) != std::string::npos; at += with.size())
                args.replace(at, what.size(), with);
        };
        replace_all("CAT", Catalog());
        replace_all("DIR", dir_.string());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A catalog that cannot be opened is said once, by its file error; one that
// breaks off says where, in one line of its own.
TEST_F(FindCliTest, ACatalogNotReadToItsEndIsSaidOnceAndPlainly) {
    const std::string whole = Slurp(Catalog());
    Write(dir_ / "cut.ARK", whole.substr(0, whole.size() / 2));
    fs::create_directory(dir_ / "dir.ARK");
    const std::string missing = (dir_ / "none.ARK").string(), cut = (dir_ / "cut.ARK").string(),
                      folder = (dir_ / "dir.ARK").string();
    const struct {
        std::string file;
        std::string said;  // a regular expression of standard error
    } cases[] = {
        {missing, "Arklist Error #53: " + missing + ": File not found\\.\n"},
        {folder, "Arklist Error #75: " + folder + ": Path/File access error\\.\n"},
        {cut,
         "arklist-cli: " + cut + ": [a-z ]+ at [0-9]+; the [0-9]+ members before it were read\n"},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"find x ", "dups --content "}) {
            SCOPED_TRACE(command + c.file);
            const CliRun r = Cli(command + c.file);
            EXPECT_EQ(r.status, cli::EXIT_REPORTED);
            const std::string summary =
                command == "find x "
                    ? ""
                    : "[0-9]+ groups of duplicate contents, [0-9]+ bytes to save\n";
            EXPECT_THAT(r.err, testing::MatchesRegex(c.said + summary));
        }
    }
}

TEST_F(FindCliTest, DupsContentPrintsTheGroupsOfSameSizeAndCrcLargestSavingFirst) {
    // C.ZIP is added after SetUp wrote its catalog, so a second catalog is needed. The member
    // "empty" has the same size and CRC-32 as docs/, yet no group of 0 bytes is expected, as it
    // would save nothing.
    Write(dir_ / "zips" / "C.ZIP",
          testkit::ZipBuilder({Real("big.bak", std::string(5000, 'b')), Real("empty", ""),
                               Real("again.bin", std::string(5000, 'b')), Real("s.txt", "s")})
              .Build());
    const std::string catalog = (dir_ / "three.ARK").string();
    ASSERT_EQ(Cli("search --sort 0 --start " + Zips() + " -o " + catalog).status, 0);
    const CliRun r = Cli("dups --content " + catalog);
    EXPECT_EQ(r.status, 0) << r.err;
    char crcBig[9], crcR[9], crcS[9];
    std::snprintf(crcBig, sizeof crcBig, "%08X", testkit::Crc32(std::string(5000, 'b')));
    std::snprintf(crcR, sizeof crcR, "%08X", testkit::Crc32(std::string(1280, 'r')));
    std::snprintf(crcS, sizeof crcS, "%08X", testkit::Crc32("s"));
    const std::string a = Zips() + "/A.ZIP", b = Zips() + "/B.ZIP", c = Zips() + "/C.ZIP";
    // The search walks the folder in its own order: each group's members
    // are in catalog order, the archives in the order the walk found them.
    const std::string all = Cli("find '' " + catalog).out;
    // Orders members by where their archive's path first shows in the full listing; the tabs
    // around it keep a path from matching as part of a longer one. The sort is stable, so big.bak
    // stays ahead of again.bin, their order inside C.ZIP.
    const auto inCatalogOrder = [&](std::vector<std::pair<std::string, std::string>> members) {
        std::stable_sort(members.begin(), members.end(), [&](const auto& x, const auto& y) {
            return all.find("\t" + x.second + "\t") < all.find("\t" + y.second + "\t");
        });
        std::string lines;
        for (const auto& [name, zip] : members) lines += "\t" + name + "\t" + zip + "\n";
        return lines;
    };
    const std::string bigMembers =
        inCatalogOrder({{"big.bin", b}, {"big.bak", c}, {"again.bin", c}});
    const std::string rMembers = inCatalogOrder({{"docs/README.TXT", a}, {"copy/readme.txt", b}});
    const std::string sMembers = inCatalogOrder({{"secret.txt", b}, {"s.txt", c}});
    // The saving is the size times the copies beyond the first: 3 copies of 5000 bytes save 2 *
    // 5000 = 10000, and the two pairs save 1280 and 1.
    EXPECT_EQ(r.out, std::string("3 copies of 5000 bytes, CRC-32 ") + crcBig +
                         ", 10000 bytes to save\n" + bigMembers +
                         "2 copies of 1280 bytes, CRC-32 " + crcR + ", 1280 bytes to save\n" +
                         rMembers + "2 copies of 1 bytes, CRC-32 " + crcS + ", 1 bytes to save\n" +
                         sMembers);
    // 10000 + 1280 + 1 = 11281. The total goes to stderr, so stdout holds the groups alone.
    EXPECT_EQ(r.err, "3 groups of duplicate contents, 11281 bytes to save\n");
}

TEST_F(FindCliTest, DupsContentCountsNoMemberWhoseCrcIsNotKnown) {
    // 7-Zip's AES-256 (AE-2): every CRC-32 is 0, and a.txt and b.txt have
    // one size but other texts.
    fs::create_directories(dir_ / "aes");
    fs::copy_file(fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures/zip/sevenzip-aes256.zip",
                  dir_ / "aes" / "aes.zip");
    const std::string catalog = (dir_ / "aes.ARK").string();
    ASSERT_EQ(Cli("search --start " + (dir_ / "aes").string() + " -o " + catalog).status, 0);
    const std::string list = Cli("list " + catalog).out;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3);
    const CliRun r = Cli("dups --content " + catalog);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "0 groups of duplicate contents, 0 bytes to save\n");
}

}  // namespace
