// arklist-cli search, dups and resort run as a program on a directory tree
// of real archives.
#include "arklist/cli/search_commands.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>

#include "arklist/cli/cli_run_test_support.h"
#include "arklist/engine/zip/zip_builder_testing.h"

namespace {

using namespace search_test;
using cli_test::CliRun;

class SearchCliTest : public cli_test::CliRunTest {
  protected:
    // The first line where `a` and `b` differ, as "line N: a-line | b-line";
    // empty when they are the same.
    static std::string FirstDifference(const std::string& a, const std::string& b) {
        const std::vector<std::string> x = Lines(a + "\n"), y = Lines(b + "\n");
        for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
            const std::string l = i < x.size() ? x[i] : "", r = i < y.size() ? y[i] : "";
            if (l != r) return "line " + std::to_string(i + 1) + ": " + l + " | " + r;
        }
        return "";
    }

    // `tmp` is the TMPDIR of the program under test, so a file found here is a temporary catalog
    // that was not disposed of.
    bool TempFolderEmpty() const { return fs::is_empty(tmp); }

    // Runs arklist-cli with `args`, standard error on a pseudo-terminal and
    // standard output into the file `out`, TMPDIR in the test's folder.
    // After each read `onOutput` sees the child and all the terminal showed
    // so far, which ends in `terminal`. Gives the child's wait status.
    int OnTerminal(std::vector<std::string> args, const std::string& out, std::string& terminal,
                   const std::function<void(pid_t, const std::string&)>& onOutput = {}) {
        const std::string cli = std::string(ARKLIST_BIN_DIR) + "/arklist-cli";
        args.insert(args.begin(), cli);
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, which therefore must not change between
        // here and execv. data() is used because execv wants pointers to non-const characters.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int master = -1;
        // The child gets the pseudo-terminal as standard input, output and error. Standard output
        // is then moved to a file, which leaves the list apart from what the terminal shows.
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        if (child < 0) {
            ADD_FAILURE() << "forkpty failed";
            return -1;
        }
        if (child == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            // _exit is used because exit would run the test program's own exit handlers and flush
            // its copied buffers in the child. 99 and 98 differ from the statuses 0, 1 and 2 that
            // the tests expect of the program.
            if (!freopen(out.c_str(), "w", stdout)) _exit(99);
            execv(cli.c_str(), argv.data());
            _exit(98);
        }
        char buffer[4096];
        for (;;) {
            pollfd fd{master, POLLIN, 0};
            // Ten seconds without output end the reading.
            if (poll(&fd, 1, 10000) <= 0) break;
            const ssize_t n = read(master, buffer, sizeof buffer);
            // On Linux, reading the master side fails with EIO once the child has closed its side,
            // so a negative result is the usual end here and not an error of the test.
            if (n <= 0) break;
            terminal.append(buffer, static_cast<size_t>(n));
            // The callback is given the whole text so far, because a single read may end in the
            // middle of a path it looks for.
            if (onOutput) onOutput(child, terminal);
        }
        int status = 0;
        // The child is waited for before the master is closed. Closing it first would hang up the
        // terminal and send SIGHUP to a child still running, which the program takes as a request
        // to stop.
        waitpid(child, &status, 0);
        close(master);
        return status;
    }
};

TEST_F(SearchCliTest, SearchPrintsTheListAndSavesTheCatalog) {
    BuildTree(root);
    const std::string ark = world.path() + "/x.ARK";
    const CliRun r = Cli("search --start " + root + " --sort 1 -o " + ark);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(lines.size(), static_cast<size_t>(TreeMembers()));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a.substr(0, a.find('\t')).c_str(), b.substr(0, b.find('\t')).c_str()) < 0;
    }));
    const ParsedCatalog c = ParseCatalog(ReadFile(ark));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.startDir, root);
    EXPECT_EQ(c.archives.size(), TreeArchives().size());
    for (const CatalogArchive& a : c.archives) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.CentralBytes(), CentralDirectoryOf(ReadFile(a.dir + a.name)));
    }
    EXPECT_TRUE(TempFolderEmpty());
    // Not a terminal: no progress, only the summary line; the tree's empty
    // archive, its link back to its root, its FIFO and its folder named
    // like an archive are passed by.
    EXPECT_EQ(r.err,
              std::to_string(TreeArchives().size() - 1) + " archives read, 0 damaged, 4 skipped\n");
}

