// The main window's Options commands: the search scope and the sort order.
#include <unistd.h>

#include <QProgressBar>

#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/system_calls.h"
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// --- options --------------------------------------------------------------

TEST_F(WindowTest, SearchAllTwiceReturnsToTheStartDirectory) {
    // The settings have to be written before Start, which reads them. STARTDIR gives the label a
    // known text to return to.
    Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n");
    Arklist& w = Start();
    boxes_.answers = {mb::IDNO, mb::IDNO};
    w.Menus().mnuOptionsSearchAll->trigger();
    EXPECT_TRUE(w.Menus().mnuOptionsSearchAll->isChecked());
    EXPECT_TRUE(p_.settings.SearchAllDrives);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "True");
    // The expected drive list is worked out on a separate Program, so the one under test is not
    // involved in it.
    Program other;
    EXPECT_EQ(w.Progress().lblStartingDir->text().toStdString(), FixedDriveList(other));
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Do you want to start a new search");
    EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION);

    // SearchAllCommand inverts the item's check mark, so the second trigger turns the scope off
    // again and the label goes back to STARTDIR. The second IDNO answers the question this raises.
    w.Menus().mnuOptionsSearchAll->trigger();
    EXPECT_FALSE(w.Menus().mnuOptionsSearchAll->isChecked());
    EXPECT_FALSE(p_.settings.SearchAllDrives);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "False");
    EXPECT_EQ(w.Progress().lblStartingDir->text().toStdString(), (root_ / "zips").string());
    EXPECT_EQ(p_.catalog.zrMBA.count, 0u);  // No: no search
}

TEST_F(WindowTest, SearchMultipleTakesTheChosenDrives) {
    Arklist& w = Start();
    // A true result stands for an accepted dialog, and drivesText is the selection it hands back.
    // The label has to show that text unchanged.
    scope_.drivesResult = true;
    scope_.drivesText = "/;/home/";
    boxes_.answers = {mb::IDNO};
    w.Menus().mnuOptionsSearchMult->trigger();
    EXPECT_TRUE(w.Menus().mnuOptionsSearchMult->isChecked());
    EXPECT_FALSE(w.Menus().mnuOptionsSearchAll->isChecked());
    EXPECT_TRUE(p_.settings.SearchSelectedDrives);
    EXPECT_FALSE(p_.settings.SearchAllDrives);
    EXPECT_EQ(w.Progress().lblStartingDir->text(), "/;/home/");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "False");
    EXPECT_EQ(boxes_.asked.size(), 1u);
}

TEST_F(WindowTest, CancelledSelectionDialogsChangeNothing) {
    Arklist& w = Start();
    // Read after Start, so that anything written while starting does not count as a change made by
    // the dialogs.
    const std::string before = ReadFile(app_ / "Arklist.ini");
    const QString label = w.Progress().lblStartingDir->text();
    // No result is set in scope_, so both dialogs count as cancelled and each command returns
    // before it writes a setting. The call counts below matter: without them, items that open no
    // dialog at all would pass too.
    w.Menus().mnuOptionsSearchMult->trigger();
    w.Menus().mnuOptionsStartDir->trigger();
    EXPECT_EQ(scope_.driveCalls, 1);
    EXPECT_EQ(scope_.directoryCalls, 1);
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_TRUE(w.Menus().mnuOptionsSearchAll->isChecked());
    EXPECT_FALSE(w.Menus().mnuOptionsSearchMult->isChecked());
    EXPECT_EQ(w.Progress().lblStartingDir->text(), label);
    EXPECT_EQ(ReadFile(app_ / "Arklist.ini"), before);
}

TEST_F(WindowTest, StartingDirectoryAnsweredYesSearchesTheChosenFolder) {
    MakeArchives();
    Arklist& w = Start();
    scope_.directoryResult = true;
    std::string seenAtStart;
    // This stands in for the dialog. The choice is passed through the current directory:
    // StartDirCommand moves to StartDir first, opens the dialog, then reads CurrentDirectory()
    // back as the new StartDir.
    scope_.onDirectory = [&](Program&) {
        seenAtStart = platform::CurrentDirectory();
        platform::ChangeDirectory((root_ / "zips").string());
    };
    boxes_.answers = {mb::IDYES};
    w.Menus().mnuOptionsStartDir->trigger();
    EXPECT_EQ(seenAtStart, app_.string());  // the dialog starts at StartDir
    EXPECT_EQ(p_.settings.StartDir, (root_ / "zips").string());
    EXPECT_EQ(w.Progress().lblStartingDir->text().toStdString(), (root_ / "zips").string());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), (root_ / "zips").string());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "False");
    EXPECT_FALSE(w.Menus().mnuOptionsSearchAll->isChecked());
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
}

