// The main window's information pane and the Delete key of the list.
#include <unistd.h>

#include <deque>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/system_calls.h"
#include "arklist/platform/testing_support.h"
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// --- the information pane -------------------------------------------------

TEST_F(WindowTest, DoubleClickAndEnterFillTheInformationPane) {
    Arklist& w = StartWithSearch();
    ASSERT_EQ(w.List().lstZipNames->count(), 5);
    // Line 4 is README.TXT of TOOLS.ZIP: stored, no comment.
    QListWidget* list = w.List().lstZipNames;
    const QPoint line4 = list->visualItemRect(list->item(4)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line4);
    EXPECT_EQ(w.Pane().lblElement->text(), "");  // a click shows no details
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line4);
    EXPECT_EQ(w.Pane().lblElement->text(), "README.TXT");
    EXPECT_EQ(w.Pane().lblZipFile->text().toStdString(), (root_ / "zips" / "TOOLS.ZIP").string());
    EXPECT_EQ(w.Pane().lblSize->text(), "12,345");
    EXPECT_EQ(w.Pane().lblCompSize->text(), "12,345");
    EXPECT_EQ(w.Pane().lblPercent->text(), "0%");
    EXPECT_EQ(w.Pane().lblModified->text(), "01-01-1995  12:00:00");
    EXPECT_EQ(w.Pane().lblComment->text(), "n/a");
    EXPECT_EQ(w.Pane().lblCompMethod->text(), "Stored");

    // Line 1 is MANUAL.DOC: deflated, 3000 to 1250 bytes, with a comment.
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(w.Pane().lblElement->text(), "docs/MANUAL.DOC");
    EXPECT_EQ(w.Pane().lblSize->text(), "3,000");
    EXPECT_EQ(w.Pane().lblCompSize->text(), "1,250");
    EXPECT_EQ(w.Pane().lblPercent->text(), "58.33%");
    EXPECT_EQ(w.Pane().lblComment->text(), "the manual");
    EXPECT_EQ(w.Pane().lblCompMethod->text(), "Deflated");
}

// Control characters written as UTF-8 in an archive's file name and in a
// member's stored name and comment: none of them reaches the list or the
// pane as a control.
TEST_F(WindowTest, C1AndBidirectionalControlsInNamesShowVisibly) {
    const std::string zip =
        "A\xC2\x9B"
        "2J.ZIP";  // U+009B, CSI
    WriteFile(root_ / "zips" / zip,
              testkit::ZipBuilder({Member("d/\xE2\x80\xAE"
                                          "txt.exe",  // U+202E, a right-to-left override
                                          "x", 0, "\xE2\x81\xA6note\xC2\x85")})
                  .Build());  // U+2066, U+0085
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_EQ(w.List().lstZipNames->count(), 1);
    EXPECT_EQ(Line(0), u"\uFFFDtxt.exe\tA\uFFFD2J.ZIP\t01-01-1995\t0k"_qs);
    Key(Qt::Key_Return);
    EXPECT_EQ(w.Pane().lblElement->text(), u"d/\uFFFDtxt.exe"_qs);
    EXPECT_EQ(w.Pane().lblZipFile->text(),
              QString::fromStdString((root_ / "zips").string()) + u"/A\uFFFD2J.ZIP"_qs);
    EXPECT_EQ(w.Pane().lblComment->text(), u"\uFFFDnote\uFFFD"_qs);
}

// --- the Delete key -------------------------------------------------------

// --- the Delete key's deletion for good (Delete to Trash off) --------------

TEST_F(WindowTest, DeleteAnsweredNoKeepsTheArchive) {
    Arklist& w = StartWithSearch();
    p_.settings.DeleteToTrash = false;
    boxes_.asked.clear();
    boxes_.answers = {mb::IDNO};
    Key(Qt::Key_End);  // README.TXT of TOOLS.ZIP
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    const std::string path = (root_ / "zips" / "TOOLS.ZIP").string();
    EXPECT_EQ(boxes_.asked[0].text, "Do you really want to delete: " + path + "?");
    EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(w.Pane().lblElement->text(), "README.TXT");  // the details were shown first
}

TEST_F(WindowTest, DeleteAnsweredYesDeletesAndOffersANewSearch) {
    StartWithSearch();
    p_.settings.DeleteToTrash = false;
    boxes_.asked.clear();
    boxes_.answers = {mb::IDYES, mb::IDYES};
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    const std::string path = (root_ / "zips" / "TOOLS.ZIP").string();
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[1].text, "Do you want to start another Zip Search?");
    EXPECT_EQ(boxes_.asked[1].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
    EXPECT_EQ(p_.catalog.zrMBA.count, 3u);  // the new search found GAMES.ZIP only
}

