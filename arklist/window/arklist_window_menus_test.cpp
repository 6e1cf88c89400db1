// The main window's menus: their items, and the busy and idle states
// around long operations.
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// --- the items ------------------------------------------------------------

TEST_F(WindowTest, MenusCarryTheirCaptionsAndShortcuts) {
    Arklist& w = Start();
    struct Case {
        QAction* item;
        const char* caption;
        QKeySequence shortcut;
    } cases[] = {
        {w.Menus().mnuFile->menuAction(), "&File", {}},
        {w.Menus().mnuFileOpen, "&Open Catalog", QKeySequence("Ctrl+O")},
        {w.Menus().mnuFileSave, "&Save Catalog", QKeySequence("Ctrl+S")},
        {w.Menus().mnuFileSaveAs, "Save Catalog &As", QKeySequence("Ctrl+A")},
        {w.Menus().mnuFileExport, "&Export...", {}},
        {w.Menus().mnuFilePrint, "&Print", QKeySequence("Ctrl+P")},
        {w.Menus().mnuFilePrinterSetup, "P&rinter Setup", {}},
        {w.Menus().mnuFilePrinterFont, "Printer &Font Setup", {}},
        {w.Menus().mnuFileExit, "E&xit", QKeySequence("Ctrl+X")},
        {w.Menus().mnuOptions->menuAction(), "&Options", {}},
        {w.Menus().mnuOptionsStartDir, "&Starting Directory", {}},
        {w.Menus().mnuOptionsSearchAll, "Search &All Fixed Disk Drives", {}},
        {w.Menus().mnuOptionsSearchMult, "Search &Multiple Disk Drives", {}},
        {w.Menus().mnuOptionsSortOption[0], "N&o Sorting", {}},
        {w.Menus().mnuOptionsSortOption[1], "Sort by &Element Name", {}},
        {w.Menus().mnuOptionsSortOption[2], "Sort by &Zip Filename", {}},
        {w.Menus().mnuOptionsSortOption[3], "Sort by &Date", {}},
        {w.Menus().mnuOptionsSortOption[4], "Sort by &Uncompressed Size", {}},
        {w.Menus().mnuOptionsDeleteToTrash, "Delete to &Trash", {}},
        {w.Menus().mnuOptionsCodePage, "Code &Page...", {}},
        {w.Menus().mnuOptionsQuietSearch, "&Quiet Search", {}},
        {w.Menus().mnuOptionsSearchHidden, "Search &Hidden Files and Folders", {}},
        {w.Menus().mnuOptionsFullNames, "&Full Names", {}},
        {w.Menus().mnuSearch->menuAction(), "&Search", {}},
        {w.Menus().mnuSearchStart, "&Start Disk Search", QKeySequence("Ctrl+Z")},
        {w.Menus().mnuSearchDuplicates, "&Duplicate Element Names", QKeySequence("Ctrl+D")},
        {w.Menus().mnuSearchStop, "&Stop Current Process", QKeySequence("Ctrl+K")},
        {w.Menus().mnuSearchLoad, "re&Load Catalog File", QKeySequence("Ctrl+L")},
        {w.Menus().mnuSearchReport, "Scan &Report", {}},
        {w.Menus().mnuSearchLibrary, "Li&brary...", {}},
        {w.Menus().mnuSearchRescan, "Re-&scan Catalog", {}},
        {w.Menus().mnuHelp->menuAction(), "&Help", {}},
        {w.Menus().HelpContents, "&Contents", QKeySequence("F1")},
        {w.Menus().mnuHelpAbout, "&About", {}},
    };
    // The text is compared with its '&', so moving an access key fails as surely as a changed
    // word. A row with {} asserts that the item has no shortcut at all. The trace names the
    // caption, as a failure would otherwise not tell which row it came from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.item->text(), c.caption);
        EXPECT_EQ(c.item->shortcut(), c.shortcut);
    }
    EXPECT_TRUE(w.Menus().mnuFileSeparator1->isSeparator());
    EXPECT_TRUE(w.Menus().mnuFileSeparator2->isSeparator());
    EXPECT_TRUE(w.Menus().mnuOptionsSeparator1->isSeparator());
    EXPECT_TRUE(w.Menus().mnuOptionsSeparator2->isSeparator());
    // The items added to the menu come last, after their own separator.
    const QList<QAction*> options = w.Menus().mnuOptions->actions();
    // This has to be an ASSERT: the lines below count back from the end, and with five actions
    // size() - 6 would be -1, an index outside the list.
    ASSERT_GE(options.size(), 6);
    EXPECT_EQ(options[options.size() - 6], w.Menus().mnuOptionsSeparator2);
    EXPECT_EQ(options[options.size() - 5], w.Menus().mnuOptionsDeleteToTrash);
    EXPECT_EQ(options[options.size() - 4], w.Menus().mnuOptionsCodePage);
    EXPECT_EQ(options[options.size() - 3], w.Menus().mnuOptionsQuietSearch);
    EXPECT_EQ(options[options.size() - 2], w.Menus().mnuOptionsSearchHidden);
    EXPECT_EQ(options.back(), w.Menus().mnuOptionsFullNames);
    // Export stands with the catalog's other files, before the printing;
    // Scan Report after the search commands, and the Library last.
    const QList<QAction*> file = w.Menus().mnuFile->actions();
    // Positions are checked against a neighbour, so items added before Save As do not break this.
    // A missing Export gives -1, which no index + 1 can equal.
    EXPECT_EQ(file.indexOf(w.Menus().mnuFileExport), file.indexOf(w.Menus().mnuFileSaveAs) + 1);
    EXPECT_EQ(file.indexOf(w.Menus().mnuFileSeparator1), file.indexOf(w.Menus().mnuFileExport) + 1);
    const QList<QAction*> search = w.Menus().mnuSearch->actions();
    EXPECT_EQ(search[search.size() - 2], w.Menus().mnuSearchReport);
    EXPECT_EQ(search.back(), w.Menus().mnuSearchLibrary);
}

