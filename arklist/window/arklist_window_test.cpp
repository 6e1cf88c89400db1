// The main window driven through its real widgets: start-up and settings,
// menus, the paged list, the information pane, the commands and options.
#include "arklist/window/arklist_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/window/main_sequence.h"
#include "arklist/window/startup.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/window_test_support.h"

namespace fs = std::filesystem;
namespace mb = platform::mb;
using namespace window;
using namespace window::testing;

namespace {

ElementRecord Element(const std::string& name, const std::string& zip, int32_t length = 1000,
                      uint16_t date = 0x1E21) {
    ElementRecord e{};
    std::memset(e.elementName, ' ', sizeof e.elementName);
    std::memset(e.zipName, ' ', sizeof e.zipName);
    std::memcpy(e.elementName, name.data(), std::min(name.size(), sizeof e.elementName));
    std::memcpy(e.zipName, zip.data(), std::min(zip.size(), sizeof e.zipName));
    e.fileDate = date;
    e.fileLength = length;
    return e;
}

ZipMember Member(const std::string& name, const std::string& data, uint16_t time = 0,
                 const std::string& comment = "", uint16_t method = 0,
                 uint32_t compressedSize = 0xFFFFFFFF) {
    ZipMember m;
    m.name = name;
    m.data = data;
    m.time = time;
    m.comment = comment;
    m.method = method;
    m.compressedSize = compressedSize;
    return m;
}

std::string IniValue(const fs::path& ini, const std::string& key) {
    return GetIniString("Arklist", key, "<missing>", ini.string());
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/arklist-window-XXXXXX";
        root_ = mkdtemp(pattern);
        app_ = root_ / "app";
        fs::create_directories(app_ / "windows");
        fs::create_directories(root_ / "zips");
        // An earlier test may have removed the directory it left current.
        std::error_code noCurrentDir;
        savedDir_ = fs::current_path(noCurrentDir);
        if (noCurrentDir) savedDir_ = fs::temp_directory_path();
        // The searches' temporary catalog files stay inside the test's folder.
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
        fs::create_directories(root_ / "tmp");
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);

        p_.AppDir = app_.string() + "/";
        p_.WinDir = (app_ / "windows").string() + "/";
        p_.IniFile = (app_ / "Arklist.ini").string();
        p_.DataDir = p_.AppDir;
        p_.ViewerDir = p_.WinDir;
        p_.DefaultStartDir = p_.AppDir;
        p_.CatalogFilter = std::string("Zip Catalogs (*.ARK)\0*.ARK\0", 27);
        p_.boxes = &boxes_;
        p_.ending = &ending_;
        p_.events = &events_;
        p_.pointer = &pointer_;
        p_.bvapi = &BoundLibrary();
        services_.scope = &scope_;
        services_.catalogs = &catalogs_;
        services_.starter = &starter_;
    }

    void TearDown() override {
        window_.reset();
        if (p_.zrMBA.hBlock != 0) p_.bvapi->MEMORYBLOCKFREE(&p_.zrMBA);
        if (p_.zrtMBA.hBlock != 0) p_.bvapi->MEMORYBLOCKFREE(&p_.zrtMBA);
        fs::current_path(savedDir_);
        if (savedTmp_) {
            setenv("TMPDIR", savedTmp_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        fs::remove_all(root_);
    }

    // Writes the settings file's lines before the start.
    void Settings(const std::string& lines) {
        WriteFile(app_ / "Arklist.ini", "[Arklist]\n" + lines);
    }

    // The search scope of the tests: the folder zips/ only.
    void SearchZipsOnly() {
        Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\nSORT=1\n");
    }

    Arklist& Start() {
        ReadSettings(p_);
        window_ = std::make_unique<Arklist>(p_, services_);
        p_.frontend = window_.get();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }

    // The window after a search of zips/ with the two archives of MakeArchives.
    Arklist& StartWithSearch() {
        MakeArchives();
        SearchZipsOnly();
        Arklist& w = Start();
        w.StartDiskSearch();
        return w;
    }

    // A catalog of `names` (element names, archive X.ZIP) straight in the store.
    void FillStore(const std::vector<std::string>& names) {
        CreateMBA(p_);
        for (const std::string& n : names) CatalogInsert(p_, Element(n, "X.ZIP"));
        window_->FillFirstPage();
    }

    void FillNumbered(int count) {
        CreateMBA(p_);
        for (int i = 0; i < count; ++i) {
            char name[13];
            std::snprintf(name, sizeof name, "E%07d", i);
            CatalogInsert(p_, Element(name, "X.ZIP"));
        }
        window_->FillFirstPage();
    }

    // The zips/ folder with two archives, five members in all.
    void MakeArchives() {
        WriteFile(root_ / "zips" / "TOOLS.ZIP",
                  BuildZip({Member("README.TXT", std::string(12345, 'r'), 0x6000),
                            Member("docs/MANUAL.DOC", std::string(3000, 'm'), 0, "the manual", 8,
                                   1250)}));
        WriteFile(root_ / "zips" / "GAMES.ZIP",
                  BuildZip({Member("CHESS.EXE", std::string(999, 'c')),
                            Member("MINES.EXE", std::string(5000, 'x')),
                            Member("README.TXT", std::string(10, 'z'))}));
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(window_->lstZipNames, static_cast<Qt::Key>(key), mods);
    }

    int Value() const { return window_->lstZipNamesvs->value(); }
    int Selected() const { return window_->lstZipNames->currentRow(); }
    QString Line(int row) const { return window_->lstZipNames->item(row)->text(); }
    QString Caption() const { return window_->windowTitle(); }

    fs::path root_, app_, savedDir_;
    std::optional<std::string> savedTmp_;
    Program p_;
    platform::ScriptedMessageBoxes boxes_;
    platform::RecordingEnding ending_;
    platform::ScriptedEventPump events_;
    platform::NullPointer pointer_;
    ScriptedScopeDialogs scope_;
    ScriptedCatalogDialogs catalogs_;
    RecordingStarter starter_;
    WindowServices services_;
    std::unique_ptr<Arklist> window_;
};

// --- start-up and settings ---------------------------------------------

TEST_F(WindowTest, FirstStartInAnEmptyFolderWritesStartDirOnly) {
    Arklist& w = Start();
    const std::string ini = ReadFile(app_ / "Arklist.ini");
    EXPECT_EQ(ini.find("[Arklist]"), 0u) << ini;
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), app_.string());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "<missing>");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "<missing>");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "FONTNAME"), "<missing>");

    EXPECT_EQ(Caption(), "Arklist  (UnNamed)");
    Program other;
    EXPECT_EQ(w.lblStartingDir->text().toStdString(), FixedDriveList(other));
    EXPECT_TRUE(w.mnuOptionsSearchAll->isChecked());
    EXPECT_FALSE(w.mnuOptionsSearchMult->isChecked());
    for (int k = 0; k < 5; ++k) EXPECT_EQ(w.mnuOptionsSortOption[k]->isChecked(), k == 1) << k;
    EXPECT_FALSE(w.lstZipNames->isVisible());
    EXPECT_FALSE(w.lstZipNamesvs->isVisible());
    EXPECT_FALSE(w.frmZipElement->isVisible());
    EXPECT_FALSE(w.lblProgress->isVisible());
    EXPECT_EQ(w.lblRecCnt->text(), "None");
    EXPECT_EQ(w.lblElement->text(), "n/a");
    EXPECT_EQ(w.lblComment->text(), "n/a");
    EXPECT_EQ(w.frmZipElement->title(), " Zip Element File Information ");
    EXPECT_EQ(p_.PrinterFontName, "Arial");
    EXPECT_EQ(p_.PrinterFontSize, 10);
    EXPECT_FALSE(w.mnuSearchStop->isEnabled());
    EXPECT_TRUE(w.mnuSearchStart->isEnabled());
    EXPECT_TRUE(w.FirstActivationDone());
}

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
            EXPECT_EQ(w.mnuOptionsSortOption[k]->isChecked(), k == c.checked);
        window_.reset();
    }
}

