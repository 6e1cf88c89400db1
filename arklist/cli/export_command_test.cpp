// arklist-cli export run as a program on catalogs made by its own search.
#include "arklist/cli/export_command.h"

#include "arklist/cli/cli_run_test_support.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/export/postgres/connection_test_cases.h"

namespace {

using cli_test::CliRun;
using namespace search_test;

// Makes two small catalogs with the program's own search before each test, so the exports run on
// files in the format the program really writes. The first holds 6 members and the second 4, and
// the line counts expected below are built from these numbers.
class ExportCliTest : public cli_test::CliRunTest {
  protected:
    void SetUp() override {
        CliRunTest::SetUp();
        fs::create_directories(root + "/a");
        fs::create_directories(root + "/b");
        WriteFile(root + "/a/infozip.zip", FixtureBytes("infozip.zip"));
        WriteFile(root + "/b/python.zip", FixtureBytes("python.zip"));
        // ASSERT, not EXPECT: without the catalogs the failures that followed would say nothing
        // about export.
        ASSERT_EQ(Cli("search --start " + root + "/a -o " + first).status, 0);
        ASSERT_EQ(Cli("search --start " + root + "/b -o " + second).status, 0);
    }
    // Initialized when the fixture is constructed, before SetUp runs, so derived fixtures can
    // build their own members and command lines from them.
    const std::string first = world.path() + "/first.ARK", second = world.path() + "/second.ARK";
};

TEST_F(ExportCliTest, CsvAndJsonLinesGoToStandardOutputOrToTheFile) {
    const struct {
        const char* format;
        const char* firstLine;  // what the output begins with
    } cases[] = {
        {"csv", "name,archive,size,compressed_size,modified,crc32,"},
        {"jsonl", "{\"name\":\"TOP.TXT\",\"archive\":\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const CliRun piped = Cli(std::string("export --format ") + c.format + " " + first);
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(piped.out.rfind(c.firstLine, 0), 0u) << piped.out;
        const std::string file = world.path() + "/out." + c.format;
        const CliRun toFile =
            Cli(std::string("export --format ") + c.format + " -o " + file + " " + first);
        EXPECT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(toFile.out, "");
        // The piped run serves as the expected text, so both destinations must give the same
        // bytes.
        EXPECT_EQ(ReadFile(file), piped.out);
    }
    // Two catalogs, one output: 6 + 4 members, each under its catalog.
    const CliRun both = Cli("export --format jsonl " + first + " " + second);
    // JSON Lines has no header line, so 6 + 4 members make exactly 10 lines.
    EXPECT_EQ(Lines(both.out).size(), 10u);
    EXPECT_NE(both.out.find("\"catalog\":\"" + second + "\""), std::string::npos);
}

// Exports the first catalog twice into the same database. The count must be 6 + 4 = 10, not 16,
// which shows that a catalog exported again replaces its rows instead of adding to them.
TEST_F(ExportCliTest, SeveralCatalogsGoIntoOneSqliteDatabase) {
    const std::string db = world.path() + "/all.db";
    EXPECT_EQ(Cli("export --format sqlite -o " + db + " " + first).status, 0);
    // Names the database with --db where the run before used -o, so both spellings must reach the
    // same file.
    const CliRun r = Cli("export --format sqlite --db " + db + " " + second + " " + first);
    EXPECT_EQ(r.status, 0) << r.err;
    const CliRun count = Cli("export --format csv " + first + " " + second);
    // The CSV header and 10 members.
    EXPECT_EQ(Lines(count.out).size(), 11u);
    // The shell's test exits with 0 only if the count is 10. This needs the sqlite3 program on the
    // PATH; without it the comparison fails.
    EXPECT_EQ(
        std::system(("test \"$(sqlite3 " + db + " 'select count(*) from members')\" = 10").c_str()),
        0);
}

TEST_F(ExportCliTest, SpreadsheetSafeCsvStartsFormulasWithAQuote) {
    fs::create_directories(root + "/c");
    WriteFile(root + "/c/f.zip",
              testkit::ZipBuilder({{.name = "=HYPERLINK(\"http://x\")", .data = "1"},
                                   {.name = "@cmd.txt", .data = "2"},
                                   {.name = "plain-name.txt", .data = "3"}})
                  .Build());
    const std::string catalog = world.path() + "/f.ARK";
    ASSERT_EQ(Cli("search --start " + root + "/c -o " + catalog).status, 0);
    const CliRun exact = Cli("export --format csv " + catalog);
    const CliRun safe = Cli("export --format csv --spreadsheet-safe " + catalog);
    EXPECT_EQ(safe.status, 0) << safe.err;
    const std::vector<std::string> exactLines = Lines(exact.out), safeLines = Lines(safe.out);
    // The header at index 0 and the three members at 1 to 3, in the order they were put into the
    // archive.
    ASSERT_EQ(safeLines.size(), 4u);
    // The name contains quotes, so its CSV field is quoted and the inner quotes doubled. In the
    // safe form the apostrophe goes inside the field's quotes, as part of the text.
    EXPECT_EQ(exactLines[1].rfind("\"=HYPERLINK(\"\"http://x\"\")\",", 0), 0u) << exact.out;
    EXPECT_EQ(safeLines[1].rfind("\"'=HYPERLINK(\"\"http://x\"\")\",", 0), 0u) << safe.out;
    EXPECT_EQ(exactLines[2].rfind("@cmd.txt,", 0), 0u);
    EXPECT_EQ(safeLines[2].rfind("'@cmd.txt,", 0), 0u);
    // A name that starts with a letter comes out the same with and without the option.
    EXPECT_EQ(safeLines[3], exactLines[3]);
}

TEST_F(ExportCliTest, WrongCommandLinesAreUsageErrors) {
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"export " + first, "--format is required"},
        {"export --format xml " + first, "--format: xml not in {csv,jsonl,sqlite,postgres}"},
        {"export --format csv", "FILE is required"},
        {"export --format csv --db x.db " + first, "--db needs --format sqlite or postgres"},
        {"export --format sqlite " + first, "--format sqlite needs the database file"},
        {"export --format sqlite -o a.db --db b.db " + first, "not both"},
        {"export --format postgres " + first, "--format postgres needs --db URL"},
        {"export --format postgres -o x " + first, "--format postgres writes to --db URL"},
        {"export --format csv --codepage 12 " + first, "--codepage: takes 437, 850"},
        {"export --format jsonl --spreadsheet-safe " + first,
         "--spreadsheet-safe needs --format csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli(c.args);
        // A usage error exits with 2, which sets it apart from the 1 of an export that was started
        // and failed. Nothing may reach standard output, where a script would take it for exported
        // data.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The text quoted for the shell.
std::string Quoted(const std::string& text) {
    // Inside single quotes the shell has no escape, so an apostrophe closes the quotes, is added
    // with a backslash and opens them again: a'b becomes 'a'\''b'.
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST_F(ExportCliTest, ADatabasePasswordIsNeverShown) {
    for (const auto& c : export_test::SecretConnections()) {
        SCOPED_TRACE(c.what);
        // find --db takes a text that is no postgresql:// URL for an SQLite
        // file, which cannot be opened.
        const CliRun runs[] = {Cli("export --format postgres --db " + Quoted(c.text) + " " + first),
                               Cli("find x --db " + Quoted(c.text))};
        for (const CliRun& r : runs) {
            EXPECT_EQ(r.status, 1);
            // Shows that the run got as far as reporting the database; otherwise the absence of
            // the secrets below would prove nothing.
            EXPECT_NE(r.err.find("cannot be "), std::string::npos) << r.err;
            for (const std::string& secret : c.secrets) {
                EXPECT_EQ(r.err.find(secret), std::string::npos) << secret << " in " << r.err;
                EXPECT_EQ(r.out.find(secret), std::string::npos) << secret << " in " << r.out;
            }
        }
    }
}

TEST_F(ExportCliTest, ACatalogThatCannotBeReadIsReportedAndTheOthersExported) {
    const CliRun r = Cli("export --format csv " + first + " " + world.path() + "/none.ARK");
    EXPECT_EQ(r.status, 1);
    // Compared whole, so the one missing catalog gives one message and the readable one gives
    // none.
    EXPECT_EQ(r.err, "arklist-cli: " + world.path() + "/none.ARK: File not found: " + world.path() +
                         "/none.ARK\n");
    // The header and the 6 members of the first catalog.
    EXPECT_EQ(Lines(r.out).size(), 7u);
    // A file that cannot be written leaves nothing behind.
    const CliRun w = Cli("export --format csv -o " + world.path() + "/no/such/x.csv " + first);
    EXPECT_EQ(w.status, 1);
    EXPECT_NE(w.err.find("could not be created"), std::string::npos) << w.err;
}

// An export written over an earlier one: the folder `outDir` holds only
// out.csv, made by an export of `first` alone.
class ExportOverAnEarlierOneTest : public ExportCliTest {
  protected:
    void SetUp() override {
        // The base comes first, since the export below reads the catalog it makes.
        ExportCliTest::SetUp();
        fs::create_directories(outDir);
        ASSERT_EQ(Cli("export --format csv -o " + target + " " + first).status, 0);
        previous = ReadFile(target);
        // Each piece starts with a space, so the text can be appended directly after another
        // argument.
        for (int i = 0; i < 2000; ++i) many += " " + first;  // within one argument's 128 KiB
    }
    size_t FilesInOutDir() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(outDir), fs::directory_iterator()));
    }
    // Members are initialized in the order they are declared, so outDir has to stay before target,
    // which is built from it.
    const std::string outDir = world.path() + "/out", target = outDir + "/out.csv";
    std::string previous, many;
};

// A process killed as it writes (here by the file size limit, as kill -9
// would) leaves the earlier export whole; the next export clears away the
// partial copy it left.
TEST_F(ExportOverAnEarlierOneTest, AKilledExportLeavesTheEarlierFileWhole) {
    // 2000 copies of a catalog with 6 members make 12,000 rows, far more than the 4096 bytes the
    // limit lets a file grow to, so the process dies in the middle of writing. --core=0 keeps it
    // from leaving a core file.
    const CliRun killed =
        Cli("export --format csv -o " + target + many, "", "prlimit --fsize=4096 --core=0");
    EXPECT_NE(killed.status, 0);
    EXPECT_EQ(ReadFile(target), previous);
    EXPECT_EQ(FilesInOutDir(), 2u);  // and the partial copy of the dead process
    const CliRun again = Cli("export --format csv -o " + target + " " + first + " " + second);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Lines(ReadFile(target)).size(), 11u);
    // Back to out.csv alone: the second export has removed the dead process's partial copy as well
    // as renamed its own.
    EXPECT_EQ(FilesInOutDir(), 1u);
}