TEST_F(WindowTest, StartingDirectoryFromAStartDirThatIsGoneOpensWhereTheProgramIs) {
    Arklist& w = Start();
    // A catalog read may have set a directory of another machine.
    p_.settings.StartDir = (root_ / "elsewhere").string();
    std::string seenAtStart;
    scope_.onDirectory = [&](Program&) { seenAtStart = platform::CurrentDirectory(); };
    // Changing to the missing folder raises a RuntimeError, which StartDirCommand catches itself.
    // Hence the dialog still opens, no box appears and the program does not end. The result stays
    // false, so the command stops after the dialog.
    w.RunCommand(w.Menus().mnuOptionsStartDir);
    EXPECT_EQ(scope_.directoryCalls, 1);
    EXPECT_EQ(seenAtStart, app_.string());
    EXPECT_EQ(ending_.calls, 0);
    EXPECT_TRUE(boxes_.asked.empty());
}

TEST_F(WindowTest, SortItemsWriteTheirSettingAndResort) {
    Settings("SORT=1\nALLDRIVES=False\n");
    Arklist& w = Start();
    CreateMBA(p_);
    const ElementRecord records[] = {Element("B", "X.ZIP", 5000), Element("A", "X.ZIP", 9000),
                                     Element("C", "X.ZIP", 1000)};
    // The elements go in as B, A, C. A on the first line therefore shows that SORT=1 was applied
    // and not the order of insertion.
    for (const ElementRecord& r : records) CatalogInsert(p_, r);
    w.FillFirstPage();
    EXPECT_TRUE(Line(0).startsWith("A\t"));

    const std::string before = ReadFile(app_ / "Arklist.ini");
    w.Menus().mnuOptionsSortOption[1]->trigger();  // checked already: nothing happens
    EXPECT_EQ(ReadFile(app_ / "Arklist.ini"), before);
    EXPECT_TRUE(w.Menus().mnuOptionsSortOption[1]->isChecked());

    // By uncompressed size the order is C (1000), B (5000), A (9000), which differs from both the
    // name order and the order of insertion.
    w.Menus().mnuOptionsSortOption[4]->trigger();
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "4");
    EXPECT_TRUE(w.Menus().mnuOptionsSortOption[4]->isChecked());
    EXPECT_FALSE(w.Menus().mnuOptionsSortOption[1]->isChecked());
    EXPECT_TRUE(Line(0).startsWith("C\t"));
    EXPECT_TRUE(Line(2).startsWith("A\t"));
    EXPECT_TRUE(w.Menus().mnuFile->menuAction()->isEnabled());

    // C stays first: choosing No Sorting leaves the lines as the last sort put them and does not
    // bring back B, the first one inserted.
    w.Menus().mnuOptionsSortOption[0]->trigger();  // No Sorting keeps the order
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "0");
    EXPECT_TRUE(Line(0).startsWith("C\t"));
    EXPECT_TRUE(w.Menus().mnuOptionsSortOption[0]->isChecked());
}