TEST_F(WindowTest, MissingStartDirFallsBackToTheProgramDirectory) {
    Settings("STARTDIR=" + (root_ / "gone").string() + "\nALLDRIVES=False\nFONTNAME=courier new\n");
    Arklist& w = Start();
    EXPECT_EQ(p_.StartDir, app_.string());
    EXPECT_EQ(platform::CurrentDirectory(), app_.string());
    EXPECT_EQ(w.lblStartingDir->text().toStdString(), app_.string());
    EXPECT_FALSE(w.mnuOptionsSearchAll->isChecked());
    // The settings file keeps the bad value until a command writes a new one.
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), (root_ / "gone").string());
    // Case is kept: file names are case-sensitive here.
    EXPECT_EQ(p_.PrinterFontName, "courier new");
}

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
        {w.mnuSearch->menuAction(), "&Search", {}},
        {w.mnuSearchStart, "&Start Disk Search", QKeySequence("Ctrl+Z")},
        {w.mnuSearchDuplicates, "&Duplicate Element Names", QKeySequence("Ctrl+D")},
        {w.mnuSearchStop, "&Stop Current Process", QKeySequence("Ctrl+K")},
        {w.mnuSearchLoad, "re&Load Catalog File", QKeySequence("Ctrl+L")},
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
}

TEST_F(WindowTest, ControlsStandAtTheirTwipPositions) {
    Arklist& w = Start();
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const auto px = [dpi](int twips) { return static_cast<int>(std::lround(twips * dpi / 1440)); };
    EXPECT_EQ(w.lstZipNames->geometry(), QRect(px(240), px(600), px(6135), px(2370)));
    EXPECT_EQ(w.frmZipElement->geometry(), QRect(px(240), px(3120), px(6252), px(1812)));
    EXPECT_EQ(w.lstZipNamesvs->geometry().topLeft(), QPoint(px(6360), px(600)));
    EXPECT_EQ(w.lstZipNamesvs->height(), w.lstZipNames->height());
    EXPECT_EQ(w.lblRecCnt->pos(), QPoint(px(1320), px(360)));
    EXPECT_EQ(w.lblCompMethod->pos(), QPoint(px(3840), px(1320)));
    EXPECT_EQ(w.width(), px(6720));
    EXPECT_GE(w.height(), px(5130));
    const int expected = static_cast<int>(std::lround(static_cast<double>(w.lstZipNames->height()) /
                                                      w.lstZipNames->fontMetrics().height()));
    EXPECT_EQ(w.LinesPerPage(), expected);
    EXPECT_EQ(w.lstZipNamesvs->pageStep(), w.LinesPerPage());
}

TEST_F(WindowTest, TheWindowStandsOnTheApplicationWorkspaceColour) {
    Arklist& w = Start();
    const QColor workspace = QApplication::palette(w.centralWidget()).color(QPalette::Dark);
    QWidget* client = w.centralWidget();
    EXPECT_TRUE(client->autoFillBackground());
    EXPECT_EQ(client->palette().color(QPalette::Window), workspace);
    // Labels and the frame draw no background of their own, so the
    // workspace colour shows through them.
    for (QWidget* c : std::initializer_list<QWidget*>{w.Label1, w.lblRecCnt, w.frmZipElement,
                                                      w.Label2, w.lblComment}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_FALSE(c->autoFillBackground());
        EXPECT_EQ(c->palette().color(QPalette::Window), workspace);
    }
    EXPECT_NE(w.lstZipNames->palette().color(QPalette::Base), workspace);
}

TEST_F(WindowTest, FirstActivationSetsTheThreeTabStops) {
    Arklist& w = Start();
    EXPECT_EQ(w.lstZipNames->TabStops(), (std::vector<int>{72, 144, 196}));
    EXPECT_FALSE(w.lstZipNames->isVisible());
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
        ReadSettings(p_);
        window_ = std::make_unique<Arklist>(p_, services_);
        p_.frontend = window_.get();
        Arklist& w = *window_;
        FillNumbered(c.elements);
        ASSERT_FALSE(w.FirstActivationDone());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(w.FirstActivationDone());
        EXPECT_TRUE(w.lstZipNames->isVisible());
        EXPECT_TRUE(w.frmZipElement->isVisible());
        EXPECT_EQ(w.lstZipNamesvs->isVisible(), c.scrollBar);
        EXPECT_EQ(w.lstZipNames->count(), std::min(c.elements, w.LinesPerPage()));
        EXPECT_EQ(w.lstZipNames->TabStops(), (std::vector<int>{72, 144, 196}));
        window_.reset();
        FreeMBA(p_);
    }
}