// Ctrl+C while the export writes its partial copy: the copy goes, the
// earlier export stays. The export is held in the middle by its messages
// about missing catalogs, which fill a pipe that nobody reads.
TEST_F(ExportOverAnEarlierOneTest, CtrlCEndsTheExportAndLeavesTheEarlierFileWhole) {
    std::string missing;
    // Each message names the path twice and has 50 other characters, counting both "/none.ARK".
    // With a folder path of 8 characters or more, 1000 of them exceed the 64 KiB a Linux pipe
    // holds by default, so the export blocks while writing them.
    for (int i = 0; i < 1000; ++i) missing += " " + world.path() + "/none.ARK";
    const std::string pipe = world.path() + "/stderr.fifo", status = world.path() + "/status";
    // Descriptor 3 opens the pipe for reading and writing, so the export can open its end without
    // waiting for a reader and never finds the reader gone. The loop then waits for the partial
    // copy to appear, at most 500 tries 10 ms apart, before it sends the signal. compgen is a bash
    // builtin, hence the explicit bash below.
    const std::string script =
        "(mkfifo " + pipe + "; exec 3<>" + pipe + "; " + std::string(ARKLIST_BIN_DIR) +
        "/arklist-cli export --format csv -o " + target + " " + first + missing + " 2>" + pipe +
        " & pid=$!; n=0; until compgen -G \"" + outDir +
        "/.arklist-copy-*\" >/dev/null || [ $((n += 1)) -gt 500 ];"
        " do sleep 0.01; done;"
        " kill -INT $pid; wait $pid; echo $? >" +
        status + ") >/dev/null 2>&1";
    // The script is passed in single quotes, so it must not contain one itself.
    ASSERT_EQ(std::system(("bash -c '" + script + "'").c_str()), 0);
    // 128 + 2, the number of SIGINT, as EndExport computes it.
    EXPECT_EQ(ReadFile(status), "130\n");
    EXPECT_EQ(ReadFile(target), previous);
    EXPECT_EQ(FilesInOutDir(), 1u);
}

}  // namespace