// A re-sort long enough to report: the progress line shows the phase with
// its bar, only Stop is offered, and Stop ends the sort with the elements
// in their former order, the former item checked again and the box and the
// progress line saying so.
TEST_F(WindowTest, StopDuringAReSortKeepsTheFormerOrderAndSaysSo) {
    Settings("SORT=0\nALLDRIVES=False\n");
    Arklist& w = Start();
    std::vector<std::string> names;
    // 7919 shares no factor with 100000, so each number from 0 to 99999 comes up once, in mixed
    // order: E0, E7919, E15838 and so on. The largest product, 99999 * 7919, is about 792 million
    // and fits a 32-bit int.
    for (int i = 0; i < 100000; ++i) names.push_back("E" + std::to_string((i * 7919) % 100000));
    FillStore(names);
    int sortYields = 0;
    bool phaseShown = false, onlyStop = false, listIdle = false;
    events_.onYield = [&](size_t) {
        // SortStopText is null outside a re-sort, so yields from other work are not counted. The
        // second yield of the sort does the checks and the stop; earlier and later ones only
        // count.
        if (p_.catalog.SortStopText == nullptr || ++sortYields != 2) return;
        phaseShown = w.Progress().prgProgress->isVisible() &&
                     w.Progress().prgProgress->x() >
                         w.Progress().lblProgress->x() + w.Progress().lblProgress->width();
        onlyStop = w.Menus().mnuSearchStop->isEnabled() &&
                   !w.Menus().mnuOptions->menuAction()->isEnabled();
        // The list shows the store being sorted: its keys do nothing now.
        Key(Qt::Key_End);
        listIdle = Selected() <= 0;
        w.RunCommand(w.Menus().mnuSearchStop);
    };
    w.Menus().mnuOptionsSortOption[1]->trigger();

    // Exactly 2: a third yield would mean that the sort went on after Stop.
    EXPECT_EQ(sortYields, 2);
    EXPECT_TRUE(phaseShown);
    EXPECT_TRUE(onlyStop);
    EXPECT_TRUE(listIdle);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, RESORT_STOPPED_TEXT);
    EXPECT_TRUE(Line(0).startsWith(QString::fromStdString(names[0] + "\t")));
    EXPECT_TRUE(Line(1).startsWith(QString::fromStdString(names[1] + "\t")));
    EXPECT_TRUE(w.Menus().mnuOptionsSortOption[0]->isChecked());
    EXPECT_FALSE(w.Menus().mnuOptionsSortOption[1]->isChecked());
    // The file has to agree with the check mark and the store, or the next start would take up the
    // order whose sort was stopped.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "0");
    EXPECT_FALSE(w.Progress().prgProgress->isVisible());
    EXPECT_TRUE(w.Progress().lblProgress->isVisible());
    EXPECT_EQ(w.Progress().lblProgress->text().toStdString(), RESORT_STOPPED_STATUS);
    EXPECT_TRUE(w.Menus().mnuOptions->menuAction()->isEnabled());
}

// A search shows a bar that moves without a percentage beside the progress
// line while it reads, as it cannot know how many archives there are; it is
// gone when the search ends.
TEST_F(WindowTest, ASearchShowsABusyBarWhileItReads) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    bool busyShown = false;
    events_.onYield = [&](size_t) {
        // The result is kept once true, since the bar need not be visible at every yield. In Qt a
        // progress bar whose minimum and maximum are both 0 shows a busy indicator without a
        // percentage, hence the test for maximum() == 0.
        busyShown =
            busyShown ||
            (w.Progress().prgProgress->isVisible() && w.Progress().prgProgress->maximum() == 0 &&
             w.Progress().prgProgress->x() >
                 w.Progress().lblProgress->x() + w.Progress().lblProgress->width());
    };
    w.StartDiskSearch();

    EXPECT_TRUE(busyShown);
    EXPECT_FALSE(w.Progress().prgProgress->isVisible());
    EXPECT_EQ(w.List().lstZipNames->count(), 5);
}

// --- the code page ----------------------------------------------------------

const fs::path kFixtures = fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures/zip";