// --- the caption -------------------------------------------------------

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
    p_.CatalogFilePath = "/home/me/MYZIPS.ARK";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        p_.CatalogFileOpen = c.fileOpen;
        p_.TempCatalogOpen = c.tempOpen;
        p_.DupsShown = c.dups;
        w.UpdateCaption();
        EXPECT_EQ(Caption(), c.caption);
    }
}

// --- search and paging ---------------------------------------------------

TEST_F(WindowTest, CtrlZSearchesAndFillsTheList) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p_.zrMBA.count, 5u);
    EXPECT_TRUE(p_.TempCatalogOpen);
    EXPECT_FALSE(p_.NewSearch);
    EXPECT_EQ(Caption(), "Arklist  (UnNamed) modified");
    ASSERT_TRUE(w.lstZipNames->isVisible());
    EXPECT_TRUE(w.frmZipElement->isVisible());
    EXPECT_FALSE(w.lstZipNamesvs->isVisible());  // five lines fit on a page
    EXPECT_FALSE(w.lblProgress->isVisible());
    EXPECT_EQ(w.lblRecCnt->text(), "5");
    ASSERT_EQ(w.lstZipNames->count(), 5);
    EXPECT_EQ(Line(0), "CHESS.EXE\tGAMES.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(3), "README.TXT\tGAMES.ZIP\t01-01-1995\t0k");
    EXPECT_EQ(Line(4), "README.TXT\tTOOLS.ZIP\t01-01-1995\t12k");
    EXPECT_EQ(w.lstZipNames->selectedItems().size(), 0);
    EXPECT_TRUE(w.lstZipNames->hasFocus());
    EXPECT_TRUE(w.mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(w.mnuSearchStop->isEnabled());
}

TEST_F(WindowTest, DownAtTheBottomShiftsThePageByOneLine) {
    Start();
    FillNumbered(100);
    const int page = window_->LinesPerPage();
    ASSERT_GT(page, 2);
    EXPECT_TRUE(window_->lstZipNamesvs->isVisible());
    EXPECT_EQ(window_->lstZipNamesvs->maximum(), 99);
    for (int i = 0; i < page - 1; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(Value(), page - 1);
    EXPECT_EQ(Selected(), page - 1);
    EXPECT_EQ(window_->PageTop(), 0);

    Key(Qt::Key_Down);
    EXPECT_EQ(Value(), page);
    EXPECT_EQ(window_->PageTop(), 1);
    EXPECT_EQ(window_->lstZipNames->count(), page);
    EXPECT_EQ(Selected(), page - 1);
    EXPECT_TRUE(Line(0).startsWith("E0000001"));
    EXPECT_TRUE(Line(page - 1).startsWith(QString::asprintf("E%07d", page)));

    Key(Qt::Key_Up);  // inside the page: only the selection moves
    EXPECT_EQ(window_->PageTop(), 1);
    EXPECT_EQ(Selected(), page - 2);
}

TEST_F(WindowTest, EndRebuildsThePageAndHomeReturnsToTheStart) {
    Start();
    FillNumbered(100);
    const int page = window_->LinesPerPage();
    Key(Qt::Key_End);
    EXPECT_EQ(Value(), 99);
    EXPECT_EQ(window_->PageTop(), 100 - page);
    EXPECT_EQ(window_->lstZipNames->count(), page);
    EXPECT_EQ(Selected(), page - 1);
    EXPECT_TRUE(Line(page - 1).startsWith("E0000099"));

    Key(Qt::Key_Home);
    EXPECT_EQ(Value(), 0);
    EXPECT_EQ(window_->PageTop(), 0);
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(Line(0).startsWith("E0000000"));
    EXPECT_EQ(window_->lstZipNames->count(), page);
}

TEST_F(WindowTest, PageDownAndUpMoveByOneLineLessThanAPage) {
    Start();
    FillNumbered(100);
    const int page = window_->LinesPerPage();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Value(), page - 1);
    EXPECT_EQ(window_->PageTop(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Value(), 2 * (page - 1));
    // A jump below the page puts the element on the last line.
    EXPECT_EQ(Selected(), window_->lstZipNames->count() - 1);
    EXPECT_TRUE(Line(Selected()).startsWith(QString::asprintf("E%07d", 2 * (page - 1))));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Value(), page - 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Value(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Value(), 0);
}

TEST_F(WindowTest, ShortCatalogHidesTheScrollBarAndPageDownGoesToTheLast) {
    Start();
    FillStore({"A.TXT", "B.TXT", "C.TXT"});
    EXPECT_FALSE(window_->lstZipNamesvs->isVisible());
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Value(), 2);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(WindowTest, ClickInsideThePageMovesTheScrollBar) {
    Start();
    FillNumbered(100);
    Key(Qt::Key_End);
    const int top = window_->PageTop();
    QListWidget* list = window_->lstZipNames;
    const QRect rect = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Value(), top + 2);
    EXPECT_EQ(window_->PageTop(), top);
    EXPECT_EQ(window_->lblElement->text(), "");  // a click shows no details
}

TEST_F(WindowTest, DraggingTheScrollBarInsideThePageOnlyMovesTheSelection) {
    Start();
    FillNumbered(100);
    window_->lstZipNamesvs->setValue(3);
    EXPECT_EQ(window_->PageTop(), 0);
    EXPECT_EQ(Selected(), 3);
    window_->lstZipNamesvs->setValue(60);  // a jump below: the element is the last line
    EXPECT_EQ(window_->PageTop(), 60 - (window_->LinesPerPage() - 1));
    window_->lstZipNamesvs->setValue(20);  // a jump above: the element is the first line
    EXPECT_EQ(window_->PageTop(), 20);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(WindowTest, AHundredThousandElementsScrollToTheLast) {
    Start();
    FillNumbered(100000);
    EXPECT_EQ(window_->lstZipNamesvs->maximum(), 99999);
    Key(Qt::Key_End);
    EXPECT_EQ(Value(), 99999);
    EXPECT_EQ(window_->PageTop(), 100000 - window_->LinesPerPage());
    EXPECT_TRUE(Line(Selected()).startsWith("E0099999"));
    EXPECT_LE(window_->lstZipNames->count(), window_->LinesPerPage());
}

// --- first-letter search -------------------------------------------------

TEST_F(WindowTest, FirstLetterSearchFindsAndStepsThroughALetter) {
    Settings("SORT=1\nALLDRIVES=False\n");
    Start();
    FillStore({"APPLE", "BANANA", "MANGO", "MELON", "MINT", "PEAR", "ZEBRA"});
    struct Step {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_M, 2}, {Qt::Key_M, 3}, {Qt::Key_M, 4}, {Qt::Key_N, 5},
                 {Qt::Key_0, 0}, {Qt::Key_Z, 6}, {Qt::Key_B, 1}, {Qt::Key_A, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        Key(s.key);
        EXPECT_EQ(Value(), s.value);
    }
    // Lower case searches as upper case; '~' lies past every letter.
    Key(Qt::Key_P);
    EXPECT_EQ(Value(), 5);
    QTest::keyClicks(window_->lstZipNames, "~");
    EXPECT_EQ(Value(), 6);
}

TEST_F(WindowTest, TheScrollBarTakesLetterKeysAndTheWheelMovesTheSelection) {
    Settings("SORT=2\nALLDRIVES=False\n");
    Start();
    CreateMBA(p_);
    for (int i = 0; i < 40; ++i) {
        const std::string zip = std::string(1, static_cast<char>('A' + i / 2)) + ".ZIP";
        CatalogInsert(p_, Element("X" + std::to_string(i), zip));
    }
    window_->FillFirstPage();
    // Sorted by archive name, the key letter is the archive's.
    QTest::keyClick(window_->lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 20);
    QTest::keyClick(window_->lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 21);
    QTest::keyClick(window_->lstZipNamesvs, Qt::Key_K);
    EXPECT_EQ(Value(), 20);  // past the last K the scan starts again from the top

    window_->lstZipNamesvs->setValue(0);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->lstZipNames->viewport(), &wheel);
    EXPECT_GT(Value(), 0);
    EXPECT_EQ(Selected(), Value() - window_->PageTop());
}

TEST_F(WindowTest, LetterKeysDoNothingWhenSortedByDateOrSize) {
    Settings("SORT=3\nALLDRIVES=False\n");
    Start();
    FillStore({"APPLE", "MANGO", "ZEBRA"});
    Key(Qt::Key_Down);
    Key(Qt::Key_Z);
    EXPECT_EQ(Value(), 1);
}

// --- the information pane ----------------------------------------------

TEST_F(WindowTest, DoubleClickAndEnterFillTheInformationPane) {
    Arklist& w = StartWithSearch();
    ASSERT_EQ(w.lstZipNames->count(), 5);
    // Line 4 is README.TXT of TOOLS.ZIP: stored, no comment.
    QListWidget* list = w.lstZipNames;
    const QPoint line4 = list->visualItemRect(list->item(4)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line4);
    EXPECT_EQ(w.lblElement->text(), "");  // a click shows no details
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line4);
    EXPECT_EQ(w.lblElement->text(), "README.TXT");
    EXPECT_EQ(w.lblZipFile->text().toStdString(), (root_ / "zips" / "TOOLS.ZIP").string());
    EXPECT_EQ(w.lblSize->text(), "12,345");
    EXPECT_EQ(w.lblCompSize->text(), "12,345");
    EXPECT_EQ(w.lblPercent->text(), "0%");
    EXPECT_EQ(w.lblModified->text(), "01-01-1995  12:00:00");
    EXPECT_EQ(w.lblComment->text(), "n/a");
    EXPECT_EQ(w.lblCompMethod->text(), "Stored");

    // Line 1 is MANUAL.DOC: deflated, 3000 to 1250 bytes, with a comment.
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(w.lblElement->text(), "docs/MANUAL.DOC");
    EXPECT_EQ(w.lblSize->text(), "3,000");
    EXPECT_EQ(w.lblCompSize->text(), "1,250");
    EXPECT_EQ(w.lblPercent->text(), "58.33%");
    EXPECT_EQ(w.lblComment->text(), "the manual");
    EXPECT_EQ(w.lblCompMethod->text(), "Deflated");
}