// Each item of a menu has an access key of its own, so that Alt and the
// letter runs it at once. Start and Stop share their S since the first
// version, and Stop is enabled only while Start is not.
TEST_F(WindowTest, NoTwoItemsOfAMenuShareAnAccessKey) {
    Arklist& w = Start();
    // The key is the character after the first '&', in lower case: "re&Load Catalog File" gives
    // 'l'. A caption without '&', or with one as its last character, gives the null QChar, which
    // the check on the items refuses.
    const auto keyOf = [](const QString& caption) {
        const qsizetype amp = caption.indexOf('&');
        return amp >= 0 && amp + 1 < caption.size() ? caption[amp + 1].toLower() : QChar();
    };
    // The titles share one map across the loop, since the four menus stand side by side. The items
    // get a new map for each menu: &Save Catalog in File and &Start Disk Search in Search may both
    // use 's'.
    std::map<QChar, QString> titles;
    for (QMenu* menu :
         {w.Menus().mnuFile, w.Menus().mnuOptions, w.Menus().mnuSearch, w.Menus().mnuHelp}) {
        SCOPED_TRACE(menu->title().toStdString());
        EXPECT_TRUE(titles.emplace(keyOf(menu->title()), menu->title()).second);
        std::map<QChar, QString> items;
        // Three captions in the Search menu have the key 's'. Two are skipped, and Start stays in
        // the map, so a further item with 's' still fails.
        for (const QAction* item : menu->actions()) {
            // Re-scan Catalog has the S its name was given; Start keeps Ctrl+Z.
            if (item->isSeparator() || item == w.Menus().mnuSearchStop ||
                item == w.Menus().mnuSearchRescan)
                continue;
            const QChar key = keyOf(item->text());
            EXPECT_FALSE(key.isNull()) << item->text().toStdString();
            // On a clash emplace inserts nothing and returns the entry already there, so the
            // message can name both captions.
            const auto [at, fresh] = items.emplace(key, item->text());
            EXPECT_TRUE(fresh) << item->text().toStdString() << " and " << at->second.toStdString();
        }
    }
}

