// The main window driven through its real widgets: start-up and settings,
// the controls, the first activation and the caption.
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// --- start-up and settings ------------------------------------------------

TEST_F(WindowTest, FirstStartInAnEmptyFolderWritesStartDirOnly) {
    // No settings file exists yet, so what is in it afterwards was written by this start.
    Arklist& w = Start();
    const std::string ini = ReadFile(app_ / "Arklist.ini");
    EXPECT_EQ(ini.find("[Arklist]"), 0u) << ini;
    // The value has no slash at its end, although AppDir, which it comes from, has one.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), app_.string());
    // These keys are absent from the file, so the sort order, the drives and the font checked
    // below are defaults held in memory.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "<missing>");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "<missing>");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "FONTNAME"), "<missing>");

    EXPECT_EQ(Caption(), "Arklist  (UnNamed)");
    // A fresh Program, so the expected list of drives does not depend on anything the start did to
    // p_.
    Program other;
    EXPECT_EQ(w.Progress().lblStartingDir->text().toStdString(), FixedDriveList(other));
    EXPECT_TRUE(w.Menus().mnuOptionsSearchAll->isChecked());
    EXPECT_FALSE(w.Menus().mnuOptionsSearchMult->isChecked());
    // Exactly one of the five sort items may be checked, and without a setting it is item 1.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(w.Menus().mnuOptionsSortOption[k]->isChecked(), k == 1) << k;
    EXPECT_FALSE(w.List().lstZipNames->isVisible());
    EXPECT_FALSE(w.List().lstZipNamesvs->isVisible());
    EXPECT_FALSE(w.Pane().frmZipElement->isVisible());
    EXPECT_FALSE(w.Progress().lblProgress->isVisible());
    EXPECT_EQ(w.Progress().lblRecCnt->text(), "None");
    EXPECT_EQ(w.Pane().lblElement->text(), "n/a");
    EXPECT_EQ(w.Pane().lblComment->text(), "n/a");
    EXPECT_EQ(w.Pane().frmZipElement->title(), " Zip Element File Information ");
    EXPECT_EQ(p_.settings.PrinterFontName, "Arial");
    EXPECT_EQ(p_.settings.PrinterFontSize, 10);
    EXPECT_FALSE(w.Menus().mnuSearchStop->isEnabled());
    EXPECT_TRUE(w.Menus().mnuSearchStart->isEnabled());
    EXPECT_TRUE(w.FirstActivationDone());
}