// Control characters written as UTF-8 in an archive's file name and in a
// member's stored name and comment: none of them reaches the list or the
// pane as a control.
TEST_F(WindowTest, C1AndBidirectionalControlsInNamesShowVisibly) {
    const std::string zip =
        "A\xC2\x9B"
        "2J.ZIP";  // U+009B, CSI
    WriteFile(root_ / "zips" / zip,
              BuildZip({Member("d/\xE2\x80\xAE"
                               "txt.exe",  // U+202E, a right-to-left override
                               "x", 0, "\xE2\x81\xA6note\xC2\x85")}));  // U+2066, U+0085
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_EQ(w.lstZipNames->count(), 1);
    EXPECT_EQ(Line(0), u"\uFFFDtxt.exe\tA\uFFFD2J.ZIP\t01-01-1995\t0k"_qs);
    Key(Qt::Key_Return);
    EXPECT_EQ(w.lblElement->text(), u"d/\uFFFDtxt.exe"_qs);
    EXPECT_EQ(w.lblZipFile->text(),
              QString::fromStdString((root_ / "zips").string()) + u"/A\uFFFD2J.ZIP"_qs);
    EXPECT_EQ(w.lblComment->text(), u"\uFFFDnote\uFFFD"_qs);
}

// --- the Delete key --------------------------------------------------------

TEST_F(WindowTest, DeleteAnsweredNoKeepsTheArchive) {
    Arklist& w = StartWithSearch();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDNO};
    Key(Qt::Key_End);  // README.TXT of TOOLS.ZIP
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    const std::string path = (root_ / "zips" / "TOOLS.ZIP").string();
    EXPECT_EQ(boxes_.asked[0].text, "Do you really want to delete: " + path + "?");
    EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(w.lblElement->text(), "README.TXT");  // the details were shown first
}