// The sort option orders the printed list only. The two lists must differ as printed, or the test
// would show nothing, and must hold the same lines once both are sorted.
TEST_F(SearchCliTest, TheSortOptionDoesNotChangeTheCatalogBytes) {
    BuildTree(root);
    const CliRun none = Cli("search --start " + root + " --sort 0 -o " + world.path() + "/0.ARK");
    const CliRun name = Cli("search --start " + root + " --sort 1 -o " + world.path() + "/1.ARK");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(name.status, 0);
    EXPECT_EQ(ReadFile(world.path() + "/0.ARK"), ReadFile(world.path() + "/1.ARK"));
    std::vector<std::string> a = Lines(none.out), b = Lines(name.out);
    EXPECT_NE(a, b);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

// Reading ahead on threads changes nothing a user sees: the list, the
// messages and the catalog file are those of one thread, whatever the
// number, the setting's default included, in every sort order.
TEST_F(SearchCliTest, ReadingAheadGivesTheSameListMessagesAndCatalog) {
    BuildTree(root);
    // Spreads 20 folders over seven parents: d = 9 gives gen/d2/e9. Odd and even folders get
    // different archives, so results delivered in the wrong order would show in the output.
    for (int d = 0; d < 20; ++d) {
        const std::string dir = root + "/gen/d" + std::to_string(d % 7) + "/e" + std::to_string(d);
        fs::create_directories(dir);
        WriteFile(dir + "/a.zip", FixtureBytes(d % 2 ? "infozip.zip" : "python.zip"));
        // The first 150 bytes of an archive cannot be read as a whole one, so each of the 20
        // folders also adds a damaged archive and its message.
        WriteFile(dir + "/cut.zip", FixtureBytes("sevenzip.zip").substr(0, 150));
    }
    for (const char* sort : {"0", "1", "4"}) {
        SCOPED_TRACE(sort);
        const std::string args = std::string("search --sort ") + sort + " --start " + root;
        // The run on one thread is the reference for the runs below.
        const CliRun one = Cli(args + " --readahead 1 -o " + world.path() + "/1.ARK");
        EXPECT_EQ(one.status, 1);  // the damaged archives' messages
        EXPECT_NE(one.err.find("Invalid Record format for: "), std::string::npos);
        // The empty entry gives no --readahead, so that run uses the number from the settings.
        for (const char* threads : {"", " --readahead 2", " --readahead 8", " --readahead 64"}) {
            SCOPED_TRACE(threads);
            const CliRun many = Cli(args + threads + " -o " + world.path() + "/n.ARK");
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(many.out, one.out);
            // Comparing the whole text also fixes the order of the messages, not just their
            // number.
            EXPECT_EQ(many.err, one.err);
            EXPECT_EQ(ReadFile(world.path() + "/n.ARK"), ReadFile(world.path() + "/1.ARK"));
        }
    }
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(SearchCliTest, ReadAheadTakesANumberOfThreads) {
    // 0 and 65 lie just outside the range of 1 to 64. "-1", "x" and "4x" fail on a character that
    // is no digit, and "100" on its length.
    for (const char* value : {"0", "65", "-1", "x", "4x", "100"}) {
        SCOPED_TRACE(value);
        const CliRun r = Cli(std::string("search --readahead ") + value);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--readahead: takes a number of threads from 1 to 64"),
                  std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    // An option without its value is a usage error too, and is checked by status alone.
    EXPECT_EQ(Cli("search --readahead").status, 2);
}

TEST_F(SearchCliTest, SearchWithoutOutputLeavesNoFile) {
    WriteFile(root + "/one.zip", FixtureBytes("sevenzip.zip"));
    const CliRun r = Cli("search --start " + root);
    EXPECT_EQ(r.status, 0);
    // The archive has four members, and the list has one line for each.
    EXPECT_EQ(Lines(r.out).size(), 4u);
    EXPECT_TRUE(TempFolderEmpty());
}

// However a save fails, whether the question's answer gives up the save or
// ends the program, the search's temporary catalog stays, whole, and both
// messages name the file they are about.
TEST_F(SearchCliTest, AFailedSaveKeepsTheTemporaryCatalogAndSaysWhere) {
    WriteFile(root + "/one.zip", FixtureBytes("sevenzip.zip"));
    const std::string saved = world.path() + "/saved";
    fs::create_directories(saved);
    // Another user may search and write TMPDIR, and may not write `saved`.
    ::chmod(world.path().c_str(), 0755);
    ::chmod(tmp.c_str(), 0777);
    // Permission bits do not hold root back. As root, the case without permission therefore runs
    // the program as user 65534 through setpriv; otherwise it takes the write permission off the
    // folder.
    const bool root_ = platform_testing::RunningAsRoot();
    const std::string& unmountable = platform_testing::PrivateMountsUnavailable();
    // TARGET in `error` is replaced by the path of the case, and `wrapper` is handed to Cli to run
    // the program under another command. A non-empty `skip` is the reason for leaving the case
    // out. The overlong name has 252 + 4 = 256 bytes, one more than allowed.
    struct Case {
        const char* what;
        std::string target;
        std::string error;  // "Arklist Error #n" and the question's text
        std::string wrapper;
        std::string skip;
    } cases[] = {
        {"a directory of that name", saved, "Arklist Error #75: TARGET: Path/File access error.",
         "", ""},
        {"a missing directory", world.path() + "/nowhere/x.ARK",
         "Arklist Error #76: TARGET: Path doesn't exist.", "", ""},
        {"a name longer than 255 bytes", saved + "/" + std::string(252, 'n') + ".ARK",
         "Arklist Error #64: TARGET: Filename is illegal.", "", ""},
        {"a full disk, answered No", world.path() + "/full/x.ARK",
         "Arklist Error #61: TARGET: Disk is full. Continue?", "", unmountable},
        {"no permission, answered Cancel", saved + "/x.ARK",
         "Arklist Error #70: TARGET: Permission to access file denied.",
         root_ ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.skip.empty()) {
            std::printf("skipped: %s: %s\n", c.what, c.skip.c_str());
            continue;
        }
        // Declared inside the loop, so the mount object lasts for one case and is gone before the
        // next begins.
        std::unique_ptr<platform_testing::ScopedMount> full;
        if (c.target.find("/full/") != std::string::npos) {
            fs::create_directories(world.path() + "/full");
            full = std::make_unique<platform_testing::ScopedMount>("tmpfs", world.path() + "/full",
                                                                   "tmpfs", "size=8k,mode=0777");
            ASSERT_EQ(full->error(), "");
            // 64 KiB do not fit into a file system of 8 KiB, so no room is left for the catalog.
            WriteFile(world.path() + "/full/filler", std::string(64 * 1024, 'f'));  // fills it
        }
        // Mode 0500 still lets the folder be entered and listed but lets no file be made in it.
        // The mode is put back right after the run, so that the folder can be written again.
        if (!root_ && c.what == std::string("no permission, answered Cancel"))
            ::chmod(saved.c_str(), 0500);
        const CliRun r = Cli("search --start " + root + " -o " + c.target, "", c.wrapper);
        ::chmod(saved.c_str(), 0755);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Lines(r.out).size(), 4u);  // the list is printed all the same
        std::string error = c.error;
        error.replace(error.find("TARGET"), 6, c.target);
        EXPECT_NE(r.err.find(error + "\n"), std::string::npos) << r.err;
        const std::string said =
            "arklist-cli: the catalog was not saved to " + c.target + "; it stays in ";
        const size_t at = r.err.find(said);
        ASSERT_NE(at, std::string::npos) << r.err;
        // The path of the kept catalog is what follows the message up to the end of its line. The
        // catalog is then read from there, which shows that the message names a real and whole
        // file.
        const size_t from = at + said.size();
        const std::string temp = r.err.substr(from, r.err.find('\n', from) - from);
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(tmp));
        const ParsedCatalog catalog = ParseCatalog(ReadFile(temp));
        EXPECT_TRUE(catalog.ok) << temp;
        EXPECT_EQ(catalog.archives.size(), 1u);
        for (const auto& e : fs::directory_iterator(saved)) {
            // rfind with position 0 matches only at the start of the name, so this tests for a
            // prefix.
            EXPECT_EQ(e.path().filename().string().rfind(".arklist-copy-", 0), std::string::npos)
                << "a partial copy stayed: " << e.path();
        }
        // Once the named file is removed the folder must be empty, which shows that the failed
        // save left that one file and nothing else.
        fs::remove(temp);
        EXPECT_TRUE(TempFolderEmpty());
    }
}

TEST_F(SearchCliTest, SearchOfDrives) {
    for (const char* d : {"c", "d", "e"}) {
        fs::create_directories(world.path() + "/" + d);
        WriteFile(world.path() + "/" + d + "/" + d + ".zip", FixtureBytes("sevenzip.zip"));
    }
    const std::string w = world.path();
    // Maps drive letters to folders of the test through the environment. E is marked removable, so
    // --all-drives has to pass it by while --drives can still name it.
    const std::string drives =
        "ARKLIST_DRIVES='C=" + w + "/c;D=" + w + "/d;E=" + w + "/e:removable'";
    struct Case {
        const char* args;
        std::vector<std::string> archives;
    } cases[] = {
        {"--drives d", {w + "/d/d.zip"}},
        {"--drives E,c", {w + "/e/e.zip", w + "/c/c.zip"}},
        {"--all-drives", {w + "/c/c.zip", w + "/d/d.zip"}},  // fixed disks only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string ark = w + "/drives.ARK";
        const CliRun r = Cli(std::string("search ") + c.args + " -o " + ark, drives);
        EXPECT_EQ(r.status, 0) << r.err;
        const ParsedCatalog cat = ParseCatalog(ReadFile(ark));
        ASSERT_TRUE(cat.ok);
        std::vector<std::string> found;
        for (const CatalogArchive& a : cat.archives) found.push_back(a.dir + a.name);
        // The order counts as well: "E,c" must search E before C, as the letters were given, and
        // lower case must find the same drives.
        EXPECT_EQ(found, c.archives);
    }
    EXPECT_EQ(Cli("search --drives q", drives).status, 2);
}

TEST_F(SearchCliTest, BadSearchArgumentsAreUsageErrors) {
    // Most of these fail while the options are parsed. "--drives 1" gets past that and is refused
    // in Run, where ChosenDrives finds no drive of that name; it must end with the same status and
    // usage text.
    for (const char* args :
         {"search --start", "search --start ''", "search -o ''", "search --sort 5",
          "search --start a --all-drives", "search --bogus", "search --drives 1", "dups",
          "resort x.ARK", "resort --sort 9 x.ARK"}) {
        SCOPED_TRACE(args);
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: arklist-cli"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SearchCliTest, WithoutACurrentDirectoryARelativePathIsReportedNotACrash) {
    BuildTree(root);
    const std::string gone = world.path() + "/gone";
    // The first run needs the current directory for its default start, the second for its relative
    // -o. These are the two paths that Run has to make absolute.
    for (const std::string& args :
         {std::string("search"), "search --start " + root + " -o x.ARK"}) {
        SCOPED_TRACE(args);
        fs::create_directories(gone);
        // The shell enters the folder and removes it, and the program inherits a current directory
        // that no longer exists. The folder is made anew for each run.
        const std::string command = "cd " + gone + " && rmdir " + gone + " && TMPDIR=" + tmp + " " +
                                    ARKLIST_BIN_DIR + "/arklist-cli " + args + " >/dev/null 2>" +
                                    world.path() + "/stderr";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_EQ(ReadFile(world.path() + "/stderr"),
                  "arklist-cli: the current directory no longer exists\n");
        EXPECT_TRUE(TempFolderEmpty());
    }
}

TEST_F(SearchCliTest, DupsPrintsTheDuplicatesAndTheirCount) {
    BuildTree(root);
    const std::string ark = world.path() + "/x.ARK";
    ASSERT_EQ(Cli("search --start " + root + " --sort 3 -o " + ark).status, 0);
    const CliRun r = Cli("dups " + ark);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Each fixture lies twice in the tree, so every name occurs at least
    // twice and every element is a duplicate, but for the folder entries:
    // they have no name.
    size_t folders = 0;
    for (const std::string& line : Lines(Cli("list " + ark).out)) folders += line[0] == '\t';
    EXPECT_GT(folders, 0u);
    EXPECT_EQ(lines.size(), TreeMembers() - folders);
    EXPECT_EQ(r.err, std::to_string(lines.size()) + " duplicates found in " +
                         std::to_string(TreeMembers()) + " elements\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::string name = lines[i].substr(0, lines[i].find('\t'));
        const bool before = i > 0 && lines[i - 1].substr(0, lines[i - 1].find('\t')) == name;
        const bool after =
            i + 1 < lines.size() && lines[i + 1].substr(0, lines[i + 1].find('\t')) == name;
        EXPECT_TRUE(before || after);
    }
}

TEST_F(SearchCliTest, DupsWithoutDuplicatesSaysSo) {
    WriteFile(root + "/one.zip", FixtureBytes("sevenzip.zip"));
    const std::string ark = world.path() + "/x.ARK";
    ASSERT_EQ(Cli("search --start " + root + " -o " + ark).status, 0);
    const CliRun r = Cli("dups " + ark);
    EXPECT_EQ(r.err, "ARKLIST: No duplicates found\n");
    // Without duplicates the list is not reduced, so all four members are still printed.
    EXPECT_EQ(Lines(r.out).size(), 4u);
}

TEST_F(SearchCliTest, ResortOrdersByTheChosenOption) {
    BuildTree(root);
    const std::string ark = world.path() + "/x.ARK";
    ASSERT_EQ(Cli("search --start " + root + " --sort 0 -o " + ark).status, 0);
    const CliRun bySize = Cli("resort --sort 4 " + ark);
    EXPECT_EQ(bySize.status, 0) << bySize.err;
    std::vector<long> sizes;
    for (const std::string& line : Lines(bySize.out)) {
        // The size is the last field of a line. stol stops at the first character that is no
        // digit, so "0k" gives 0.
        sizes.push_back(std::stol(line.substr(line.rfind('\t') + 1)));
    }
    EXPECT_EQ(sizes.size(), static_cast<size_t>(TreeMembers()));
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    // Option 0 must give back the order of the file, which is the order in which an unsorted
    // search prints the same tree.
    const CliRun asFound = Cli("resort --sort 0 " + ark);
    const CliRun searched = Cli("search --start " + root + " --sort 0");
    EXPECT_EQ(asFound.out, searched.out);
}

TEST_F(SearchCliTest, NoCommandWritesTheSettingsFile) {
    BuildTree(root);
    const std::string ini = std::string(ARKLIST_BIN_DIR) + "/Arklist.ini";
    // The settings file may or may not be there before the test. Either way the commands must
    // leave it as it was: not created, not removed, not changed.
    const bool existed = fs::exists(ini);
    const std::string before = existed ? ReadFile(ini) : "";
    const std::string ark = world.path() + "/x.ARK";
    // The catalog's start directory would be written as STARTDIR by the window.
    for (const std::string& args : {"search --start " + root + " --sort 3 -o " + ark, "dups " + ark,
                                    "resort --sort 2 " + ark}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Cli(args).status, 0);
        EXPECT_EQ(fs::exists(ini), existed);
        EXPECT_EQ(existed ? ReadFile(ini) : "", before);
    }
}

// What the window chose (another sort, another code page, one reading
// thread) changes nothing a script gets: every command prints the same
// with that settings file as without one.
TEST_F(SearchCliTest, TheWindowsSettingsChangeNoCommandsOutput) {
    BuildTree(root);
    WriteFile(root + "/ru.zip", FixtureBytes("bsdtar-cp866.zip"));
    const std::string ini = OwnProgramFolder();
    const std::string ark = world.path() + "/x.ARK";
    ASSERT_EQ(Cli("search --start " + root + " -o " + ark).status, 0);
    const std::string commands[] = {
        "search --start " + root,   "list " + ark,
        "list " + root + "/ru.zip", "dups " + ark,
        "resort --sort 2 " + ark,   "find txt " + ark,
        "find txt --start " + root, "export --format csv " + ark,
    };
    std::vector<CliRun> without;
    for (const std::string& args : commands) without.push_back(Cli(args));
    WriteFile(ini, "[Arklist]\nSORT=0\nCODEPAGE=866\nREADAHEAD=1\n");
    for (size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(commands[i]);
        const CliRun with = Cli(commands[i]);
        EXPECT_EQ(with.status, without[i].status);
        EXPECT_EQ(FirstDifference(with.out, without[i].out), "");
        EXPECT_EQ(FirstDifference(with.err, without[i].err), "");
    }
    // The options still choose them.
    EXPECT_NE(Cli("list --sort 0 --codepage 866 " + ark).out, without[1].out);
}

// Ctrl+C, SIGTERM or SIGHUP while the search runs: standard error is a
// terminal, so the progress shows; the first progress line is the moment to
// signal. The search stops, what it found is printed and saved, and no
// temporary file stays. On a busy machine the search may end before the
// signal arrives (it then lands in the saving or the printing): then the tree grows fourfold and
// the signal is tried again.
TEST_F(SearchCliTest, ASignalStopsTheSearchAndKeepsWhatWasFound) {
    const std::string archive = FixtureBytes("infozip.zip");
    size_t folders = 0;
    const auto grow_to = [&](size_t wanted) {
        for (; folders < wanted; ++folders) {
            const std::string dir = root + "/d" + std::to_string(folders);
            fs::create_directories(dir);
            for (int a = 0; a < 50; ++a)
                WriteFile(dir + "/a" + std::to_string(a) + ".zip", archive);
        }
    };
    grow_to(40);
    const std::string kCanceled = "ARKLIST: Current process has been canceled by User request";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string ark = world.path() + "/stopped.ARK";
        const std::string out = world.path() + "/stdout";
        std::string terminal;
        int status = 0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            terminal.clear();
            bool signalled = false;
            status = OnTerminal({"search", "--start", root, "-o", ark}, out, terminal,
                                [&](pid_t child, const std::string& shown) {
                                    if (signalled || shown.find(root) == std::string::npos) return;
                                    kill(child, signal);
                                    signalled = true;
                                });
            ASSERT_TRUE(signalled) << terminal;
            ASSERT_TRUE(WIFEXITED(status)) << terminal;
            if (terminal.find(kCanceled) != std::string::npos) break;
            grow_to(folders * 4);
        }
        EXPECT_EQ(WEXITSTATUS(status), 1);  // a message was shown
        EXPECT_NE(terminal.find(kCanceled), std::string::npos);
        const ParsedCatalog c = ParseCatalog(ReadFile(ark));
        ASSERT_TRUE(c.ok);
        size_t members = 0;
        for (const CatalogArchive& a : c.archives) members += a.members.size();
        EXPECT_LT(members, folders * 50u * 6u);
        EXPECT_EQ(Lines(ReadFile(out)).size(), members);
        EXPECT_TRUE(TempFolderEmpty());
        fs::remove(ark);
    }
}