// --- busy and idle --------------------------------------------------------

TEST_F(WindowTest, BusyMenusLeaveOnlyStopReachable) {
    Arklist& w = Start();
    w.MenusBusy();
    EXPECT_FALSE(w.Menus().mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(w.Menus().mnuOptions->menuAction()->isEnabled());
    EXPECT_FALSE(w.Menus().mnuHelp->menuAction()->isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchStart->isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchDuplicates->isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchLoad->isEnabled());
    // The Search menu must stay enabled while the others are not, or Stop could not be reached
    // from the menu bar.
    EXPECT_TRUE(w.Menus().mnuSearch->menuAction()->isEnabled());
    EXPECT_TRUE(w.Menus().mnuSearchStop->isEnabled());
    // The shortcuts of disabled menus do not reach their commands.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    // The same Ctrl+O is sent again after MenusIdle and then raises the count to 1. So the 0 here
    // is due to the busy state, not to a key that never reaches the window.
    EXPECT_EQ(catalogs_.openCalls, 0);
    EXPECT_TRUE(boxes_.asked.empty());

    QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(p_.catalog.CancelRequested);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Current process has been canceled by User request");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONINFORMATION);

    w.MenusIdle();
    EXPECT_TRUE(w.Menus().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(w.Menus().mnuFileOpen->isEnabled());
    EXPECT_TRUE(w.Menus().mnuSearchStart->isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchStop->isEnabled());
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(catalogs_.openCalls, 1);
}

TEST_F(WindowTest, StopDuringASearchKeepsWhatWasFoundAndRestoresTheMenus) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    // The search holds control until it ends, so its busy state can only be checked from inside
    // the yield callback. The flag lets the first yield alone act, so that Stop is triggered once.
    // It also proves afterwards that the callback ran; without that check, a search that never
    // yielded would skip these expectations unnoticed.
    bool busySeen = false;
    events_.onYield = [&](size_t) {
        if (busySeen) return;
        busySeen = true;
        EXPECT_FALSE(w.Menus().mnuFile->menuAction()->isEnabled());
        EXPECT_FALSE(w.List().lstZipNames->isVisible());
        EXPECT_TRUE(w.Menus().mnuSearchStop->isEnabled());
        w.Menus().mnuSearchStop->trigger();
    };
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(p_.catalog.CancelRequested);
    // An uninterrupted search of these archives finds 5 elements, so a smaller count shows that
    // Stop cut it short. The temporary catalog stays open with what was found.
    EXPECT_LT(p_.catalog.zrMBA.count, 5u);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    EXPECT_TRUE(w.Menus().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(w.Menus().mnuSearchStart->isEnabled());
    EXPECT_FALSE(w.Menus().mnuSearchStop->isEnabled());
    EXPECT_EQ(boxes_.asked.back().text, "Current process has been canceled by User request");
}

TEST_F(WindowTest, ClosingDuringASearchEndsAtOnceWithoutTouchingTheStore) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    boxes_.answers = {mb::IDYES};
    // The callback has no guard against a second call. One question and one ending, checked below,
    // show that the first CloseRequest already left the search.
    events_.onYield = [&](size_t) { w.CloseRequest(0); };
    // The ending travels as an exception out of the yield and through the search. The search is
    // started by a direct call, as Qt does not support exceptions thrown through its event
    // handling.
    EXPECT_THROW(w.StartDiskSearch(), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Catalog has changed. Do you really want to quit");
    // Closing leaves neither a store block nor the temporary file behind, unlike Stop, after which
    // the temporary catalog is still open.
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
    EXPECT_FALSE(fs::exists(p_.catalog.TempCatalogPath));
}

}  // namespace