TEST_F(WindowTest, DeleteOfAnArchiveInsideAnArchiveIsRefused) {
    const std::string outer = (root_ / "zips" / "N.ZIP").string();
    WriteFile(outer, testkit::ZipBuilder()
                         .Add({.name = "in.zip",
                               .data = testkit::ZipBuilder({Member("ZZZZ.TXT", "z")}).Build()})
                         .Build());
    Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\nSORT=1\nNESTDEPTH=1\n");
    Arklist& w = Start();
    w.StartDiskSearch();
    ASSERT_EQ(p_.catalog.zrMBA.count, 2u);
    boxes_.asked.clear();
    Key(Qt::Key_End);  // ZZZZ.TXT of N.ZIP!/in.zip
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, outer + "!/in.zip lies inside " + outer +
                                        ": an archive inside an archive is not deleted on its "
                                        "own. Nothing was deleted.");
    EXPECT_TRUE(fs::exists(outer));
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
    WriteFile(root_ / "zips" / "A.ZIP", testkit::ZipBuilder({Member("ONE.TXT", "1")}).Build());
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    const std::string read = ReadFile(p_.catalog.TempCatalogPath);
    const size_t name = read.find("A.ZIP");
    ASSERT_NE(name, std::string::npos);
    const size_t record = read.rfind("PKgh", name);  // the archive record
    ASSERT_NE(record, std::string::npos);
    // Another catalog, of B.ZIP in the same folder: its record stands where
    // A.ZIP's stood.
    std::string other = read;
    other.replace(name, 5, "B.ZIP");
    WriteFile(root_ / "zips" / "B.ZIP", testkit::ZipBuilder({Member("TWO.TXT", "2")}).Build());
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
        // The first opening drops the search's unsaved result.
        if (p_.catalog.TempCatalogOpen) boxes_.answers = {mb::IDYES};
        w.RunCommand(w.Menus().mnuFileOpen);
        ASSERT_EQ(p_.catalog.zrMBA.count, 1u);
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
    p_.settings.DeleteToTrash = false;
    WriteFile(catalog, read);
    w.RunCommand(w.Menus().mnuFileOpen);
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
    w.RunCommand(w.Menus().mnuFileOpen);
    ASSERT_EQ(p_.catalog.zrMBA.count, 2u);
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
    EXPECT_EQ(w.Pane().lblElement->text(), "README.TXT");
    EXPECT_EQ(w.Pane().lblZipFile->text(), "");
    EXPECT_TRUE(w.List().lstZipNames->isVisible());
}

// --- the Delete key's move to the Trash -----------------------------------

// The home folder on the file system of the test's archives, so that the
// home Trash (in the fixture's XDG_DATA_HOME) is the one that takes them.
class TrashWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        fs::create_directories(root_ / "home");
        home_.emplace("HOME", (root_ / "home").string());
    }
    void TearDown() override {
        home_.reset();
        WindowTest::TearDown();
    }
    fs::path Trashed(const std::string& name) const { return root_ / "data/Trash/files" / name; }

    std::optional<platform_testing::ScopedEnv> home_;
};

TEST_F(TrashWindowTest, DeleteMovesTheArchiveToTheTrashNamingItsElements) {
    WriteFile(root_ / "zips" / "ONE.ZIP", testkit::ZipBuilder({Member("ZZZ.TXT", "1")}).Build());
    const struct {
        int key;  // the line Delete is pressed on, by name: CHESS.EXE ... ZZZ.TXT
        const char* archive;
        const char* holds;
    } cases[] = {
        {Qt::Key_Home, "GAMES.ZIP", "It holds 3 elements of this catalog."},
        {Qt::Key_End, "ONE.ZIP", "It holds 1 element of this catalog."},
    };
    Arklist& w = StartWithSearch();
    ASSERT_EQ(w.Menus().mnuOptionsDeleteToTrash->isChecked(), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string path = (root_ / "zips" / c.archive).string();
        const std::string bytes = ReadFile(path);
        boxes_.asked.clear();
        boxes_.answers = {mb::IDYES, mb::IDNO};
        Key(c.key);
        Key(Qt::Key_Delete);
        ASSERT_EQ(boxes_.asked.size(), 2u);
        EXPECT_EQ(boxes_.asked[0].text,
                  "Do you really want to move to the Trash: " + path + "?\n" + c.holds);
        EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
        EXPECT_EQ(boxes_.asked[1].text, "Do you want to start another Zip Search?");
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadFile(Trashed(c.archive)), bytes);
        EXPECT_TRUE(
            fs::exists(root_ / "data/Trash/info" / (std::string(c.archive) + ".trashinfo")));
    }
    // The catalog is not changed by the move, as by the deletion.
    EXPECT_EQ(p_.catalog.zrMBA.count, 6u);
    EXPECT_TRUE(fs::exists(root_ / "zips" / "TOOLS.ZIP"));
}