// The items are numbered 0 to 4. A number outside them, such as 7 or -1, falls back to 1, while
// text that is no number reads as 0, which is an item of its own.
TEST_F(WindowTest, SortSettingChecksItsItemAtStart) {
    struct Case {
        const char* value;
        int checked;
    } cases[] = {{"7", 1}, {"-1", 1}, {"abc", 0}, {"3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Settings(std::string("SORT=") + c.value + "\n");
        Arklist& w = Start();
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(w.Menus().mnuOptionsSortOption[k]->isChecked(), k == c.checked);
        // Ends this window before the next Start builds another on the same p_.
        window_.reset();
    }
}

TEST_F(WindowTest, MissingStartDirFallsBackToTheProgramDirectory) {
    // The folder gone is not created, so the start has to replace it. With ALLDRIVES off, the
    // label shows that replacement and not the list of drives.
    Settings("STARTDIR=" + (root_ / "gone").string() + "\nALLDRIVES=False\nFONTNAME=courier new\n");
    Arklist& w = Start();
    EXPECT_EQ(p_.settings.StartDir, app_.string());
    // The whole process changes its directory, not just the setting. This is why the fixture saves
    // the current one and goes back to it.
    EXPECT_EQ(platform::CurrentDirectory(), app_.string());
    EXPECT_EQ(w.Progress().lblStartingDir->text().toStdString(), app_.string());
    EXPECT_FALSE(w.Menus().mnuOptionsSearchAll->isChecked());
    // The settings file keeps the bad value until a command writes a new one.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), (root_ / "gone").string());
    // Case is kept: file names are case-sensitive here.
    EXPECT_EQ(p_.settings.PrinterFontName, "courier new");
}

TEST_F(WindowTest, ASecondInstanceSaysSoAndEnds) {
    // The last argument says that another instance is running. The end of the program arrives as
    // an exception, which lets the test go on after it.
    EXPECT_THROW(Main(p_, services_, true), platform::ProgramEnded);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Program already running, please use other instance");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONSTOP);
    // The second instance ends before any settings are written.
    EXPECT_FALSE(fs::exists(app_ / "Arklist.ini"));
}

// --- the controls ---------------------------------------------------------

TEST_F(WindowTest, ControlsStandAtTheirTwipPositions) {
    Arklist& w = Start();
    // A twip is 1/1440 inch, so positions depend on the screen's resolution. At 96 dots per inch
    // 240 twips are 16 pixels and 6135 are 409.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const auto px = [dpi](int twips) { return static_cast<int>(std::lround(twips * dpi / 1440)); };
    EXPECT_EQ(w.List().lstZipNames->geometry(), QRect(px(240), px(600), px(6135), px(2370)));
    EXPECT_EQ(w.Pane().frmZipElement->geometry(), QRect(px(240), px(3120), px(6252), px(1812)));
    // The list ends at 240 + 6135 = 6375 twips, so the bar starts 15 twips inside it, which is one
    // pixel at 96 dots per inch.
    EXPECT_EQ(w.List().lstZipNamesvs->geometry().topLeft(), QPoint(px(6360), px(600)));
    EXPECT_EQ(w.List().lstZipNamesvs->height(), w.List().lstZipNames->height());
    EXPECT_EQ(w.Progress().lblRecCnt->pos(), QPoint(px(1320), px(360)));
    EXPECT_EQ(w.Pane().lblCompMethod->pos(), QPoint(px(3840), px(1320)));
    EXPECT_EQ(w.width(), px(6720));
    // Only a lower bound, unlike the width, which is fixed.
    EXPECT_GE(w.height(), px(5130));
    // The quotient is rounded, not cut off: a list 158 pixels high with lines of 15 gives 10.53
    // and so 11 lines. The cast keeps the division from dropping the fraction first.
    const int expected =
        static_cast<int>(std::lround(static_cast<double>(w.List().lstZipNames->height()) /
                                     w.List().lstZipNames->fontMetrics().height()));
    EXPECT_EQ(w.LinesPerPage(), expected);
    EXPECT_EQ(w.List().lstZipNamesvs->pageStep(), w.LinesPerPage());
}

TEST_F(WindowTest, TheWindowStandsOnTheApplicationWorkspaceColour) {
    Arklist& w = Start();
    // Taken from the application's palette and not from the widget's own, which the window may
    // have changed.
    const QColor workspace = QApplication::palette(w.centralWidget()).color(QPalette::Dark);
    QWidget* client = w.centralWidget();
    EXPECT_TRUE(client->autoFillBackground());
    EXPECT_EQ(client->palette().color(QPalette::Window), workspace);
    // Labels and the frame draw no background of their own, so the
    // workspace colour shows through them.
    for (QWidget* c : std::initializer_list<QWidget*>{w.Progress().Label1, w.Progress().lblRecCnt,
                                                      w.Pane().frmZipElement, w.Pane().Label2,
                                                      w.Pane().lblComment}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_FALSE(c->autoFillBackground());
        EXPECT_EQ(c->palette().color(QPalette::Window), workspace);
    }
    // The list keeps a background of its own, so its text does not stand on the workspace colour.
    EXPECT_NE(w.List().lstZipNames->palette().color(QPalette::Base), workspace);
}

TEST_F(WindowTest, FirstActivationSetsTheThreeTabStops) {
    Arklist& w = Start();
    EXPECT_EQ(w.List().lstZipNames->TabStops(), (std::vector<int>{72, 144, 196}));
    // Setting the tab stops must not bring up the list while there is no catalog to show.
    EXPECT_FALSE(w.List().lstZipNames->isVisible());
}

// A catalog shown before the window was first activated (a search started
// from the Options menu before the window got the focus) stays shown.
TEST_F(WindowTest, TheFirstActivationKeepsACatalogShownBeforeIt) {
    const struct {
        const char* name;
        int elements;
        bool scrollBar;
    } cases[] = {{"one page", 3, false}, {"more than a page", 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These are the steps of Start written out, because the catalog has to be filled between
        // building the window and showing it.
        ReadSettings(p_);
        window_ = std::make_unique<Arklist>(p_, services_);
        p_.services.frontend = window_.get();
        Arklist& w = *window_;
        // Fills the store and then the list through window_, so the window has to exist by now.
        FillNumbered(c.elements);
        // Guards the point of the test: had the window been activated already, the checks below
        // would prove nothing.
        ASSERT_FALSE(w.FirstActivationDone());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(w.FirstActivationDone());
        EXPECT_TRUE(w.List().lstZipNames->isVisible());
        EXPECT_TRUE(w.Pane().frmZipElement->isVisible());
        EXPECT_EQ(w.List().lstZipNamesvs->isVisible(), c.scrollBar);
        // The list holds one page at most: all 3 elements of the short catalog, but only as many
        // of the 100 as there are lines.
        EXPECT_EQ(w.List().lstZipNames->count(), std::min(c.elements, w.LinesPerPage()));
        EXPECT_EQ(w.List().lstZipNames->TabStops(), (std::vector<int>{72, 144, 196}));
        // The window goes before the store it shows, in the same order as in TearDown. The next
        // case then creates its store from nothing.
        window_.reset();
        FreeMBA(p_);
    }
}

// --- the caption ----------------------------------------------------------

TEST_F(WindowTest, CaptionFollowsTheCatalogState) {
    Arklist& w = Start();
    struct Case {
        bool fileOpen, tempOpen, dups;
        const char* caption;
    } cases[] = {
        {false, false, false, "Arklist  (UnNamed)"},
        {false, true, false, "Arklist  (UnNamed) modified"},
        {true, false, false, "Arklist  (MYZIPS.ARK)"},
        {true, true, false, "Arklist  (MYZIPS.ARK) modified"},
        {true, false, true, "Arklist  (MYZIPS.ARK) dups"},
        {false, true, true, "Arklist  (UnNamed) modified dups"},
    };
    // Set once for all cases. Those with fileOpen false still expect UnNamed, so the path alone
    // does not name the catalog.
    p_.catalog.CatalogFilePath = "/home/me/MYZIPS.ARK";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The flags are set by hand, without a search or a file, so the caption is made from them
        // only when UpdateCaption is called.
        p_.catalog.CatalogFileOpen = c.fileOpen;
        p_.catalog.TempCatalogOpen = c.tempOpen;
        p_.catalog.DupsShown = c.dups;
        w.UpdateCaption();
        EXPECT_EQ(Caption(), c.caption);
    }
}

}  // namespace
