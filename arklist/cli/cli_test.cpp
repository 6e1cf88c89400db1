// arklist-cli run as a program, on archives written by real tools, on
// damaged copies of them, on catalog files and on bad command lines.
#include "arklist/cli/cli.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arklist/engine/catalog/store.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/platform/build_library_testing.h"

namespace {

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string, not an error, the same as an empty file.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in the file
// before a test starts arklist-cli on it.
void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string Fixture(const std::string& name) {
    return Slurp(fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures/zip" / name);
}

// How one run ended: the exit status, or -1 when the shell did not end normally, and the whole of
// both output streams.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public testing::Test {
  protected:
    void SetUp() override {
        // A row of a table is named Test/Row: one folder all the same.
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // A slash left in the name would make dir_ a folder within a folder.
        std::replace(test.begin(), test.end(), '/', '-');
        // The process id keeps test programs running at the same time apart, the test's name keeps
        // the tests of one program apart.
        dir_ =
            fs::temp_directory_path() / ("arklist-cli-" + std::to_string(::getpid()) + "-" + test);
        // A run that died before TearDown may have left this folder behind under the same process
        // id.
        fs::remove_all(dir_);
        // Temporary catalogs get a folder of their own. The archives and the captured output lie
        // beside it in dir_, so a test can ask whether tmp is empty and learn about temporary
        // catalogs alone.
        fs::create_directories(dir_ / "tmp");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Put(const std::string& name, const std::string& bytes) {
        Spit(dir_ / name, bytes);
        return dir_ / name;
    }

    // Runs arklist-cli with `args` (no quoting needed: the tests' paths
    // have no blanks), TMPDIR pointing into the test's directory.
    CliResult Cli(const std::string& args) {
        // Each run overwrites these two files. An earlier CliResult stays valid because it holds
        // the text itself.
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = "TMPDIR=" + (dir_ / "tmp").string() + " " +
                                    std::string(ARKLIST_BIN_DIR) + "/arklist-cli " + args + " >" +
                                    out.string() + " 2>" + err.string();
        // std::system returns a wait status, not an exit code: exit code 2 has to be taken out
        // with WEXITSTATUS, and only when WIFEXITED says there is one.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }

    // The newline that ends the last line adds no empty line after it: "a\nb\n" gives two lines,
    // and an empty text gives none.
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::stringstream s(text);
        std::string line;
        while (std::getline(s, line)) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
};

// Without --info the list has one line for each member, so counting lines counts members. An empty
// standard error shows that the archive was read without a complaint.
TEST_F(CliTest, ListsEveryFixtureInStoreOrder) {
    struct Case {
        const char* file;
        size_t members;
    } cases[] = {{"infozip.zip", 6}, {"python.zip", 4},       {"sevenzip.zip", 4},
                 {"bsdtar.zip", 6},  {"infozip-pipe.zip", 6}, {"streamed.zip", 1},
                 {"zip64.zip", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult r = Cli("list --sort 0 " + Put(c.file, Fixture(c.file)).string());
        EXPECT_EQ(r.status, cli::EXIT_READ);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Lines(r.out).size(), c.members);
    }
}

TEST_F(CliTest, ANameEndingInDotZipIsListedAsAnArchiveWhateverItsDots) {
    for (const char* name : {"photos.2024.zip", "backup.tar.ZIP"}) {
        SCOPED_TRACE(name);
        const CliResult r = Cli("list --sort 0 " + Put(name, Fixture("sevenzip.zip")).string());
        EXPECT_EQ(r.status, cli::EXIT_READ);
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> lines = Lines(r.out);
        // An ASSERT, not an EXPECT, as lines[0] below must exist.
        ASSERT_EQ(lines.size(), 4u);
        // The list shows the archive's name in its 12 characters.
        const std::string shown = std::string(name).substr(0, 12);
        // The tabs on both sides make this a match of the whole column: photos.2024.zip must
        // appear as "photos.2024." and backup.tar.ZIP as "backup.tar.Z", no longer and no shorter.
        EXPECT_NE(lines[0].find("\t" + shown + "\t"), std::string::npos) << lines[0];
    }
}

TEST_F(CliTest, ListLinesAreThoseOfTheWindow) {
    const CliResult r = Cli("list --sort 0 " + Put("python.zip", Fixture("python.zip")).string());
    EXPECT_EQ(r.status, cli::EXIT_READ);
    // The third name's literal is split after \xBC because a hex escape takes in every hex digit
    // that follows, and the b and e of "ber" are hex digits. The last line starts with a tab: that
    // member's name column is empty.
    EXPECT_EQ(r.out,
              "stored.txt\tpython.zip\t02-03-2001\t0k\n"
              "deflated.txt\tpython.zip\t12-31-2010\t3k\n"
              "na\xC3\xAFve-\xC3\xBC"
              "ber\tpython.zip\t06-15-2020\t0k\n"
              "\tpython.zip\t06-15-2020\t0k\n");
}

// bsdtar's "Привет.txt" in code page 866: every command that shows names
// shows it in the code page --codepage names, as the window does in the
// one chosen.
TEST_F(CliTest, CodePageReadsNamesWithoutTheUtf8FlagInThatCodePage) {
    // The archive gets a folder of its own so that a search started there meets nothing else; the
    // catalog is saved outside it.
    fs::create_directories(dir_ / "zips");
    Spit(dir_ / "zips" / "ru.zip", Fixture("bsdtar-cp866.zip"));
    const std::string catalog = (dir_ / "ru.ARK").string();
    // The catalog is written without --codepage and then listed below under several code pages, so
    // it has to keep the stored bytes of a name and leave the decoding to the command that shows
    // it.
    ASSERT_EQ(Cli("search --start " + (dir_ / "zips").string() + " -o " + catalog).status,
              cli::EXIT_READ);
    const std::string cyrillic = "\u041F\u0440\u0438\u0432\u0435\u0442.txt";
    const std::string dos = "\u00C5\u03B1\u00BF\u00F3\u00D1\u0393.txt";
    // Between them the rows try the option after a blank and after "=", as a number and as the
    // name cp866, given twice (the last one counts), on a catalog and on an archive, and with
    // list, resort and search.
    const struct {
        std::string args;
        std::string first;  // the start of the first line
    } cases[] = {
        {"list --sort 0 " + catalog, dos + "\tru.zip"},
        {"list --sort 0 --codepage 866 " + catalog, cyrillic + "\tru.zip"},
        {"list --codepage=cp866 --sort 0 " + catalog, cyrillic + "\tru.zip"},
        {"list --codepage 1251 --codepage 866 " + catalog, cyrillic + "\tru.zip"},
        {"list --codepage 866 " + (dir_ / "zips" / "ru.zip").string(), cyrillic + "\tru.zip"},
        {"resort --sort 1 --codepage 866 " + catalog, cyrillic},
        {"search --sort 0 --codepage 866 --start " + (dir_ / "zips").string(), cyrillic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, cli::EXIT_READ) << r.err;
        // rfind with position 0 looks at the start of the text only, so this asks whether the
        // output begins with c.first.
        EXPECT_EQ(r.out.rfind(c.first, 0), 0u) << r.out;
    }
    const CliResult info = Cli("list --info --codepage 866 " + catalog);
    // The newlines around the text make it match a whole line of the pane, not a part of one.
    EXPECT_NE(info.out.find("\nElement: " + cyrillic + "\n"), std::string::npos) << info.out;
}

// 7-Zip's AES members (method 99): the strength and the real method come
// from the AES extra field (0x9901), in --info, find and the export alike.
TEST_F(CliTest, AnAesMemberShowsItsStrengthAndRealMethod) {
    fs::create_directories(dir_ / "zips");
    Put("zips/aes.zip", Fixture("sevenzip-aes.zip"));
    const std::string catalog = (dir_ / "aes.ARK").string();
    ASSERT_EQ(Cli("search --sort 0 --start " + (dir_ / "zips").string() + " -o " + catalog).status,
              cli::EXIT_READ);
    const CliResult info = Cli("list --sort 0 --info " + catalog);
    EXPECT_NE(info.out.find("\nMethod: AES-256, Deflated\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\nMethod: AES-128, Stored\n"), std::string::npos) << info.out;
    const CliResult found = Cli("find --format jsonl .txt " + catalog);
    EXPECT_NE(found.out.find("\"method_name\":\"AES-256, Deflated\""), std::string::npos)
        << found.out;
    EXPECT_NE(found.out.find("\"method_name\":\"AES-128, Stored\""), std::string::npos)
        << found.out;
    const CliResult exported = Cli("export --format csv " + catalog);
    EXPECT_NE(exported.out.find(",99,\"AES-256, Deflated\","), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find(",99,\"AES-128, Stored\","), std::string::npos) << exported.out;
    EXPECT_EQ(exported.out.find("Unknown type"), std::string::npos) << exported.out;
}

TEST_F(CliTest, SortOptionOrdersTheList) {
    const fs::path zip = Put("infozip.zip", Fixture("infozip.zip"));
    const CliResult byName = Cli("list --sort 1 " + zip.string());
    // Both names looked for in this test have nine characters, so ten take in the tab after them
    // and a longer name with the same beginning would not pass.
    EXPECT_EQ(Lines(byName.out)[2].substr(0, 10), "hello.txt\t");
    const CliResult bySize = Cli("list --sort 4 " + zip.string());
    EXPECT_EQ(Lines(bySize.out).back().substr(0, 10), "zeros.bin\t");
}

TEST_F(CliTest, InfoPrintsThePaneAfterEachLine) {
    const fs::path zip = Put("infozip.zip", Fixture("infozip.zip"));
    const CliResult r = Cli("list --sort 0 --info " + zip.string());
    EXPECT_EQ(r.status, cli::EXIT_READ);
    const std::vector<std::string> lines = Lines(r.out);
    // Nine lines a member: its list line and the eight lines of the pane.
    ASSERT_EQ(lines.size(), 6u * 9);
    const std::vector<std::string> readme(lines.begin() + 18, lines.begin() + 27);
    // The ratio is the share saved: 1 - 44 / 1280 = 0.965625, shown as 96.56%.
    EXPECT_EQ(readme, (std::vector<std::string>{
                          "README.TXT\tinfozip.zip\t01-01-1995\t1k",
                          "Element: docs/README.TXT",
                          "Zip File: " + zip.string(),
                          "Size: 1,280",
                          "Compresed: 44",
                          "Ratio: 96.56%",
                          "Modified: 01-01-1995  12:00:30",
                          "Comment: readme comment",
                          "Method: Deflated",
                      }));
}

// An archive of one member `big.bin` whose central record marks both sizes
// and gives them in its ZIP64 extra field, with no local header before it.
std::string Zip64Archive(uint64_t size, uint64_t compressed) {
    // The mark in a 32-bit size field sends the reader to the ZIP64 extra field. The ZIP format
    // puts the uncompressed size first there, hence the order of the two values given to
    // Zip64Extra.
    return testkit::ZipBuilder()
        .Add({.name = "big.bin",
              .time = 0,
              .versionNeeded = 45,
              .compressedSize = ZIP64_SIZE_MARK,
              .uncompressedSize = ZIP64_SIZE_MARK,
              .centralExtra = testkit::Zip64Extra({size, compressed}),
              .localHeader = false})
        .Build();
}

// Sizes of 2^63 and more are shown as the unsigned values they are, and the
// run ends normally, with no temporary catalog left.
TEST_F(CliTest, InfoShowsZip64SizesUpToTheLargest) {
    const std::string peer = "/work/shared/corpus/peer/libzip/incons-zip64-checkcons-overflow.zip";
    const struct {
        const char* label;
        std::string bytes;
        const char *size, *compressed, *ratio, *thousands;
    } cases[] = {
        {"2^64 - 1 and 2^63", Zip64Archive(UINT64_MAX, uint64_t{1} << 63),
         "18,446,744,073,709,551,615", "9,223,372,036,854,775,808", "50.00%", "18446744073709551"},
        {"2^63 and 2^64 - 1", Zip64Archive(uint64_t{1} << 63, UINT64_MAX),
         "9,223,372,036,854,775,808", "18,446,744,073,709,551,615", "-100.00%", "9223372036854775"},
        {"the peer corpus's overflow bait", fs::exists(peer) ? Slurp(peer) : "",
         "18,446,744,073,709,551,615", "18,446,744,073,709,551,615", "0%", "18446744073709551"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.bytes.empty()) continue;  // no corpus on this machine
        const CliResult r = Cli("list --info " + Put("big.zip", c.bytes).string());
        EXPECT_EQ(r.status, cli::EXIT_READ) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0].substr(lines[0].rfind('\t')), std::string("\t") + c.thousands + "k");
        EXPECT_EQ(lines[3], std::string("Size: ") + c.size);
        EXPECT_EQ(lines[4], std::string("Compresed: ") + c.compressed);
        EXPECT_EQ(lines[5], std::string("Ratio: ") + c.ratio);
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    }
}

// Members of 2 GiB, 4 GiB and far more, as central records only: with a
// 32-bit size, or marked and given in the ZIP64 field.
TEST_F(CliTest, TheSizeOrderPutsLargeMembersLastAndTheListShowsTheirSizes) {
    struct Big {
        const char* name;
        uint64_t size;
    };
    const Big members[] = {
        {"top.bin", UINT64_MAX},
        {"zzz.iso", uint64_t{5} << 30},
        {"two.bin", 3'000'000'000},
        {"huge1.img", 200'000'000'000'000},
        {"max32.bin", 0xFFFFFFFE},
        {"aaa.iso", 6'000'000'000},
        {"huge0.img", 300'000'000'000'000},
        {"b.bin", 2'000'000'001},
        {"a.bin", 2'000'000'999},
        {"tb1.img", 1'000'000'000'000},
        {"tb0.img", 1'000'000'500'000},
        {"atb.img", 4'000'000'000'000},
        {"mtb.img", 3'000'000'000'000},
    };
    testkit::ZipBuilder zip;
    zip.Add({.name = "small", .data = std::string(12345, 's')});
    zip.Add({.name = "empty"});
    for (const Big& m : members) {
        const bool wide = m.size > 0xFFFFFFFE;
        zip.Add({.name = m.name,
                 .versionNeeded = static_cast<uint16_t>(wide ? 45 : 20),
                 .compressedSize = 0,
                 .uncompressedSize = wide ? ZIP64_SIZE_MARK : static_cast<uint32_t>(m.size),
                 .centralExtra = wide ? testkit::Zip64Extra({m.size}) : std::string(),
                 .localHeader = false});
    }
    const CliResult r = Cli("list --sort 4 " + Put("big.zip", zip.Build()).string());
    EXPECT_EQ(r.status, cli::EXIT_READ) << r.err;
    std::vector<std::string> shown;
    for (const std::string& line : Lines(r.out))
        shown.push_back(line.substr(0, line.find('\t')) + " " + line.substr(line.rfind('\t') + 1));
    // In the true order of their sizes, up to sizes the record holds in
    // thousands of bytes; b.bin and a.bin share theirs, and so do the two
    // near 1 TB in millions, and go by name then; the sizes beyond sit at
    // the top, by name.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "empty 0k",
                         "small 12k",
                         "a.bin 2000000k",
                         "b.bin 2000000k",
                         "two.bin 3000000k",
                         "max32.bin 4294967k",
                         "zzz.iso 5368709k",
                         "aaa.iso 6000000k",
                         "tb0.img 1000000500k",
                         "tb1.img 1000000000k",
                         "mtb.img 3000000000k",
                         "atb.img 4000000000k",
                         "huge0.img 300000000000k",
                         "huge1.img 200000000000k",
                         "top.bin 18446744073709551k",
                     }));
}

TEST_F(CliTest, TemporaryCatalogIsDeletedAtTheEnd) {
    Cli("list --info " + Put("a.zip", Fixture("sevenzip.zip")).string());
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// A catalog file as a search writes it, made here from one archive's
// central directory: start directory, archive record, copies, end record.
std::string CatalogOf(const std::string& zip, const std::string& dir, const std::string& name) {
    std::string catalog;
    AppendPathRecord(catalog, SIG_STARTDIR, "/start/", "");
    // The callers end `dir` with a slash: "/arch/" and "P.ZIP" are shown as /arch/P.ZIP in the
    // pane.
    AppendPathRecord(catalog, SIG_ARCHIVE, dir, name);
    catalog += testkit::CentralRecordsIn(zip);
    AppendEndRecord(catalog);
    return catalog;
}

TEST_F(CliTest, ReadsACatalogFileAndItsDetails) {
    // The test makes no /arch/P.ZIP, so the list and the details, comments included, have to come
    // from the catalog alone.
    const fs::path ark = Put("x.ark", CatalogOf(Fixture("python.zip"), "/arch/", "P.ZIP"));
    const CliResult r = Cli("list --sort 0 --info " + ark.string());
    EXPECT_EQ(r.status, cli::EXIT_READ);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u * 9);
    EXPECT_EQ(lines[0], "stored.txt\tP.ZIP\t02-03-2001\t0k");
    EXPECT_EQ(lines[2], "Zip File: /arch/P.ZIP");
    EXPECT_EQ(lines[7], "Comment: a member comment");
    EXPECT_EQ(lines[9 + 1], "Element: deep/dir/deflated.txt");
}

TEST_F(CliTest, StartDirectoryOfACatalogIsNotWrittenToTheSettings) {
    const fs::path ini = fs::path(ARKLIST_BIN_DIR) / "Arklist.ini";
    // The build directory may already hold a settings file, so the test compares presence and
    // bytes before and after the run instead of expecting no file.
    const bool existed = fs::exists(ini);
    const std::string before = existed ? Slurp(ini) : "";
    Cli("list " + Put("x.ark", CatalogOf(Fixture("python.zip"), "/a/", "P.ZIP")).string());
    EXPECT_EQ(fs::exists(ini), existed);
    if (existed) {
        EXPECT_EQ(Slurp(ini), before);
    }
}

// An empty archive holds nothing; an empty catalog is none, as no catalog
// written is empty.
TEST_F(CliTest, EmptyArchiveGivesNothingAndAnEmptyCatalogIsReported) {
    const CliResult zip = Cli("list --info " + Put("empty.zip", "").string());
    EXPECT_EQ(zip.status, cli::EXIT_READ);
    EXPECT_EQ(zip.out, "");
    EXPECT_EQ(zip.err, "");
    const fs::path ark = Put("empty.ark", "");
    const CliResult r = Cli("list --info " + ark.string());
    EXPECT_EQ(r.status, cli::EXIT_REPORTED);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "ARKLIST: Invalid Record format for: " + ark.string() + "\nARKLIST:  0 0 0 0 1\n");
}

TEST_F(CliTest, DamagedArchiveKeepsWholeRecordsAndReports) {
    const std::string good = Fixture("infozip.zip");
    // Records count from 0, so 1 is the second one.
    const size_t secondCentral = testkit::CentralRecordAt(good, 1);
    // The fixed part of a central record is 46 bytes long, so 20 bytes leave the second record
    // incomplete while the first is still whole. The first is therefore listed and the second
    // reported.
    const fs::path zip = Put("cut.zip", testkit::TruncatedAt(good, secondCentral + 20));
    const CliResult r = Cli("list --sort 0 " + zip.string());
    EXPECT_EQ(r.status, cli::EXIT_REPORTED);
    EXPECT_EQ(r.out, "TOP.TXT\tcut.zip\t01-01-1995\t0k\n");
    // The numbers are the record's first four bytes in decimal, 80 75 1 2 for "PK\1\2", then its
    // position counted from 1, which is why the offset has 1 added.
    EXPECT_EQ(r.err, "ARKLIST: Invalid Record format for: " + zip.string() +
                         "\nARKLIST:  80 75 1 2 " + std::to_string(secondCentral + 1) + "\n");
}

// An archive whose data ends before its end record, at a record boundary,
// is truncated as a search reports it: the members read are listed, and the
// cut is said and ends the command with 1.
TEST_F(CliTest, ATruncatedArchiveIsListedAsFarAsReadAndSaidSo) {
    const std::string good = Fixture("infozip.zip");
    const struct {
        size_t cut;
        std::string out;
    } cases[] = {
        {testkit::CentralRecordAt(good, 0), ""},
        {testkit::CentralRecordAt(good, 1), "TOP.TXT\tcut.zip\t01-01-1995\t0k\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        const fs::path zip = Put("cut.zip", testkit::TruncatedAt(good, c.cut));
        const CliResult r = Cli("list --sort 0 " + zip.string());
        EXPECT_EQ(r.status, cli::EXIT_REPORTED);
        EXPECT_EQ(r.out, c.out);
        const size_t read = c.out.empty() ? 0 : 1;
        EXPECT_EQ(r.err, "arklist-cli: " + zip.string() + ": the file ends at " +
                             std::to_string(c.cut) + " before its end record (" +
                             std::to_string(read) + (read == 1 ? " member" : " members") +
                             " read)\n");
    }
}

TEST_F(CliTest, NamesInMessagesCannotReachTheTerminalAsControlSequences) {
    const fs::path zip = Put("red\x1b[31m.zip", "garbage");
    // This path is quoted, unlike those of the other tests, because the bracket in it means
    // something to the shell.
    const CliResult r = Cli("list '" + zip.string() + "'");
    EXPECT_EQ(r.status, cli::EXIT_REPORTED);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // The escape byte comes out as U+241B, the visible symbol for it, and the rest of the name is
    // unchanged. 103 97 114 98 are the letters "garb" in decimal, found at position 1.
    EXPECT_EQ(r.err, "ARKLIST: Invalid Record format for: " +
                         (dir_ / "red\u241b[31m.zip").string() + "\nARKLIST:  103 97 114 98 1\n");
}

// A stored archive of `members` empty members named M00000.TXT, ..., every
// other field 0.
std::string ArchiveOfEmptyMembers(int members) {
    testkit::ZipBuilder zip;
    for (int i = 0; i < members; ++i) {
        // Up to 99,999 members the name takes ten characters and the terminating zero, which fits.
        char name[16];
        std::snprintf(name, sizeof name, "M%05d.TXT", i);
        zip.Add({.name = name, .date = 0, .time = 0, .versionMadeBy = 0, .versionNeeded = 0});
    }
    return zip.Build();
}

// How arklist-cli ended writing into a pipe closed early: its wait status,
// what the reader took and standard error.
struct Piped {
    int wait;
    std::string read, err;
};

TEST_F(CliTest, AReaderThatGoesAwayEndsEveryCommandQuietlyAsSigpipeDoes) {
    // 20,000 lines, far more than a pipe holds: the rest meets a closed pipe.
    fs::create_directories(dir_ / "zips");
    Put("zips/many.zip", ArchiveOfEmptyMembers(20000));
    const std::string zips = (dir_ / "zips").string(), ark = (dir_ / "many.ARK").string();
    ASSERT_EQ(Cli("search --start " + zips + " -o " + ark).status, cli::EXIT_READ);
    const std::string db = (dir_ / "many.db").string();
    ASSERT_EQ(Cli("export --format sqlite -o " + db + " " + ark).status, cli::EXIT_READ);
    // Runs arklist-cli with `args` (split at blanks, as the shell splits
    // them) into a real pipe whose reader takes the first `keep` bytes and
    // then closes its end.
    const auto piped = [&](const std::string& args, size_t keep) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            const std::string command = "TMPDIR=" + (dir_ / "tmp").string() + " exec " +
                                        ARKLIST_BIN_DIR + "/arklist-cli " + args + " 2>" +
                                        (dir_ / "stderr").string();
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        std::string read(keep, '\0');
        size_t got = 0;
        for (ssize_t n; got < keep && (n = ::read(ends[0], &read[got], keep - got)) > 0;) {
            got += static_cast<size_t>(n);
        }
        read.resize(got);
        ::close(ends[0]);
        int wait = 0;
        ::waitpid(child, &wait, 0);
        return Piped{wait, read, Slurp(dir_ / "stderr")};
    };
    const struct {
        std::string args;
        std::string first;  // the first bytes the reader takes
        std::string err;    // what standard error says before the pipe closes
    } cases[] = {
        {"list --sort 0 " + (dir_ / "zips/many.zip").string(), "M00000.TXT", ""},
        {"list --sort 0 " + ark, "M00000.TXT", ""},
        {"search --sort 0 --start " + zips, "M00000.TXT", "1 archive read, 0 damaged, 0 skipped\n"},
        {"search --sort 0 --start " + zips + " -o " + ark + "2", "M00000.TXT",
         "1 archive read, 0 damaged, 0 skipped\n"},
        {"find M0 " + ark, "M00000.TXT", ""},
        {"find M0 --start " + zips, "M00000.TXT", "1 archive read, 0 damaged, 0 skipped\n"},
        {"find M0 --db " + db, "M00000.TXT", ""},
        {"export --format csv " + ark, "name,", ""},
        {"export --format jsonl " + ark, "{\"name\":", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Piped r = piped(c.args, c.first.size());
        EXPECT_EQ(r.read, c.first);
        EXPECT_TRUE(WIFSIGNALED(r.wait) && WTERMSIG(r.wait) == SIGPIPE)
            << (WIFEXITED(r.wait) ? "exit status " + std::to_string(WEXITSTATUS(r.wait)) : "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    }
    // The save still ran to its end.
    EXPECT_EQ(Slurp(ark + "2"), Slurp(ark));
}

TEST_F(CliTest, AFailedWriteOfTheListIsAFailure) {
    // Every write to /dev/full fails as if the disk were full. It is a device of Linux and a few
    // other systems, so elsewhere the test is skipped.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
    // A list this short may fit in an output buffer, in which case the failure shows only when the
    // buffer is flushed at the end.
    const fs::path zip = Put("many.zip", ArchiveOfEmptyMembers(100));
    const std::string command = "TMPDIR=" + (dir_ / "tmp").string() + " " +
                                std::string(ARKLIST_BIN_DIR) + "/arklist-cli list " + zip.string() +
                                " >/dev/full";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    // The archive itself was read, so the status can only come from the output that could not be
    // written.
    EXPECT_EQ(WEXITSTATUS(raw), cli::EXIT_REPORTED);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(CliTest, MissingFileIsAFileErrorAnsweredIgnore) {
    const CliResult r = Cli("list " + (dir_ / "none.zip").string());
    EXPECT_EQ(r.status, cli::EXIT_REPORTED);
    EXPECT_EQ(r.out, "");
    // The message is one line on standard error, and standard output stays empty for a script that
    // reads the list from it.
    EXPECT_EQ(r.err, "Arklist Error #53: " + (dir_ / "none.zip").string() + ": File not found.\n");
}

TEST_F(CliTest, BadCommandLinesAreUsageErrors) {
    // No a.zip or b.zip is made, yet the status is EXIT_USAGE and not that of a missing file: the
    // line is refused before a file is looked for.
    for (const char* args : {"", "list", "list --sort 7 a.zip", "list --sort", "list --bad a.zip",
                             "list a.zip b.zip", "frobnicate"}) {
        SCOPED_TRACE(args);
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, cli::EXIT_USAGE);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: arklist-cli"), std::string::npos);
    }
}

// How arklist-cli ends while a search or a list writes its temporary
// catalog: by its ending (a message answered so, a failed write), or by
// Ctrl+C, SIGTERM (kill's default) and SIGHUP (the terminal closed), of
// which the first stops the walk at the next yield and a second ends. One
// row each; the temporary catalog goes with the process unless it has been
// saved or discarded, after which its name may be anyone's.
struct EndingCase {
    const char* name;
    enum How {
        Ended,                  // ExitingEnding::End(1)
        SecondSignal,           // a signal, a yield, the same signal again
        SecondSignalAfterSave,  // the catalog saved between the two
    } how;
    bool stillWriting;  // the catalog still the temporary one at the end
    // 0 in the rows that end without a signal, where it is not read.
    int signal;
    int exitCode;
    const char* says;  // a pattern of standard error
};

// GoogleTest finds this by its name and argument type and uses it to print a row; without it a
// failure would show the bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// CliTest already derives from testing::Test, so the rows come in through WithParamInterface;
// testing::TestWithParam would bring a second Test base.
class EndingTest : public CliTest, public testing::WithParamInterface<EndingCase> {
  protected:
    // A Program whose search is writing the temporary catalog `temp`.
    static void Writing(Program& p, const fs::path& temp) {
        // No search runs: these two fields are all that tells the code under test that a temporary
        // catalog is open and where it is.
        p.catalog.TempCatalogPath = temp.string();
        p.catalog.TempCatalogOpen = true;
    }

    // What the child process does before it is to have ended.
    static void End(const EndingCase& c, const fs::path& temp) {
        // Runs in the child of EXPECT_EXIT and must not return. Codes 3, 4 and 5 tell which step
        // went wrong: 3, canceled before a signal came; 4, the first signal did not do exactly its
        // part; 5, the second signal did not end the process. No row expects one of these codes.
        if (c.how == EndingCase::Ended) {
            Program p;
            Writing(p, temp);
            // Saved and discarded: the name may be anyone's now.
            if (!c.stillWriting) p.catalog.TempCatalogOpen = false;
            cli::ExitingEnding ending;
            ending.program = &p;
            // Ends the process, so the rest of the function is for the signal rows.
            ending.End(1);
        }
        // The variable hides the namespace of the same name, but a name before :: is looked up
        // among namespaces and types only, so cli::InterruptPump below still means the namespace.
        cli::Cli cli;
        Writing(cli.p, temp);
        cli::InterruptPump pump(cli.p);
        // A yield before any signal, which must cancel nothing; exit code 3 below reports it if it
        // does.
        cli.p.services.events->DoEvents();
        if (c.how == EndingCase::SecondSignalAfterSave) {
            cli.p.catalog.TempCatalogOpen = false;
            // No yield follows the save, so this call has to bring the pump up to date. With the
            // old path still remembered, the second signal would delete a file that is no longer
            // temporary.
            pump.RememberTempCatalog();
            // Two signals with no yield between them: the second must end the process although the
            // first has not been acted on yet.
            std::raise(c.signal);
            std::raise(c.signal);
            std::_Exit(5);
        }
        if (cli.p.catalog.CancelRequested) std::_Exit(3);
        std::raise(c.signal);
        cli.p.services.events->DoEvents();
        // The second yield must not announce the cancel again: boxes.shown has to be 1 after both.
        // The file must still exist, since the first signal only asks the walk to stop.
        cli.p.services.events->DoEvents();
        if (!cli.p.catalog.CancelRequested || cli.boxes.shown != 1 || !fs::exists(temp))
            std::_Exit(4);
        // The process has to end inside this call. std::_Exit after it runs no destructors, so no
        // clean-up of theirs could delete the file and hide a failure.
        std::raise(c.signal);
        std::_Exit(5);
    }
};

// A signal's exit code is 128 plus its number, as shells report it: 130 for SIGINT, 143 for
// SIGTERM, 129 for SIGHUP. An empty pattern accepts whatever is on standard error. The names
// become parts of test names, so they must be unique and made of letters, digits and underscores.
const EndingCase kEndings[] = {
    {"EndingDeletesTheTemporaryCatalogBeingWritten", EndingCase::Ended, true, 0, cli::EXIT_REPORTED,
     ""},
    {"EndingKeepsAFileThatIsNoLongerTheTemporaryCatalog", EndingCase::Ended, false, 0,
     cli::EXIT_REPORTED, ""},
    {"FirstSignalStopsAtTheNextYieldSecondDeletesAndEnds_SIGINT", EndingCase::SecondSignal, true,
     SIGINT, 128 + SIGINT, "canceled by User request"},
    {"FirstSignalStopsAtTheNextYieldSecondDeletesAndEnds_SIGTERM", EndingCase::SecondSignal, true,
     SIGTERM, 128 + SIGTERM, "canceled by User request"},
    {"FirstSignalStopsAtTheNextYieldSecondDeletesAndEnds_SIGHUP", EndingCase::SecondSignal, true,
     SIGHUP, 128 + SIGHUP, "canceled by User request"},
    {"ASecondSignalAfterTheSaveDeletesNothing", EndingCase::SecondSignalAfterSave, false, SIGTERM,
     128 + SIGTERM, ""},
};

TEST_P(EndingTest, EndsAndLeavesTheTemporaryCatalogAsTheRowSays) {
    const EndingCase& c = GetParam();
    const fs::path temp = Put("~ARK0001.TMP", "PKef");
    // End runs in a child process, so what it changes in memory is lost here. The exit code,
    // standard error and the file on disk are all that the parent can check.
    EXPECT_EXIT(End(c, temp), testing::ExitedWithCode(c.exitCode), c.says);
    // A catalog still being written must be gone; one already saved or discarded must still be
    // there.
    EXPECT_EQ(fs::exists(temp), !c.stillWriting);
}

// The row's name becomes the part of the test's name after the slash, the slash that SetUp
// replaces.
INSTANTIATE_TEST_SUITE_P(Endings, EndingTest, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<EndingCase>& tested) {
                             return std::string(tested.param.name);
                         });

// Ctrl+C that the sort of a load is the first to see (the read does not
// yield here) stops the sort as Stop does in the window: the elements stay
// in the order they came, and the stop message says so.
TEST_F(CliTest, ASignalDuringTheSortKeepsTheFoundOrderAndSaysSo) {
    cli::Cli cli;
    Program& p = cli.p;
    p.services.bvapi = &testkit::BuildLibrary();
    p.settings.SortOption = SORT_NAME;
    cli::InterruptPump pump(p);
    CreateMBA(p);
    std::vector<std::string> found;
    for (int i = 0; i < 100000; ++i) found.push_back(std::to_string((i * 7919) % 100000));
    testing::internal::CaptureStderr();
    const bool sorted = FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
        for (const std::string& name : found) {
            ElementRecord e{};
            std::memset(&e, ' ', 24);
            std::memcpy(e.elementName, name.data(), name.size());
            CatalogInsert(p, e);
        }
        std::raise(SIGINT);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sorted);
    EXPECT_EQ(err, std::string("ARKLIST: ") + SORT_STOPPED_TEXT + "\n");
    const uint32_t count = p.catalog.zrMBA.count;
    ASSERT_EQ(count, found.size());
    for (uint32_t i = 0; i < found.size(); ++i) {
        ElementRecord e{};
        ASSERT_EQ(p.services.bvapi->MEMORYBLOCKGET(&p.catalog.zrMBA, &e, int32_t(i + 1)), 0);
        ASSERT_EQ(std::string(e.elementName, found[i].size()), found[i]) << i;
    }
}

TEST(GivingUpAnswer, IgnoreElseCancelElseNo) {
    namespace mb = platform::mb;
    // The set of buttons decides, not the default button: DEFBUTTON2 makes Retry the default here,
    // and the answer is still Ignore.
    EXPECT_EQ(cli::GivingUpAnswer(mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2),
              mb::IDIGNORE);
    EXPECT_EQ(cli::GivingUpAnswer(mb::ICONEXCLAMATION + mb::RETRYCANCEL), mb::IDCANCEL);
    EXPECT_EQ(cli::GivingUpAnswer(mb::ICONEXCLAMATION + mb::YESNO), mb::IDNO);
    // Cancel and No are both offered, and Cancel goes first.
    EXPECT_EQ(cli::GivingUpAnswer(mb::YESNOCANCEL), mb::IDCANCEL);
    EXPECT_EQ(cli::GivingUpAnswer(mb::OK), mb::IDOK);
}

TEST(ParseSortOption, TakesTheNumberOfASortOrderAndNothingElse) {
    // The text must be exactly the digit: a leading zero, a sign, a blank or a decimal point is
    // refused even where a number parser would accept it.
    const struct {
        const char* text;
        int16_t sort;  // -1: refused
    } cases[] = {{"0", 0},   {"1", 1},   {"4", 4}, {"5", -1}, {"-1", -1}, {"04", -1},
                 {" 1", -1}, {"1 ", -1}, {"", -1}, {"x", -1}, {"1.0", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at the value that stands for a refusal, so the last check also shows that a
        // refused text leaves the caller's variable as it was.
        int16_t sort = -1;
        EXPECT_EQ(cli::ParseSortOption(c.text, sort), c.sort >= 0);
        EXPECT_EQ(sort, c.sort);
    }
}

TEST(ParseSortOption, TheMessagesListTheOptions) {
    EXPECT_EQ(cli::SortOptionList(), "0, 1, 2, 3 or 4");
    EXPECT_EQ(cli::SortOptionRange(), "0..4");
}

}  // namespace