TEST_F(WindowTest, ACodePageChosenShowsEveryNameAgainAtOnceAndIsWritten) {
    // bsdtar's "Привет.txt" in code page 866, without the UTF-8 flag.
    fs::copy_file(kFixtures / "bsdtar-cp866.zip", root_ / "zips" / "RU.ZIP");
    SearchZipsOnly();
    Arklist& w = Start();
    EXPECT_EQ(w.Menus().mnuOptionsCodePage->text(), "Code &Page...");
    w.StartDiskSearch();
    ASSERT_EQ(w.List().lstZipNames->count(), 1);
    // These are the file's own bytes read under 437: 0x8F, the first letter in 866, shows as
    // U+00C5, and 0xE0, the second, as U+03B1.
    EXPECT_EQ(Line(0), u"\u00C5\u03B1\u00BF\u00F3\u00D1\u0393.txt\tRU.ZIP\t01-01-1995\t0k"_qs);
    // Return fills the pane, so that the change of code page also has a shown element to draw
    // again.
    Key(Qt::Key_Return);
    EXPECT_EQ(w.Pane().lblElement->text(), u"\u00C5\u03B1\u00BF\u00F3\u00D1\u0393.txt"_qs);
    const std::string catalog = ReadFile(p_.catalog.TempCatalogPath);

    codePages_.answer = platform::CodePage::FromNumber(866);
    w.Menus().mnuOptionsCodePage->trigger();
    ASSERT_EQ(codePages_.shownWith.size(), 1u);
    EXPECT_EQ(codePages_.shownWith[0].Number(), 437);
    EXPECT_EQ(p_.settings.CodePage.Number(), 866);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "CODEPAGE"), "866");
    EXPECT_EQ(Line(0), u"\u041F\u0440\u0438\u0432\u0435\u0442.txt\tRU.ZIP\t01-01-1995\t0k"_qs);
    // No name here is cut differently under 866, so the lines are redrawn where they are and the
    // selection survives. A refill from the store is needed only when names were derived anew.
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(w.Pane().lblElement->text(), u"\u041F\u0440\u0438\u0432\u0435\u0442.txt"_qs);
    // No new search, nothing asked: the catalog is the one it was.
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_EQ(ReadFile(p_.catalog.TempCatalogPath), catalog);

    // Cancel, and the code page chosen already, change and write nothing.
    const std::string settings = ReadFile(app_ / "Arklist.ini");
    // The empty optional is a cancelled dialog. Both answers meet the early return in
    // CodePageCommand, ahead of any write.
    for (const auto answer :
         {std::optional<platform::CodePage>(), platform::CodePage::FromNumber(866)}) {
        codePages_.answer = answer;
        w.Menus().mnuOptionsCodePage->trigger();
        EXPECT_EQ(p_.settings.CodePage.Number(), 866);
        EXPECT_EQ(ReadFile(app_ / "Arklist.ini"), settings);
    }
    EXPECT_EQ(codePages_.shownWith.back().Number(), 866);
}

// Info-ZIP's Shift JIS names "表示.txt", "表" and "圭/表", whose second
// byte 0x5C a search under code page 437 takes as a separator: choosing
// 932 derives the element names again from the catalog, in name order.
TEST_F(WindowTest, ACodePageChosenAfterTheSearchMendsTheElementNames) {
    fs::copy_file(kFixtures / "infozip-cp932-backslash.zip", root_ / "zips" / "JA.ZIP");
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_EQ(w.List().lstZipNames->count(), 3);
    // The character U+8868 is 0x95 0x5C in Shift JIS. Under 437 the 0x5C is a backslash, and the
    // element name is what follows it: nothing for two of the entries, the rest of the name for
    // the third.
    EXPECT_EQ(Line(0).section('\t', 0, 0), "");
    EXPECT_EQ(Line(1).section('\t', 0, 0), "");
    const std::string catalog = ReadFile(p_.catalog.TempCatalogPath);

    codePages_.answer = platform::CodePage::FromNumber(932);
    w.Menus().mnuOptionsCodePage->trigger();
    ASSERT_EQ(w.List().lstZipNames->count(), 3);
    // The entry with a folder keeps only the part after its '/', so two lines read the same. The
    // longer name with the same first character sorts after them.
    EXPECT_EQ(Line(0).section('\t', 0, 0), u"\u8868"_qs);
    EXPECT_EQ(Line(1).section('\t', 0, 0), u"\u8868"_qs);
    EXPECT_EQ(Line(2).section('\t', 0, 0), u"\u8868\u793A.txt"_qs);
    EXPECT_EQ(ReadFile(p_.catalog.TempCatalogPath), catalog);
    EXPECT_TRUE(boxes_.asked.empty());

    // Going back gives the empty names again, which shows that they are derived from the stored
    // names and not from the mended ones.
    codePages_.answer = platform::CodePage::FromNumber(437);
    w.Menus().mnuOptionsCodePage->trigger();
    EXPECT_EQ(Line(0).section('\t', 0, 0), "");
    EXPECT_EQ(Line(1).section('\t', 0, 0), "");
}