// True when `text` holds a C1 control (U+0080-U+009F) or a bidirectional
// control (U+202A-U+202E, U+2066-U+2069) written as UTF-8, or an escape
// character other than that of the progress line's own "clear the line".
bool HoldsActingControl(std::string text) {
    // Takes out the four bytes of the progress line's own sequence first: carriage return, escape,
    // "[" and "K". An escape character left after this came from somewhere else.
    for (size_t at; (at = text.find("\r\033[K")) != std::string::npos;) text.erase(at, 4);
    for (size_t i = 0; i < text.size(); ++i) {
        // Gives 0 past the end of the text, so a sequence cut off there neither matches nor reads
        // out of bounds.
        const auto b = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : 0; };
        if (b(i) == 0x1B) return true;
        // U+0080 to U+009F are written as C2 and a second byte of 80 to 9F; U+009B, for example,
        // is C2 9B.
        if (b(i) == 0xC2 && b(i + 1) >= 0x80 && b(i + 1) <= 0x9F) return true;
        // U+202A to U+202E are E2 80 AA to E2 80 AE, and the next line covers U+2066 to U+2069 as
        // E2 81 A6 to E2 81 A9.
        if (b(i) == 0xE2 && b(i + 1) == 0x80 && b(i + 2) >= 0xAA && b(i + 2) <= 0xAE) return true;
        if (b(i) == 0xE2 && b(i + 1) == 0x81 && b(i + 2) >= 0xA6 && b(i + 2) <= 0xA9) return true;
    }
    return false;
}

