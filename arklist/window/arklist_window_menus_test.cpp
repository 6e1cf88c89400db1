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
        {w.mnuFile->menuAction(), "&File", {}},
        {w.mnuFileOpen, "&Open Catalog", QKeySequence("Ctrl+O")},
        {w.mnuFileSave, "&Save Catalog", QKeySequence("Ctrl+S")},
        {w.mnuFileSaveAs, "Save Catalog &As", QKeySequence("Ctrl+A")},
        {w.mnuFileExport, "&Export...", {}},
        {w.mnuFilePrint, "&Print", QKeySequence("Ctrl+P")},
        {w.mnuFilePrinterSetup, "P&rinter Setup", {}},
        {w.mnuFilePrinterFont, "Printer &Font Setup", {}},
        {w.mnuFileExit, "E&xit", QKeySequence("Ctrl+X")},
        {w.mnuOptions->menuAction(), "&Options", {}},
        {w.mnuOptionsStartDir, "&Starting Directory", {}},
        {w.mnuOptionsSearchAll, "Search &All Fixed Disk Drives", {}},
        {w.mnuOptionsSearchMult, "Search &Multiple Disk Drives", {}},
        {w.mnuOptionsSortOption[0], "N&o Sorting", {}},
        {w.mnuOptionsSortOption[1], "Sort by &Element Name", {}},
        {w.mnuOptionsSortOption[2], "Sort by &Zip Filename", {}},
        {w.mnuOptionsSortOption[3], "Sort by &Date", {}},
        {w.mnuOptionsSortOption[4], "Sort by &Uncompressed Size", {}},
        {w.mnuOptionsDeleteToTrash, "Delete to &Trash", {}},
        {w.mnuOptionsCodePage, "Code &Page...", {}},
        {w.mnuOptionsQuietSearch, "&Quiet Search", {}},
        {w.mnuOptionsSearchHidden, "Search &Hidden Files and Folders", {}},
        {w.mnuOptionsFullNames, "&Full Names", {}},
        {w.mnuSearch->menuAction(), "&Search", {}},
        {w.mnuSearchStart, "&Start Disk Search", QKeySequence("Ctrl+Z")},
        {w.mnuSearchDuplicates, "&Duplicate Element Names", QKeySequence("Ctrl+D")},
        {w.mnuSearchStop, "&Stop Current Process", QKeySequence("Ctrl+K")},
        {w.mnuSearchLoad, "re&Load Catalog File", QKeySequence("Ctrl+L")},
        {w.mnuSearchReport, "Scan &Report", {}},
        {w.mnuHelp->menuAction(), "&Help", {}},
        {w.HelpContents, "&Contents", QKeySequence("F1")},
        {w.mnuHelpAbout, "&About", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.item->text(), c.caption);
        EXPECT_EQ(c.item->shortcut(), c.shortcut);
    }
    EXPECT_TRUE(w.mnuFileSeparator1->isSeparator());
    EXPECT_TRUE(w.mnuFileSeparator2->isSeparator());
    EXPECT_TRUE(w.mnuOptionsSeparator1->isSeparator());
    EXPECT_TRUE(w.mnuOptionsSeparator2->isSeparator());
    // The items added to the menu come last, after their own separator.
    const QList<QAction*> options = w.mnuOptions->actions();
    ASSERT_GE(options.size(), 6);
    EXPECT_EQ(options[options.size() - 6], w.mnuOptionsSeparator2);
    EXPECT_EQ(options[options.size() - 5], w.mnuOptionsDeleteToTrash);
    EXPECT_EQ(options[options.size() - 4], w.mnuOptionsCodePage);
    EXPECT_EQ(options[options.size() - 3], w.mnuOptionsQuietSearch);
    EXPECT_EQ(options[options.size() - 2], w.mnuOptionsSearchHidden);
    EXPECT_EQ(options.back(), w.mnuOptionsFullNames);
    // Export stands with the catalog's other files, before the printing;
    // Scan Report after the search commands.
    const QList<QAction*> file = w.mnuFile->actions();
    EXPECT_EQ(file.indexOf(w.mnuFileExport), file.indexOf(w.mnuFileSaveAs) + 1);
    EXPECT_EQ(file.indexOf(w.mnuFileSeparator1), file.indexOf(w.mnuFileExport) + 1);
    EXPECT_EQ(w.mnuSearch->actions().back(), w.mnuSearchReport);
}