TEST_F(WindowTest, ACodePageShownAgainLeavesAnEmptyPaneEmpty) {
    fs::copy_file(kFixtures / "bsdtar-cp866.zip", root_ / "zips" / "RU.ZIP");
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    codePages_.answer = platform::CodePage::FromNumber(866);
    // Return was not pressed, so the pane shows no element. ShowNamesAgain asks ShowsElement()
    // first; without that, the redraw would fill the pane with an element nobody opened.
    w.Menus().mnuOptionsCodePage->trigger();
    EXPECT_EQ(w.Pane().lblElement->text(), "");
    EXPECT_EQ(w.Pane().lblZipFile->text(), "");
}

TEST_F(WindowTest, TheCodePageSettingIsReadAtStart) {
    // The setting may be a number or a name, as cp932 and ISO-8859-1 show. 65001, the number of
    // UTF-8, is not taken and falls back to 437, just as a missing line does.
    const struct {
        const char* line;
        int number;
    } cases[] = {{"CODEPAGE=1251\n", 1251},
                 {"CODEPAGE=cp932\n", 932},
                 {"CODEPAGE=ISO-8859-1\n", 28591},
                 {"CODEPAGE=65001\n", 437},
                 {"", 437}};
    fs::copy_file(kFixtures / "bsdtar-cp1251.zip", root_ / "zips" / "W.ZIP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n" + c.line);
        Arklist& w = Start();
        EXPECT_EQ(p_.settings.CodePage.Number(), c.number);
        w.StartDiskSearch();
        ASSERT_EQ(w.List().lstZipNames->count(), 1);
        const std::string name = "\xD1\xFA\xE5\xF8\xFC.txt";  // "Съешь.txt" in 1251
        // This holds for every row, but it compares the list with the program's own conversion.
        // The literal text for 1251 below is the check that does not depend on DisplayName.
        EXPECT_EQ(Line(0).section('\t', 0, 0).toStdString(),
                  DisplayName(name, p_.settings.CodePage));
        if (c.number == 1251) {
            EXPECT_EQ(Line(0).section('\t', 0, 0), u"\u0421\u044A\u0435\u0448\u044C.txt"_qs);
        }
        // The window goes before the next round, whose Start has to read the settings written for
        // it.
        window_.reset();
    }
}

// --- settings that cannot be saved -----------------------------------------

// A settings folder that may not be written, or writes that fail: the user
// is told once a run, whichever comes first, and not again at later writes.
TEST_F(WindowTest, SettingsThatCannotBeSavedAreSaidOnce) {
    const std::string said = "The settings cannot be saved in " + app_.string() +
                             ".\nWhat you change in them lasts until Arklist ends.";
    const struct {
        const char* what;
        bool folderLocked;  // the folder may not be written (else only writes fail)
        size_t saidAtStart;
    } cases[] = {
        {"the folder may not be written", true, 1},
        {"the writes fail", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchZipsOnly();
        const std::string before = ReadFile(app_ / "Arklist.ini");
        // In both cases creating a temporary file in the settings folder fails, so no save
        // succeeds. The first case also fails the access check for writing, which lets the program
        // notice at start, before any write: hence 1 box there and 0 in the other.
        testkit::FailingCalls calls({testkit::Call::MkStemp, EACCES, app_.string()});
        if (c.folderLocked) {
            calls.Fail(
                {testkit::Call::Access, EACCES, app_.string(), testkit::FailRule::kAlways, W_OK});
        }
        const platform::ScopedSystemCalls installed(calls);
        boxes_.asked.clear();
        Arklist& w = Start();
        // Lets work queued by Start run, so that a box raised from the event loop is counted as
        // well.
        QApplication::processEvents();
        EXPECT_EQ(boxes_.asked.size(), c.saidAtStart);
        // Two changes, yet one box in total. With the folder locked it was shown at start and both
        // stay silent; with failing writes the first change shows it and the second does not.
        w.Menus().mnuOptionsDeleteToTrash->trigger();
        w.Menus().mnuOptionsQuietSearch->trigger();
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text, said);
        EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
        EXPECT_EQ(ReadFile(app_ / "Arklist.ini"), before);
        // Closed while the failing calls are still installed, as they last until the end of the
        // round; the window never meets a mix of failing and working calls.
        window_.reset();
    }
}

}  // namespace