TEST_F(WindowTest, DeleteAnsweredYesDeletesAndOffersANewSearch) {
    StartWithSearch();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDYES, mb::IDYES};
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    const std::string path = (root_ / "zips" / "TOOLS.ZIP").string();
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[1].text, "Do you want to start another Zip Search?");
    EXPECT_EQ(boxes_.asked[1].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
    EXPECT_EQ(p_.zrMBA.count, 3u);  // the new search found GAMES.ZIP only
}

TEST_F(WindowTest, DeleteOfAnArchiveDeletedAlreadySaysSo) {
    StartWithSearch();
    fs::remove(root_ / "zips" / "TOOLS.ZIP");
    boxes_.asked.clear();
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "File does not exist.");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
}

// A catalog file replaced on disk after it was read: Delete must not take
// the archive that the new file names at the element's position.
TEST_F(WindowTest, DeleteChecksThatTheCatalogFileStillNamesTheElementsArchive) {
    WriteFile(root_ / "zips" / "A.ZIP", BuildZip({Member("ONE.TXT", "1")}));
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    const std::string read = ReadFile(p_.TempCatalogPath);
    const size_t name = read.find("A.ZIP");
    ASSERT_NE(name, std::string::npos);
    const size_t record = read.rfind("PKgh", name);  // the archive record
    ASSERT_NE(record, std::string::npos);
    // Another catalog, of B.ZIP in the same folder: its record stands where
    // A.ZIP's stood.
    std::string other = read;
    other.replace(name, 5, "B.ZIP");
    WriteFile(root_ / "zips" / "B.ZIP", BuildZip({Member("TWO.TXT", "2")}));
    std::string startDirThere = read;
    startDirThere.replace(record, 4, "PKef");

    const fs::path catalog = root_ / "SAVED.ARK";
    const struct {
        const char* name;
        std::string replacement;
    } cases[] = {
        {"another catalog naming another archive", other},
        {"a file cut before the record", read.substr(0, record + 6)},
        {"a start directory record in its place", startDirThere},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(catalog, read);
        catalogs_.openPath = catalog.string();
        w.RunCommand(w.mnuFileOpen);
        ASSERT_EQ(p_.zrMBA.count, 1u);
        WriteFile(catalog, c.replacement);
        boxes_.asked.clear();
        boxes_.answers = {mb::IDYES, mb::IDNO};
        Key(Qt::Key_Delete);
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text, "The catalog file " + catalog.string() +
                                            " has changed since it was read. Nothing was deleted.");
        EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
        EXPECT_TRUE(fs::exists(root_ / "zips" / "A.ZIP"));
        EXPECT_TRUE(fs::exists(root_ / "zips" / "B.ZIP"));
    }
    EXPECT_EQ(ending_.calls, 0);

    // The catalog file as it was read: Delete asks about A.ZIP.
    WriteFile(catalog, read);
    w.RunCommand(w.mnuFileOpen);
    boxes_.asked.clear();
    boxes_.answers = {mb::IDNO};
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text,
              "Do you really want to delete: " + (root_ / "zips" / "A.ZIP").string() + "?");
}

// A ZIP archive opened as a catalog names no archive of its elements: Delete
// says so and ends nothing, and the details still show.
TEST_F(WindowTest, DeleteInAZipFileOpenedAsACatalogSaysSoAndEndsNothing) {
    MakeArchives();
    Arklist& w = Start();
    const std::string zip = (root_ / "zips" / "TOOLS.ZIP").string();
    catalogs_.openPath = zip;
    w.RunCommand(w.mnuFileOpen);
    ASSERT_EQ(p_.zrMBA.count, 2u);
    boxes_.asked.clear();
    boxes_.answers = {mb::IDYES, mb::IDYES};
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ending_.calls, 0);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text,
              zip +
                  " is not a catalog file: it names no Zip file for this element. Nothing was "
                  "deleted.");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_EQ(w.lblElement->text(), "README.TXT");
    EXPECT_EQ(w.lblZipFile->text(), "");
    EXPECT_TRUE(w.lstZipNames->isVisible());
}

// --- file commands -------------------------------------------------------

TEST_F(WindowTest, SaveSaveAsAndPrintWithoutDataReportNoInformation) {
    Arklist& w = Start();
    for (QAction* item : {w.mnuFileSave, w.mnuFileSaveAs}) {
        SCOPED_TRACE(item->text().toStdString());
        boxes_.asked.clear();
        item->trigger();
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text, "No information to process, command canceled");
        EXPECT_EQ(boxes_.asked[0].flags, mb::ICONINFORMATION);
        EXPECT_TRUE(boxes_.asked[0].title.empty() || boxes_.asked[0].title == "ARKLIST");
    }
    EXPECT_EQ(catalogs_.saveCalls, 0);
}

TEST_F(WindowTest, SaveAsOpenReloadAndSaveFollowTheStateTable) {
    Arklist& w = StartWithSearch();
    const std::string temp = p_.TempCatalogPath;
    ASSERT_TRUE(fs::exists(temp));
    const std::string searched = ReadFile(temp);

    // Save Catalog with no file name yet runs Save Catalog As.
    const fs::path saved = root_ / "out" / "MYZIPS.ARK";
    fs::create_directories(saved.parent_path());
    catalogs_.savePath = saved.string();
    w.mnuFileSave->trigger();
    EXPECT_EQ(catalogs_.saveCalls, 1);
    EXPECT_EQ(catalogs_.offeredNames.back(), "");
    EXPECT_TRUE(p_.CatalogFileOpen);
    EXPECT_FALSE(p_.TempCatalogOpen);
    EXPECT_EQ(p_.CatalogFilePath, saved.string());
    EXPECT_EQ(p_.DialogDir, saved.parent_path().string());
    EXPECT_EQ(ReadFile(saved), searched);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK)");

    // Open drops the list and reads the chosen file back.
    catalogs_.openPath = saved.string();
    w.mnuFileOpen->trigger();
    EXPECT_EQ(p_.zrMBA.count, 5u);
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK)");
    EXPECT_EQ(p_.StartDir, (root_ / "zips").string());

    // A new search on an open catalog, then Save writes over the file.
    WriteFile(root_ / "zips" / "MORE.ZIP", BuildZip({Member("NEW.TXT", "n")}));
    w.StartDiskSearch();
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK) modified");
    const std::string second = p_.TempCatalogPath;
    // reLoad with an open file re-reads the temporary file.
    w.mnuSearchLoad->trigger();
    EXPECT_EQ(p_.zrMBA.count, 6u);
    EXPECT_TRUE(p_.TempCatalogOpen);
    w.mnuFileSave->trigger();
    EXPECT_EQ(catalogs_.saveCalls, 1);  // no dialog: the file has a name
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK)");
    w.mnuSearchLoad->trigger();
    EXPECT_EQ(p_.zrMBA.count, 6u);
}