// Names that hold C1 and bidirectional controls, in an archive's file name,
// in stored member names and a member comment, reach neither standard
// output, nor standard error, nor the progress line as controls.
TEST_F(SearchCliTest, ControlsInNamesReachNoStreamAsControls) {
    // The literal is split because a hex escape takes in all hex digits that follow, and would
    // read the "2" as part of \x9B. A terminal that obeys U+009B followed by "2J" clears its
    // screen.
    const std::string zip = root +
                            "/a\xC2\x9B"
                            "2J.zip";  // U+009B, CSI
    WriteFile(zip, FixtureBytes("controls.zip"));
    // The archive that cannot be read lies outside the searched tree, so that
    // the search's first progress line, which always shows, names the other.
    const std::string bad = world.path() +
                            "/\xE2\x80\xAE"
                            "piz.zip";  // U+202E
    WriteFile(bad, "not an archive");

    const CliRun list = Cli("list --sort 1 --info '" + zip + "'");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_FALSE(HoldsActingControl(list.out)) << list.out;
    // Each control character becomes one U+FFFD, while the harmless "2J" after it stays as plain
    // text. The check covers the member's name and the archive's name in one line.
    EXPECT_EQ(Lines(list.out)[0], "csi\uFFFD2J.txt\ta\uFFFD2J.zip\t01-01-1995\t0k");
    EXPECT_NE(list.out.find("Comment: \uFFFDnote\uFFFD\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Element: \uFFFDtxt.exe\n"), std::string::npos) << list.out;

    const CliRun message = Cli("list '" + bad + "'");
    EXPECT_EQ(message.status, 1);
    EXPECT_FALSE(HoldsActingControl(message.err)) << message.err;
    EXPECT_EQ(Lines(message.err)[0],
              "ARKLIST: Invalid Record format for: " + world.path() + "/\uFFFDpiz.zip");

    // The search with standard error on a terminal, so that the progress
    // line shows the archives' names.
    const std::string out = world.path() + "/stdout";
    std::string terminal;
    // Standard error has to be a terminal here, since the archive's name reaches it through the
    // progress line.
    const int status = OnTerminal({"search", "--start", root}, out, terminal);
    ASSERT_TRUE(WIFEXITED(status)) << terminal;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Shows that the name was really drawn. Without this, the check for controls would also pass
    // on a terminal that showed no name at all.
    EXPECT_NE(terminal.find("File: " + root + "/a\uFFFD2J.zip"), std::string::npos) << terminal;
    EXPECT_FALSE(HoldsActingControl(terminal)) << terminal;
    const std::string listed = ReadFile(out);
    EXPECT_EQ(Lines(listed).size(), 2u);
    EXPECT_FALSE(HoldsActingControl(listed)) << listed;
}