TEST_F(TrashWindowTest, DeleteAnsweredNoMovesNothing) {
    StartWithSearch();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDNO};
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_TRUE(fs::exists(root_ / "zips" / "TOOLS.ZIP"));
    EXPECT_FALSE(fs::exists(Trashed("TOOLS.ZIP")));
}

// No Trash can take the archive (here: the data folder is a plain file):
// a second question asks whether to delete it for good.
TEST_F(TrashWindowTest, WhereNoTrashTakesTheArchiveASecondQuestionAsksToDeleteForGood) {
    const struct {
        const char* answer;
        std::deque<int16_t> answers;
        bool deleted;
        size_t asked;
    } cases[] = {
        {"No keeps it", {mb::IDYES, mb::IDNO}, false, 2},
        {"Yes deletes it", {mb::IDYES, mb::IDYES, mb::IDNO}, true, 3},
    };
    Arklist& w = StartWithSearch();
    WriteFile(root_ / "data", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = (root_ / "zips" / "TOOLS.ZIP").string();
        boxes_.asked.clear();
        boxes_.answers = c.answers;
        Key(Qt::Key_End);
        Key(Qt::Key_Delete);
        ASSERT_EQ(boxes_.asked.size(), c.asked);
        EXPECT_EQ(boxes_.asked[1].text,
                  "The Trash cannot take " + path + ".\nDo you want to delete it for good?");
        EXPECT_EQ(boxes_.asked[1].flags, mb::YESNO + mb::ICONEXCLAMATION + mb::DEFBUTTON2);
        EXPECT_EQ(fs::exists(path), !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(boxes_.asked[2].text, "Do you want to start another Zip Search?");
        }
    }
    EXPECT_EQ(ending_.calls, 0);
    EXPECT_TRUE(w.List().lstZipNames->isVisible());
}

// A Trash whose folders this user may not write (as a file manager run as
// root leaves them) takes nothing, at once: the same second question.
TEST_F(TrashWindowTest, ATrashThatMayNotBeWrittenLeadsToTheSecondQuestion) {
    StartWithSearch();
    testkit::FailingCalls calls(
        {testkit::Call::Access, EACCES, "Trash/files", testkit::FailRule::kAlways, W_OK});
    const platform::ScopedSystemCalls installed(calls);
    const std::string path = (root_ / "zips" / "TOOLS.ZIP").string();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDYES, mb::IDNO};
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[1].text,
              "The Trash cannot take " + path + ".\nDo you want to delete it for good?");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(Trashed("TOOLS.ZIP")));
}

// Options, Delete to Trash: checked from the setting TRASH (true when
// missing), written at once when chosen; off, Delete asks and deletes as it
// always did.
TEST_F(TrashWindowTest, TheDeleteToTrashItemFollowsAndWritesItsSetting) {
    const struct {
        const char* setting;
        bool checked;
    } cases[] = {{"", true}, {"TRASH=False\n", false}, {"TRASH=True\n", true}};
    MakeArchives();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n" + c.setting);
        Arklist& w = Start();
        EXPECT_EQ(w.Menus().mnuOptionsDeleteToTrash->text(), "Delete to &Trash");
        EXPECT_TRUE(w.Menus().mnuOptionsDeleteToTrash->isCheckable());
        EXPECT_EQ(w.Menus().mnuOptionsDeleteToTrash->isChecked(), c.checked);
        EXPECT_EQ(p_.settings.DeleteToTrash, c.checked);
        window_.reset();
    }
    Arklist& w = Start();  // TRASH=True
    w.Menus().mnuOptionsDeleteToTrash->trigger();
    EXPECT_FALSE(w.Menus().mnuOptionsDeleteToTrash->isChecked());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "TRASH"), "False");
    EXPECT_TRUE(boxes_.asked.empty());  // no new-search question

    w.StartDiskSearch();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDYES, mb::IDNO};
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[0].text,
              "Do you really want to delete: " + (root_ / "zips" / "TOOLS.ZIP").string() + "?");
    EXPECT_FALSE(fs::exists(root_ / "zips" / "TOOLS.ZIP"));
    EXPECT_FALSE(fs::exists(Trashed("TOOLS.ZIP")));

    w.Menus().mnuOptionsDeleteToTrash->trigger();
    EXPECT_TRUE(w.Menus().mnuOptionsDeleteToTrash->isChecked());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "TRASH"), "True");
}

}  // namespace