TEST_F(WindowTest, SaveAsOffersTheCurrentNameAndCancelChangesNothing) {
    Arklist& w = StartWithSearch();
    p_.CatalogFilePath = "/somewhere/OLD.ARK";
    catalogs_.savePath.clear();
    w.mnuFileSaveAs->trigger();
    EXPECT_EQ(catalogs_.offeredNames.back(), "OLD.ARK");
    EXPECT_FALSE(p_.CatalogFileOpen);
    EXPECT_TRUE(p_.TempCatalogOpen);
    EXPECT_TRUE(fs::exists(p_.TempCatalogPath));
}

TEST_F(WindowTest, SaveAsOntoAnExistingFileReplacesIt) {
    Arklist& w = StartWithSearch();
    const std::string searched = ReadFile(p_.TempCatalogPath);
    const fs::path existing = root_ / "OLD.ARK";
    WriteFile(existing, "an older catalog");
    catalogs_.savePath = existing.string();
    w.mnuFileSaveAs->trigger();
    EXPECT_EQ(ReadFile(existing), searched);
    EXPECT_EQ(Caption(), "Arklist  (OLD.ARK)");
    EXPECT_FALSE(p_.TempCatalogOpen);
}

TEST_F(WindowTest, OpenWhileUnsavedDropsTheSearchWithoutAsking) {
    Arklist& w = StartWithSearch();
    const fs::path saved = root_ / "A.ARK";
    WriteFile(saved, ReadFile(p_.TempCatalogPath));
    const std::string temp = p_.TempCatalogPath;
    boxes_.asked.clear();
    catalogs_.openPath = saved.string();
    w.mnuFileOpen->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(p_.TempCatalogOpen);
    EXPECT_EQ(Caption(), "Arklist  (A.ARK)");
    EXPECT_EQ(p_.zrMBA.count, 5u);
}

TEST_F(WindowTest, ReloadWithNothingOpensAndWithAnUnsavedSearchSearches) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    w.mnuSearchLoad->trigger();
    EXPECT_EQ(catalogs_.openCalls, 1);  // cancelled
    EXPECT_EQ(p_.zrMBA.count, 0u);
    w.StartDiskSearch();
    EXPECT_EQ(p_.zrMBA.count, 5u);
    // Only a new search can see the archive added now.
    WriteFile(root_ / "zips" / "MORE.ZIP", BuildZip({Member("NEW.TXT", "n")}));
    w.mnuSearchLoad->trigger();
    EXPECT_EQ(catalogs_.openCalls, 1);
    EXPECT_EQ(p_.zrMBA.count, 6u);
    EXPECT_TRUE(p_.TempCatalogOpen);
}

TEST_F(WindowTest, ExitWithUnsavedResultsAnsweredNoStays) {
    Arklist& w = StartWithSearch();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDNO};
    EXPECT_NO_THROW(w.ExitCommand());
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Catalog has changed. Do you really want to quit");
    EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
    EXPECT_TRUE(fs::exists(p_.TempCatalogPath));
    EXPECT_EQ(ending_.calls, 0);
    EXPECT_EQ(p_.zrMBA.count, 5u);

    // The window's close request goes through Exit and is refused.
    boxes_.answers = {mb::IDNO};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // The end of the desktop session is not refused.
    boxes_.answers = {mb::IDNO};
    EXPECT_TRUE(w.CloseRequest(2));
}

TEST_F(WindowTest, TheEndOfTheSessionAsksOnlyWhenTheSessionManagerAllows) {
    Arklist& w = StartWithSearch();
    const std::string temp = p_.TempCatalogPath;
    boxes_.asked.clear();
    EXPECT_THROW(w.SessionEnding(false), platform::ProgramEnded);
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_EQ(ending_.calls, 1);
    EXPECT_TRUE(fs::exists(temp));  // kept, as a No would keep it

    // Allowed to ask, the answer No still ends the program.
    boxes_.answers = {mb::IDNO};
    EXPECT_THROW(w.SessionEnding(true), platform::ProgramEnded);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Catalog has changed. Do you really want to quit");
    EXPECT_EQ(ending_.calls, 2);
}

TEST_F(WindowTest, ExitWithUnsavedResultsAnsweredYesDeletesAndEnds) {
    Arklist& w = StartWithSearch();
    const std::string temp = p_.TempCatalogPath;
    boxes_.answers = {mb::IDYES};
    EXPECT_THROW(w.ExitCommand(), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(p_.zrMBA.hBlock, 0);
}

// A kill or a logout while a search is unsaved: nobody is asked, and its
// temporary catalog does not stay behind.
TEST_F(WindowTest, ATerminationSignalEndsWithoutAskingAndDeletesTheUnsavedSearch) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        StartWithSearch();
        const std::string temp = p_.TempCatalogPath;
        ASSERT_TRUE(fs::exists(temp));
        boxes_.asked.clear();
        EXPECT_THROW(EndAtTerminationSignal(p_, signal), platform::ProgramEnded);
        EXPECT_TRUE(boxes_.asked.empty());
        EXPECT_EQ(ending_.lastExitCode, 128 + signal);
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_FALSE(p_.TempCatalogOpen);
        EXPECT_EQ(p_.zrMBA.hBlock, 0);
    }
}

TEST_F(WindowTest, ExitWithoutChangesEndsWithoutAsking) {
    Arklist& w = Start();
    EXPECT_THROW(w.ExitCommand(), platform::ProgramEnded);
    EXPECT_TRUE(boxes_.asked.empty());
}