// The sort after a search shows on the terminal's progress line as the
// window shows it: its phase and how far it has come, in percent.
TEST_F(SearchCliTest, TheSortShowsItsPhaseAndPercentOnTheTerminal) {
    testkit::ZipBuilder zip;
    for (int m = 0; m < 30000; ++m) zip.Add({.name = "M" + std::to_string((m * 7919) % 30000)});
    WriteFile(root + "/many.zip", zip.Build());
    const std::string out = world.path() + "/stdout";
    std::string terminal;
    const int status = OnTerminal({"search", "--start", root, "--sort", "1"}, out, terminal);
    ASSERT_TRUE(WIFEXITED(status)) << terminal;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::regex phase("\r\x1B\\[K30000  [0-9]{1,3}%  Sorting 30,000 elements\u2026");
    EXPECT_TRUE(std::regex_search(terminal, phase)) << terminal;
    EXPECT_FALSE(HoldsActingControl(terminal)) << terminal;
    EXPECT_EQ(Lines(ReadFile(out)).size(), 30000u);
}

// Reading a catalog shows the same line on a terminal: from its first
// record how much of the file is read, then the phase of the sort after it
// (the load's, or the re-sort's). What goes to standard output is what is
// printed without a terminal.
TEST_F(SearchCliTest, TheReadOfACatalogShowsItsPhasesOnTheTerminal) {
    testkit::ZipBuilder zip;
    for (int m = 0; m < 30000; ++m) zip.Add({.name = "M" + std::to_string((m * 7919) % 30000)});
    WriteFile(root + "/many.zip", zip.Build());
    const std::string ark = world.path() + "/many.ARK";
    ASSERT_EQ(Cli("search --start " + root + " --sort 0 -o " + ark).status, 0);
    const std::regex sort("\r\x1B\\[K30000  [0-9]{1,3}%  Sorting 30,000 elements\u2026");
    std::vector<std::string> commands[] = {
        {"list", "--sort", "1"}, {"resort", "--sort", "1"}, {"dups"}};
    for (std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        std::string line;
        for (const std::string& a : args) line += a + " ";
        args.push_back(ark);
        const std::string out = world.path() + "/stdout";
        std::string terminal;
        const int status = OnTerminal(args, out, terminal);
        ASSERT_TRUE(WIFEXITED(status)) << terminal;
        const CliRun plain = Cli(line + ark);
        EXPECT_EQ(WEXITSTATUS(status), plain.status);
        EXPECT_NE(terminal.find("\r\033[KReading the catalog  None  0%  "), std::string::npos)
            << terminal;
        EXPECT_TRUE(std::regex_search(terminal, sort)) << terminal;
        EXPECT_FALSE(HoldsActingControl(terminal)) << terminal;
        EXPECT_EQ(ReadFile(out), plain.out);
    }
}

}  // namespace