// Each item of a menu has an access key of its own, so that Alt and the
// letter runs it at once. Start and Stop share their S since the first
// version, and Stop is enabled only while Start is not.
TEST_F(WindowTest, NoTwoItemsOfAMenuShareAnAccessKey) {
    Arklist& w = Start();
    const auto keyOf = [](const QString& caption) {
        const qsizetype amp = caption.indexOf('&');
        return amp >= 0 && amp + 1 < caption.size() ? caption[amp + 1].toLower() : QChar();
    };
    std::map<QChar, QString> titles;
    for (QMenu* menu : {w.mnuFile, w.mnuOptions, w.mnuSearch, w.mnuHelp}) {
        SCOPED_TRACE(menu->title().toStdString());
        EXPECT_TRUE(titles.emplace(keyOf(menu->title()), menu->title()).second);
        std::map<QChar, QString> items;
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator() || item == w.mnuSearchStop) continue;
            const QChar key = keyOf(item->text());
            EXPECT_FALSE(key.isNull()) << item->text().toStdString();
            const auto [at, fresh] = items.emplace(key, item->text());
            EXPECT_TRUE(fresh) << item->text().toStdString() << " and " << at->second.toStdString();
        }
    }
}

// --- busy and idle --------------------------------------------------------

TEST_F(WindowTest, BusyMenusLeaveOnlyStopReachable) {
    Arklist& w = Start();
    w.MenusBusy();
    EXPECT_FALSE(w.mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(w.mnuOptions->menuAction()->isEnabled());
    EXPECT_FALSE(w.mnuHelp->menuAction()->isEnabled());
    EXPECT_FALSE(w.mnuSearchStart->isEnabled());
    EXPECT_FALSE(w.mnuSearchDuplicates->isEnabled());
    EXPECT_FALSE(w.mnuSearchLoad->isEnabled());
    EXPECT_TRUE(w.mnuSearch->menuAction()->isEnabled());
    EXPECT_TRUE(w.mnuSearchStop->isEnabled());
    // The shortcuts of disabled menus do not reach their commands.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(catalogs_.openCalls, 0);
    EXPECT_TRUE(boxes_.asked.empty());

    QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(p_.catalog.CancelRequested);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Current process has been canceled by User request");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONINFORMATION);

    w.MenusIdle();
    EXPECT_TRUE(w.mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(w.mnuFileOpen->isEnabled());
    EXPECT_TRUE(w.mnuSearchStart->isEnabled());
    EXPECT_FALSE(w.mnuSearchStop->isEnabled());
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(catalogs_.openCalls, 1);
}

TEST_F(WindowTest, StopDuringASearchKeepsWhatWasFoundAndRestoresTheMenus) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    bool busySeen = false;
    events_.onYield = [&](size_t) {
        if (busySeen) return;
        busySeen = true;
        EXPECT_FALSE(w.mnuFile->menuAction()->isEnabled());
        EXPECT_FALSE(w.lstZipNames->isVisible());
        EXPECT_TRUE(w.mnuSearchStop->isEnabled());
        w.mnuSearchStop->trigger();
    };
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(p_.catalog.CancelRequested);
    EXPECT_LT(p_.catalog.zrMBA.count, 5u);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    EXPECT_TRUE(w.mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(w.mnuSearchStart->isEnabled());
    EXPECT_FALSE(w.mnuSearchStop->isEnabled());
    EXPECT_EQ(boxes_.asked.back().text, "Current process has been canceled by User request");
}

TEST_F(WindowTest, ClosingDuringASearchEndsAtOnceWithoutTouchingTheStore) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    boxes_.answers = {mb::IDYES};
    events_.onYield = [&](size_t) { w.CloseRequest(0); };
    EXPECT_THROW(w.StartDiskSearch(), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Catalog has changed. Do you really want to quit");
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
    EXPECT_FALSE(fs::exists(p_.catalog.TempCatalogPath));
}

}  // namespace