// --- busy and idle -------------------------------------------------------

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
    EXPECT_TRUE(p_.CancelRequested);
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
    EXPECT_TRUE(p_.CancelRequested);
    EXPECT_LT(p_.zrMBA.count, 5u);
    EXPECT_TRUE(p_.TempCatalogOpen);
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
    EXPECT_EQ(p_.zrMBA.hBlock, 0);
    EXPECT_FALSE(fs::exists(p_.TempCatalogPath));
}

// --- help and about ------------------------------------------------------

TEST_F(WindowTest, ContentsReportsTheViewerBeforeTheHelpFile) {
    Arklist& w = Start();
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Help program WRITE is not available.");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);

    WriteFile(app_ / "windows" / "write.exe", "viewer");
    boxes_.asked.clear();
    w.HelpContents->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "No help file is available.");
    EXPECT_TRUE(starter_.started.empty());

    WriteFile(app_ / "Arklist.wri", "# help");
    boxes_.asked.clear();
    w.HelpContents->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0],
              (std::vector<std::string>{(app_ / "windows" / "write.exe").string(),
                                        (app_ / "Arklist.wri").string()}));
}

TEST_F(WindowTest, ContentsAsksWhenTheViewerCannotStart) {
    Arklist& w = Start();
    WriteFile(app_ / "windows" / "write.exe", "viewer");
    WriteFile(app_ / "Arklist.wri", "# help");
    starter_.failWith = platform::err::FILE_NOT_FOUND;
    boxes_.answers = {mb::IDIGNORE};
    w.HelpContents->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "File not found.");
    EXPECT_EQ(boxes_.asked[0].title, "Arklist Error #53");
    EXPECT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(ending_.calls, 0);
}

TEST_F(WindowTest, ASecondInstanceSaysSoAndEnds) {
    EXPECT_THROW(Main(p_, services_, true), platform::ProgramEnded);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Program already running, please use other instance");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONSTOP);
    EXPECT_FALSE(fs::exists(app_ / "Arklist.ini"));
}

TEST_F(WindowTest, AboutShowsTheAboutBox) {
    Arklist& w = Start();
    w.mnuHelpAbout->trigger();
    EXPECT_EQ(scope_.aboutCalls, 1);
}

// --- options ---------------------------------------------------------------

TEST_F(WindowTest, SearchAllTwiceReturnsToTheStartDirectory) {
    Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n");
    Arklist& w = Start();
    boxes_.answers = {mb::IDNO, mb::IDNO};
    w.mnuOptionsSearchAll->trigger();
    EXPECT_TRUE(w.mnuOptionsSearchAll->isChecked());
    EXPECT_TRUE(p_.SearchAllDrives);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "True");
    Program other;
    EXPECT_EQ(w.lblStartingDir->text().toStdString(), FixedDriveList(other));
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Do you want to start a new search");
    EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION);

    w.mnuOptionsSearchAll->trigger();
    EXPECT_FALSE(w.mnuOptionsSearchAll->isChecked());
    EXPECT_FALSE(p_.SearchAllDrives);
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "False");
    EXPECT_EQ(w.lblStartingDir->text().toStdString(), (root_ / "zips").string());
    EXPECT_EQ(p_.zrMBA.count, 0u);  // No: no search
}

TEST_F(WindowTest, SearchMultipleTakesTheChosenDrives) {
    Arklist& w = Start();
    scope_.drivesResult = true;
    scope_.drivesText = "/;/home/";
    boxes_.answers = {mb::IDNO};
    w.mnuOptionsSearchMult->trigger();
    EXPECT_TRUE(w.mnuOptionsSearchMult->isChecked());
    EXPECT_FALSE(w.mnuOptionsSearchAll->isChecked());
    EXPECT_TRUE(p_.SearchSelectedDrives);
    EXPECT_FALSE(p_.SearchAllDrives);
    EXPECT_EQ(w.lblStartingDir->text(), "/;/home/");
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "False");
    EXPECT_EQ(boxes_.asked.size(), 1u);
}

TEST_F(WindowTest, CancelledSelectionDialogsChangeNothing) {
    Arklist& w = Start();
    const std::string before = ReadFile(app_ / "Arklist.ini");
    const QString label = w.lblStartingDir->text();
    w.mnuOptionsSearchMult->trigger();
    w.mnuOptionsStartDir->trigger();
    EXPECT_EQ(scope_.driveCalls, 1);
    EXPECT_EQ(scope_.directoryCalls, 1);
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_TRUE(w.mnuOptionsSearchAll->isChecked());
    EXPECT_FALSE(w.mnuOptionsSearchMult->isChecked());
    EXPECT_EQ(w.lblStartingDir->text(), label);
    EXPECT_EQ(ReadFile(app_ / "Arklist.ini"), before);
}

TEST_F(WindowTest, StartingDirectoryAnsweredYesSearchesTheChosenFolder) {
    MakeArchives();
    Arklist& w = Start();
    scope_.directoryResult = true;
    std::string seenAtStart;
    scope_.onDirectory = [&](Program&) {
        seenAtStart = platform::CurrentDirectory();
        platform::ChangeDirectory((root_ / "zips").string());
    };
    boxes_.answers = {mb::IDYES};
    w.mnuOptionsStartDir->trigger();
    EXPECT_EQ(seenAtStart, app_.string());  // the dialog starts at StartDir
    EXPECT_EQ(p_.StartDir, (root_ / "zips").string());
    EXPECT_EQ(w.lblStartingDir->text().toStdString(), (root_ / "zips").string());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "STARTDIR"), (root_ / "zips").string());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "ALLDRIVES"), "False");
    EXPECT_FALSE(w.mnuOptionsSearchAll->isChecked());
    EXPECT_EQ(p_.zrMBA.count, 5u);
}