namespace {

// The summary line ends every search; --report puts the report before it.
TEST_F(SearchCliTest, TheSearchEndsWithItsSummaryAndWithReportItsReport) {
    const std::string good = FixtureBytes("infozip.zip");
    fs::create_directories(root + "/a");
    fs::create_directories(root + "/b");
    WriteFile(root + "/a/good.zip", good);
    // Half of the archive is kept, so its last central directory record is incomplete.
    WriteFile(root + "/a/cut.zip", good.substr(0, good.size() / 2));
    WriteFile(root + "/b/garbage.zip", "GIF89a");
    // The link leads to a folder that is searched anyway. It must be counted as skipped and not
    // followed, or the archives in it would be counted twice.
    fs::create_directory_symlink(root + "/a", root + "/link");
    // Damaged archives count as read too: one good and two damaged make three.
    const std::string summary = "3 archives read, 2 damaged, 1 skipped\n";
    // Positions in the report count from 1. The position of the cut record is therefore the index
    // of the last central record signature in the kept half, plus 1, and "bad signature at 1"
    // means the first byte of the file.
    const struct {
        const char* options;
        std::vector<std::string> report;  // sorted: the listing's order is the system's
    } cases[] = {
        {"", {}},
        {"--report",
         {"damaged\t" + root + "/a/cut.zip\trecord cut short at " +
              std::to_string(good.substr(0, good.size() / 2).rfind("PK\x01\x02") + 1),
          "damaged\t" + root + "/b/garbage.zip\tbad signature at 1",
          "skipped\t" + root + "/link\tfolder: not a regular file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const CliRun r = Cli("search --start " + root + " " + c.options);
        EXPECT_EQ(r.status, 1);  // the damaged archives' messages were reported
        // Messages start with "ARKLIST: " and are left out. What remains is the report, if asked
        // for, and the summary line, which must come last and is taken off before the report is
        // compared.
        std::vector<std::string> report;
        for (const std::string& line : Lines(r.err))
            if (line.rfind("ARKLIST: ", 0) != 0) report.push_back(line);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back() + "\n", summary);
        report.pop_back();
        std::sort(report.begin(), report.end());
        EXPECT_EQ(report, c.report);
        // Checks the unfiltered text as well, because a message printed after the summary would
        // have been dropped by the loop above.
        EXPECT_EQ(r.err.substr(r.err.size() - summary.size()), summary);
    }
}

// Findings that no message tells: a truncated archive ends the search with
// 1; a read in full by the fallback is information, printed only with
// --report-all.
TEST_F(SearchCliTest, ATruncatedArchiveEndsWith1AndReportAllAddsTheInformation) {
    const std::string good = FixtureBytes("infozip.zip");
    const std::string cut = good.substr(0, testkit::CentralRecordAt(good, 3));
    const size_t end = testkit::EndRecordAt(good);
    fs::create_directories(root);
    WriteFile(root + "/cut.zip", cut);
    WriteFile(root + "/endless.zip",
              testkit::WithU32At(testkit::WithU32At(good, end + testkit::END_CENTRAL_SIZE_AT, 1),
                                 end + testkit::END_CENTRAL_OFFSET_AT, 1));
    const std::string truncated = "truncated\t" + root + "/cut.zip\tthe file ends at " +
                                  std::to_string(cut.size()) +
                                  " before its end record (3 members read)";
    const std::string fallback = "fallback\t" + root +
                                 "/endless.zip\tno end record names a sound central directory: "
                                 "read from the first byte";
    const struct {
        const char* options;
        std::vector<std::string> report;  // sorted: the listing's order is the system's
    } cases[] = {
        {"", {}},
        {"--report", {truncated}},
        {"--report-all", {fallback, truncated}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const CliRun r = Cli("search --start " + root + " " + c.options);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(Lines(r.out).size(), 3u + 6u);
        std::vector<std::string> report = Lines(r.err);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), "2 archives read, 1 damaged, 0 skipped");
        report.pop_back();
        std::sort(report.begin(), report.end());
        EXPECT_EQ(report, c.report);
    }
}

// Hidden files and folders (names beginning with "."): passed by without
// --hidden as they always were, counted in the summary and named with
// --report-all; searched with it, the folders entered and the archives read.
// A hidden FIFO is no archive either way, and a hidden file not named like
// an archive is no finding.
TEST_F(SearchCliTest, HiddenFilesAndFoldersAreCountedOrWithHiddenSearched) {
    fs::create_directories(root + "/.m2/repository");
    fs::create_directories(root + "/.cache");
    WriteFile(root + "/seen.zip", FixtureBytes("infozip.zip"));
    WriteFile(root + "/.m2/repository/lib.zip", FixtureBytes("python.zip"));
    WriteFile(root + "/.dotted.zip", FixtureBytes("sevenzip.zip"));
    WriteFile(root + "/.bashrc", "# not an archive\n");
    mkfifo((root + "/.pipe.zip").c_str(), 0644);
    const struct {
        const char* options;
        std::vector<std::string> archives;  // sorted: the listing's order is the system's
        std::string summary;
        std::vector<std::string> report;
    } cases[] = {
        {"", {root + "/seen.zip"}, "1 archive read, 0 damaged, 0 skipped, 3 hidden passed by", {}},
        {"--report-all",
         {root + "/seen.zip"},
         "1 archive read, 0 damaged, 0 skipped, 3 hidden passed by",
         {"hidden\t" + root + "/.cache\tfolder: hidden, not searched",
          "hidden\t" + root + "/.dotted.zip\tarchive: hidden, not read",
          "hidden\t" + root + "/.m2\tfolder: hidden, not searched"}},
        {"--hidden --report-all",
         {root + "/.dotted.zip", root + "/.m2/repository/lib.zip", root + "/seen.zip"},
         "3 archives read, 0 damaged, 1 skipped",
         {"skipped\t" + root + "/.pipe.zip\tarchive: not a regular file (FIFO)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string ark = world.path() + "/hidden.ARK";
        const CliRun r = Cli("search --start " + root + " -o " + ark + " " + c.options);
        EXPECT_EQ(r.status, 0) << r.err;
        const ParsedCatalog catalog = ParseCatalog(ReadFile(ark));
        ASSERT_TRUE(catalog.ok);
        std::vector<std::string> archives;
        for (const CatalogArchive& a : catalog.archives) archives.push_back(a.dir + a.name);
        std::sort(archives.begin(), archives.end());
        EXPECT_EQ(archives, c.archives);
        std::vector<std::string> report = Lines(r.err);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), c.summary);
        report.pop_back();
        std::sort(report.begin(), report.end());
        EXPECT_EQ(report, c.report);
    }
}

}  // namespace
