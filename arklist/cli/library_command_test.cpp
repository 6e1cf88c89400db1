/*
 * Runs the library subcommands through the command line, as a script would, and checks exit
 * status, standard output and standard error. The catalogs are made by real searches over small
 * ZIP files and then added to an SQLite library in the test's own folder. Later steps change the
 * archives, a catalog or the library file and look at what list, find and rescan then say. The
 * steps within a test build on each other, so their order matters.
 */
#include "arklist/cli/library_command.h"

#include <gtest/gtest.h>

#include "arklist/cli/cli_run_test_support.h"
#include "arklist/export/export_test_support.h"

namespace {

using namespace cli_test;

// db only names a file: nothing lies there until a command, or the test itself, writes it. Its
// initializer may use world because the base class is constructed first.
class LibraryCliTest : public CliRunTest {
  protected:
    // A catalog of two small archives, made by a search.
    std::string Catalog(const std::string& name) {
        for (const char* zip : {"a.zip", "b.zip"})
            WriteFile(root + "/" + zip, FixtureBytes("sevenzip.zip"));
        const std::string path = world.path() + "/" + name;
        // EXPECT and not ASSERT, since an ASSERT macro returns without a value, which a function
        // returning a string cannot do. After a failed search the path is still returned and the
        // test goes on.
        EXPECT_EQ(Cli("search --start " + root + " -o " + path).status, 0);
        return path;
    }
    // Gives the keys in the order they have in the line, so that a test checks the order of the
    // columns too. A line that does not parse fails the test and gives an empty list.
    std::vector<std::string> Keys(const std::string& line) {
        std::vector<std::string> keys;
        const std::optional<export_test::JsonObject> object = export_test::ParseFlatJson(line);
        EXPECT_TRUE(object) << line;
        if (object)
            for (const auto& [key, value] : *object) keys.push_back(key);
        return keys;
    }
    std::string db = world.path() + "/lib.sqlite";
    std::string Library(const std::string& words) { return "library --db " + db + " " + words; }
};

TEST_F(LibraryCliTest, ListGivesEveryCatalogWithItsDiskAsTsvOrJsonLines) {
    const std::string a = Catalog("a.ARK"), b = Catalog("b.ARK");
    // b goes in before a, yet lines[0] must be a: the list is ordered by path, not by the time of
    // adding.
    ASSERT_EQ(Cli(Library("add " + b + " " + a)).status, 0);
    const CliRun jsonl = Cli(Library("list --format jsonl"));
    EXPECT_EQ(jsonl.status, 0) << jsonl.err;
    const std::vector<std::string> lines = Lines(jsonl.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Keys(lines[0]),
              (std::vector<std::string>{"catalog", "label", "uuid", "fstype", "archives", "members",
                                        "bytes", "searched", "online", "missing"}));
    // rfind from position 0 can match only at the very start, so a result of 0 means the line has
    // this prefix.
    EXPECT_EQ(lines[0].rfind("{\"catalog\":\"" + a + "\"", 0), 0u) << lines[0];
    // Both archives are copies of one fixture, so each gives half of the sums: 4 members and 4286
    // bytes.
    EXPECT_NE(lines[0].find("\"archives\":2,\"members\":8,\"bytes\":8572,"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("\"online\":false,\"missing\":false}"), std::string::npos);
    const std::vector<std::string> tsv = Lines(Cli(Library("list")).out);
    ASSERT_EQ(tsv.size(), 2u);
    // The four tabs enclose three empty columns, label, uuid and fstype, before the 2 archives.
    EXPECT_EQ(tsv[1].rfind(b + "\t\t\t\t2\t8\t8572\t", 0), 0u) << tsv[1];
    EXPECT_EQ(tsv[1].substr(tsv[1].size() - 6), "\tno\tno");
}

TEST_F(LibraryCliTest, AddRemoveAndAMovedCatalogSaySoAndLoseNothing) {
    const std::string a = Catalog("a.ARK");
    // The file that is not there makes the status 1, but a.ARK beside it is added all the same:
    // the list below still names it.
    EXPECT_EQ(Cli(Library("add " + a + " " + world.path() + "/none.ARK")).status, 1);
    fs::rename(a, a + ".moved");
    const CliRun list = Cli(Library("list --format jsonl"));
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("\"missing\":true"), std::string::npos) << list.out;
    EXPECT_NE(list.err.find(a + ": the catalog file was moved or deleted"), std::string::npos)
        << list.err;
    // The same path given twice: the first removes the entry, the second finds none left, which
    // gives one message and status 1.
    const CliRun removed = Cli(Library("remove " + a + " " + a));
    EXPECT_EQ(removed.status, 1);
    EXPECT_EQ(removed.err, "arklist-cli: " + a + ": not in the library\n");
    EXPECT_EQ(Cli(Library("list")).out, "");
}

TEST_F(LibraryCliTest, FindRowsGainTheCatalogTheDiskAndWhetherItIsOnline) {
    const std::string a = Catalog("a.ARK");
    ASSERT_EQ(Cli(Library("add " + a)).status, 0);
    // The formats spell online differently: no in tsv, false in jsonl, 0 in csv. A csv row also
    // keeps its \r here, because its lines end in \r\n.
    const struct {
        const char* format;
        std::string ending;
    } cases[] = {
        {"tsv", "\t" + a + "\t\t\tno"},
        {"jsonl", "\"label\":\"\",\"uuid\":\"\",\"online\":false}"},
        // catalog, name_hex, archive_hex (empty), label, uuid, online
        {"csv", "," + a + ",524541444d452e545854,,,,0\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const CliRun run = Cli(Library("find README --archive --min-size 1 --format ") + c.format);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        if (std::string(c.format) == "csv") {
            ASSERT_FALSE(lines.empty());
            // The 19 characters are 6 for ",label", 5 for ",uuid", 7 for ",online" and 1 for the
            // \r. The header is dropped next, so that only rows are counted below.
            EXPECT_EQ(lines[0].substr(lines[0].size() - 19), ",label,uuid,online\r");
            lines.erase(lines.begin());
        }
        ASSERT_EQ(lines.size(), 2u) << run.out;
        for (const std::string& line : lines)
            EXPECT_EQ(line.substr(line.size() - c.ending.size()), c.ending) << line;
    }
    // The library is what gets searched here, so a start directory is a command line error.
    EXPECT_EQ(Cli(Library("find --start " + root + " x")).status, 2);
}

TEST_F(LibraryCliTest, WithoutDbTheLibraryLiesBesideTheProgram) {
    OwnProgramFolder();
    const std::string a = Catalog("a.ARK");
    EXPECT_EQ(Cli("library find README").out, "");  // no library yet: nothing, no file
    EXPECT_FALSE(fs::exists(programDir + "/library.sqlite"));
    ASSERT_EQ(Cli("library add " + a).status, 0);
    EXPECT_TRUE(fs::exists(programDir + "/library.sqlite"));
    EXPECT_EQ(Lines(Cli("library list").out).size(), 1u);
}

TEST_F(LibraryCliTest, ALibraryThatIsNoneIsRefusedWithItsName) {
    const std::string a = Catalog("a.ARK");
    WriteFile(db, std::string(2048, 'x'));
    // The two literals are wrapped in std::string because a braced list in a range for needs
    // elements of one type.
    for (const std::string& words : {"add " + a, std::string("list"), std::string("find x")}) {
        SCOPED_TRACE(words);
        const CliRun run = Cli(Library(words));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("arklist-cli: the library: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(db), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(db), std::string(2048, 'x'));
}

}  // namespace

namespace {

// Uses the same fixture under a suite name of its own, so that the re-scan tests can be chosen by
// a filter.
class RescanCliTest : public LibraryCliTest {};

TEST_F(RescanCliTest, RescanReadsOnlyWhatChangedAndWritesWhatAFullSearchWrites) {
    const std::string catalog = Catalog("c.ARK");
    fs::create_directories(root + "/sub");
    WriteFile(root + "/sub/c.zip", FixtureBytes("python.zip"));
    ASSERT_EQ(Cli(Library("add " + catalog)).status, 0);
    // An entry added without disks has nothing to take: all is read, and
    // the new entry has them.
    const CliRun first = Cli(Library("rescan " + catalog));
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("every archive is read"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find(catalog + ": 3 archives read, 0 damaged, 0 skipped\n"),
              std::string::npos)
        << first.err;

    // After this a.zip and sub/c.zip are unchanged and new.zip is added, so the summary counts 3
    // archives with 2 reused: only new.zip is read.
    fs::remove(root + "/b.zip");
    WriteFile(root + "/new.zip", FixtureBytes("infozip.zip"));
    const CliRun again = Cli(Library("rescan " + catalog));
    EXPECT_EQ(again.status, 0) << again.err;
    // The whole text is compared, so the note of the first re-scan must be gone as well.
    EXPECT_EQ(again.err, catalog + ": 3 archives read, 0 damaged, 0 skipped, 2 reused\n");
    const std::string full = world.path() + "/full.ARK";
    ASSERT_EQ(Cli("search --start " + root + " -o " + full).status, 0);
    // Compared byte for byte: taking archives from the old catalog must not show in the file that
    // is written.
    EXPECT_EQ(ReadFile(catalog), ReadFile(full));
    const CliRun list = Cli(Library("list --format jsonl"));
    EXPECT_NE(list.out.find("\"archives\":3,"), std::string::npos) << list.out;

    // search --reuse takes from the entry the re-scan left.
    const std::string reused = world.path() + "/reused.ARK";
    const CliRun search = Cli("search --start " + root + " --reuse " + catalog + " --library " +
                              db + " -o " + reused);
    EXPECT_EQ(search.status, 0) << search.err;
    EXPECT_NE(search.err.find("3 archives read, 0 damaged, 0 skipped, 3 reused"), std::string::npos)
        << search.err;
    EXPECT_EQ(ReadFile(reused), ReadFile(full));
    const CliRun whole = Cli(Library("rescan --full " + catalog));
    // With --full nothing is taken from the catalog, so the summary has no "reused" part although
    // no archive changed.
    EXPECT_EQ(whole.err, catalog + ": 3 archives read, 0 damaged, 0 skipped\n");
    EXPECT_EQ(ReadFile(catalog), ReadFile(full));
}

TEST_F(RescanCliTest, ARescanThatCannotRunLeavesTheCatalogAsItWas) {
    const std::string catalog = Catalog("c.ARK");
    const std::string before = ReadFile(catalog);
    // The catalog stays while its start directory goes, as when a disk is not mounted. The re-scan
    // must then fail before it writes.
    fs::remove_all(root);
    const CliRun gone = Cli(Library("rescan " + catalog));
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("is not there: is its disk mounted?"), std::string::npos) << gone.err;
    EXPECT_EQ(ReadFile(catalog), before);
    const CliRun none = Cli(Library("rescan " + world.path() + "/none.ARK"));
    EXPECT_EQ(none.status, 1);
}

}  // namespace