TEST_F(WindowTest, StartingDirectoryFromAStartDirThatIsGoneOpensWhereTheProgramIs) {
    Arklist& w = Start();
    // A catalog read may have set a directory of another machine.
    p_.StartDir = (root_ / "elsewhere").string();
    std::string seenAtStart;
    scope_.onDirectory = [&](Program&) { seenAtStart = platform::CurrentDirectory(); };
    w.RunCommand(w.mnuOptionsStartDir);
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
    for (const ElementRecord& r : records) CatalogInsert(p_, r);
    w.FillFirstPage();
    EXPECT_TRUE(Line(0).startsWith("A\t"));

    const std::string before = ReadFile(app_ / "Arklist.ini");
    w.mnuOptionsSortOption[1]->trigger();  // checked already: nothing happens
    EXPECT_EQ(ReadFile(app_ / "Arklist.ini"), before);
    EXPECT_TRUE(w.mnuOptionsSortOption[1]->isChecked());

    w.mnuOptionsSortOption[4]->trigger();
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "4");
    EXPECT_TRUE(w.mnuOptionsSortOption[4]->isChecked());
    EXPECT_FALSE(w.mnuOptionsSortOption[1]->isChecked());
    EXPECT_TRUE(Line(0).startsWith("C\t"));
    EXPECT_TRUE(Line(2).startsWith("A\t"));
    EXPECT_TRUE(w.mnuFile->menuAction()->isEnabled());

    w.mnuOptionsSortOption[0]->trigger();  // No Sorting keeps the order
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "SORT"), "0");
    EXPECT_TRUE(Line(0).startsWith("C\t"));
    EXPECT_TRUE(w.mnuOptionsSortOption[0]->isChecked());
}

// --- errors raised again -------------------------------------------------

// A command whose file step fails. Answered so that the error path raises
// the error again (action code 3), the program must end with the platform's
// report instead of letting the error into the event loop; answered Abort
// (action code 2), it ends without a report.
struct RaisedAgain {
    const char* name;
    int16_t number;  // the failing step's error
};

class RaisedAgainTest : public WindowTest, public ::testing::WithParamInterface<RaisedAgain> {
  protected:
    // Breaks the step of the command named `name` and runs the command,
    // answering its error question with `answer`.
    void RunBroken(const std::string& name, int16_t answer) {
        Arklist& w = StartWithSearch();
        const fs::path saved = root_ / "SAVED.ARK";
        if (name == "StartDiskSearch" || name == "SearchAllAnsweredYes") {
            setenv("TMPDIR", (root_ / "missing").c_str(), 1);
        } else if (name == "OpenCatalog") {
            catalogs_.openPath = (root_ / "GONE.ARK").string();
        } else if (name == "ReloadCatalogFile") {
            WriteFile(saved, ReadFile(p_.TempCatalogPath));
            catalogs_.openPath = saved.string();
            w.RunCommand(w.mnuFileOpen);
            fs::remove(saved);
        } else if (name == "HelpContents") {
            WriteFile(app_ / "windows" / "write.exe", "viewer");
            WriteFile(app_ / "Arklist.wri", "# help");
            starter_.failWith = platform::err::FILE_NOT_FOUND;
        } else {
            // Save, Save As, Enter and Delete: the search's file is gone.
            fs::remove(p_.TempCatalogPath);
            catalogs_.savePath = saved.string();
        }
        boxes_.asked.clear();
        boxes_.answers = {answer};
        // Called directly: an exception must not cross Qt's signal code.
        if (name == "StartDiskSearch") w.RunCommand(w.mnuSearchStart);
        if (name == "SearchAllAnsweredYes") {
            boxes_.answers = {mb::IDYES, answer};
            w.RunCommand(w.mnuOptionsSearchAll);
        }
        if (name == "OpenCatalog") w.RunCommand(w.mnuFileOpen);
        if (name == "ReloadCatalogFile") w.RunCommand(w.mnuSearchLoad);
        if (name == "SaveCatalog") w.RunCommand(w.mnuFileSave);
        if (name == "SaveCatalogAs") w.RunCommand(w.mnuFileSaveAs);
        if (name == "HelpContents") w.RunCommand(w.HelpContents);
        if (name == "EnterOnTheList") w.ListDblClick();
        if (name == "DeleteKey") w.DeleteFlow();
    }
};

TEST_P(RaisedAgainTest, EndsWithThePlatformsReport) {
    const RaisedAgain& c = GetParam();
    // An answer outside the table gives action code 3.
    EXPECT_THROW(RunBroken(c.name, 0), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    ASSERT_GE(boxes_.asked.size(), 2u);
    const platform::AskedBox& question = boxes_.asked[boxes_.asked.size() - 2];
    EXPECT_EQ(question.title, "Arklist Error #" + std::to_string(c.number));
    const platform::AskedBox& report = boxes_.asked.back();
    EXPECT_EQ(report.text, "Run-time error " + std::to_string(c.number) + ":\n" +
                               platform::ErrorDescription(c.number));
    EXPECT_EQ(report.flags, mb::ICONSTOP);
    EXPECT_EQ(p_.zrMBA.hBlock, 0);  // released before the error was raised again
}

TEST_P(RaisedAgainTest, AbortEndsWithoutAReport) {
    const RaisedAgain& c = GetParam();
    EXPECT_THROW(RunBroken(c.name, mb::IDABORT), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    ASSERT_FALSE(boxes_.asked.empty());
    EXPECT_EQ(boxes_.asked.back().title, "Arklist Error #" + std::to_string(c.number));
    EXPECT_EQ(p_.zrMBA.hBlock, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RaisedAgainTest,
    ::testing::Values(RaisedAgain{"StartDiskSearch", platform::err::PATH_NOT_FOUND},
                      RaisedAgain{"SearchAllAnsweredYes", platform::err::PATH_NOT_FOUND},
                      RaisedAgain{"OpenCatalog", platform::err::FILE_NOT_FOUND},
                      RaisedAgain{"ReloadCatalogFile", platform::err::FILE_NOT_FOUND},
                      RaisedAgain{"SaveCatalog", platform::err::FILE_NOT_FOUND},
                      RaisedAgain{"SaveCatalogAs", platform::err::FILE_NOT_FOUND},
                      RaisedAgain{"HelpContents", platform::err::FILE_NOT_FOUND},
                      RaisedAgain{"EnterOnTheList", platform::err::FILE_NOT_FOUND},
                      RaisedAgain{"DeleteKey", platform::err::FILE_NOT_FOUND}),
    [](const ::testing::TestParamInfo<RaisedAgain>& tested) {
        return std::string(tested.param.name);
    });

}  // namespace
