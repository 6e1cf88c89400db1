// Catalog files from outside the window: handed over (the command line, a
// second start) or dropped onto it; and the second start's side in Main.
#include <QMimeData>
#include <QUrl>

#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/dropped_catalog.h"

namespace {

using namespace window;
using namespace window::testing;

// The catalog of a search of zips/ saved as root_/SAVED.ARK; the window
// left empty again.
class HandedCatalogTest : public WindowTest {
  protected:
    // Searches, saves through the menu with the dialog's answer preset, then takes the window down
    // and frees the stores, so that a test can start afresh with just the file on disk. Returns
    // its full path.
    std::string SavedCatalog() {
        Arklist& w = StartWithSearch();
        const fs::path saved = root_ / "SAVED.ARK";
        catalogs_.savePath = saved.string();
        w.Menus().mnuFileSaveAs->trigger();
        EXPECT_TRUE(fs::exists(saved));
        // The reference w dangles from here on. Callers get a new window from Start or
        // StartWithSearch.
        window_.reset();
        FreeStores(p_);
        // Forgets the messages of the preparation, so that a test counts its own.
        boxes_.asked.clear();
        return saved.string();
    }
};

TEST_F(HandedCatalogTest, AHandedCatalogOpensAsOpenCatalogOpensIt) {
    const std::string saved = SavedCatalog();
    // The current directory is moved away from the file's, so neither the opening nor the dialog
    // directory checked below can come out right by way of it.
    fs::create_directories(root_ / "elsewhere");
    fs::current_path(root_ / "elsewhere");
    Arklist& w = Start();
    w.OpenHandedCatalog(saved);
    EXPECT_TRUE(boxes_.asked.empty());
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    EXPECT_TRUE(p_.catalog.CatalogFileOpen);
    EXPECT_EQ(p_.catalog.CatalogFilePath, saved);
    EXPECT_EQ(Caption(), "Arklist  (SAVED.ARK)");
    EXPECT_EQ(w.Progress().lblRecCnt->text(), "5");
    EXPECT_TRUE(w.List().lstZipNames->isVisible());
    // The next catalog dialog starts where the file lies.
    EXPECT_EQ(p_.dialogs.DialogDir, root_.string());
    // The file is opened by its path alone, without the open dialog.
    EXPECT_EQ(catalogs_.openCalls, 0);
}

TEST_F(HandedCatalogTest, AnUnsavedSearchIsAskedAboutFirst) {
    const std::string saved = SavedCatalog();
    // No keeps the unsaved search with its temporary file; Yes replaces it by the saved catalog
    // and deletes that file.
    const struct {
        int16_t answer;
        bool opened;
    } cases[] = {{mb::IDNO, false}, {mb::IDYES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened ? "Yes" : "No");
        Arklist& w = StartWithSearch();
        // Copied before the opening, because the path is still needed after the temporary catalog
        // may have been closed.
        const std::string temp = p_.catalog.TempCatalogPath;
        boxes_.asked.clear();
        boxes_.answers = {c.answer};
        w.OpenHandedCatalog(saved);
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text, "Catalog has changed. Do you really want to open " + saved);
        EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
        EXPECT_EQ(p_.catalog.TempCatalogOpen, !c.opened);
        EXPECT_EQ(fs::exists(temp), !c.opened);
        EXPECT_EQ(Caption(), c.opened ? "Arklist  (SAVED.ARK)" : "Arklist  (UnNamed) modified");
        // After No the temporary catalog is still open, so it is discarded here, before the window
        // and the stores go and the next round searches again.
        DiscardTempCatalog(p_);
        window_.reset();
        FreeStores(p_);
    }
}

TEST_F(HandedCatalogTest, AMissingFileIsSaidAndNothingChanges) {
    Arklist& w = StartWithSearch();
    boxes_.asked.clear();
    // The second path exists but is a folder; it has to be refused with the same words as a
    // missing file.
    for (const fs::path& missing : {root_ / "NONE.ARK", root_ / "zips"}) {
        SCOPED_TRACE(missing.string());
        boxes_.asked.clear();
        w.OpenHandedCatalog(missing.string());
        // One box, although the search is unsaved: the file is checked before the question about
        // the changes could be asked.
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_EQ(boxes_.asked[0].text,
                  "The catalog file " + missing.string() + " does not exist.");
        EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
        EXPECT_TRUE(p_.catalog.TempCatalogOpen);
        EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    }
    EXPECT_EQ(ending_.calls, 0);
}

// A catalog handed in while a search runs (its yields serve the event loop)
// waits for the search to end; of two waiting, the later one opens.
TEST_F(HandedCatalogTest, ACatalogHandedInDuringASearchWaitsForIt) {
    const std::string saved = SavedCatalog();
    // The same bytes under another name, so that the path opened at the end tells which of the two
    // was taken.
    WriteFile(root_ / "OTHER.ARK", ReadFile(saved));
    Arklist& w = Start();
    bool handed = false;
    // Runs inside the search. The flag lets the first yield alone hand the catalogs in.
    events_.onYield = [&](size_t) {
        if (handed) return;
        handed = true;
        // The window is busy, so this call stores the path and starts the retry timer. The next
        // call finds a path waiting and just replaces it, which leaves one timer and the later
        // file.
        w.OpenHandedCatalog(saved);
        w.OpenHandedCatalog((root_ / "OTHER.ARK").string());
        EXPECT_FALSE(p_.catalog.CatalogFileOpen);  // nothing opened meanwhile
    };
    w.RunCommand(w.Menus().mnuSearchStart);
    // The callback refers to locals of this test, so it is taken out as soon as the search is
    // over.
    events_.onYield = nullptr;
    ASSERT_TRUE(handed);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    // The retry comes from a timer, so the path is still waiting when the command returns.
    EXPECT_EQ(w.WaitingCatalog(), (root_ / "OTHER.ARK").string());
    boxes_.asked.clear();
    // Must be set before the event loop runs again, since the retry below asks its question there.
    boxes_.answers = {mb::IDYES};
    // Serves the event loop until the retry, due every 250 ms, finds the window free. The path is
    // cleared and the catalog opened in one timer call, so once it is seen empty the checks below
    // can follow.
    QTRY_VERIFY_WITH_TIMEOUT(w.WaitingCatalog().empty(), 3000);
    ASSERT_EQ(boxes_.asked.size(), 1u);  // the unsaved search's question
    EXPECT_EQ(p_.catalog.CatalogFilePath, (root_ / "OTHER.ARK").string());
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
}

// --- drops ----------------------------------------------------------------

QMimeData* UrlsData(const QList<QUrl>& urls) {
    // The caller owns the result; the tests hold it in a unique_ptr.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST(DroppedCatalog, TakesOneLocalCatalogFileAsItsBytes) {
    // An empty path means refused. The extension counts in either case, and a name's bytes come
    // through unchanged: %E9 stays the one byte E9, though it is not valid UTF-8, and %C3%A9 stays
    // two. Two catalogs are refused together; neither is picked.
    const struct {
        const char* what;
        QList<QUrl> urls;
        std::string path;
    } cases[] = {
        {"a catalog", {QUrl::fromLocalFile("/home/u/ZIPS.ARK")}, "/home/u/ZIPS.ARK"},
        {"in lower case", {QUrl::fromLocalFile("/home/u/zips.ark")}, "/home/u/zips.ark"},
        {"with a blank", {QUrl::fromLocalFile("/home/u/my zips.Ark")}, "/home/u/my zips.Ark"},
        {"a Latin-1 name", {QUrl::fromEncoded("file:///home/u/caf%E9.ARK")}, "/home/u/caf\xE9.ARK"},
        {"a UTF-8 name",
         {QUrl::fromEncoded("file:///home/u/caf%C3%A9.ARK")},
         "/home/u/caf\xC3\xA9.ARK"},
        {"an archive", {QUrl::fromLocalFile("/home/u/a.zip")}, ""},
        {"a folder", {QUrl::fromLocalFile("/home/u/dir.ark/")}, ""},
        {"two catalogs", {QUrl::fromLocalFile("/a.ARK"), QUrl::fromLocalFile("/b.ARK")}, ""},
        {"a remote file", {QUrl("https://example.org/a.ARK")}, ""},
        {"no URL", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QMimeData> data(UrlsData(c.urls));
        EXPECT_EQ(DroppedCatalog(data.get()), c.path);
    }
    // A path given as plain text is no URL and is not taken.
    QMimeData text;
    text.setText("/home/u/ZIPS.ARK");
    EXPECT_EQ(DroppedCatalog(&text), "");
    // Null data gives the empty path as well, so a caller need not test for it.
    EXPECT_EQ(DroppedCatalog(nullptr), "");
}

TEST_F(HandedCatalogTest, ACatalogDroppedOntoTheWindowOpens) {
    const std::string saved = SavedCatalog();
    Arklist& w = Start();
    EXPECT_TRUE(w.acceptDrops());
    // The events point to this data without owning it, so it is declared first and outlives them.
    const std::unique_ptr<QMimeData> data(
        UrlsData({QUrl::fromLocalFile(QString::fromStdString(saved))}));
    const QPoint at = w.List().lstZipNames->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the window, whose own handlers are tested, not to the list that lies under
    // the point.
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop handler just accepts and leaves the opening to a timer of 0 ms, so the event loop
    // has to run before the catalog is there.
    QTRY_COMPARE_WITH_TIMEOUT(p_.catalog.zrMBA.count, 5u, 3000);
    EXPECT_EQ(p_.catalog.CatalogFilePath, saved);

    // A file of another kind is refused on entering, before any drop.
    const std::unique_ptr<QMimeData> archive(UrlsData({QUrl::fromLocalFile("/x/a.zip")}));
    QDragEnterEvent refused(at, Qt::CopyAction, archive.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// A file that is no catalog (its first bytes are no record), handed over or
// dropped: the error that a read of it gives, and the catalog that was open
// stays, with its caption, list and starting directory. A file of no bytes
// is no catalog either: every catalog the program writes holds at least its
// start-directory and end records.
TEST_F(HandedCatalogTest, AFileThatIsNoCatalogLeavesTheOpenCatalog) {
    const std::string saved = SavedCatalog();
    // The second message lists the start of the file as numbers: 114 111 111 116 are the codes of
    // "root". The empty file has no bytes to show and gives zeros.
    const struct {
        const char* name;
        const char* bytes;
        const char* numbers;
    } cases[] = {
        {"passwd", "root:x:0:0:root:/root:/bin/bash\n", " 114 111 111 116 1"},
        {"EMPTY.ARK", "", " 0 0 0 0 1"},
    };
    Arklist& w = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path text = root_ / c.name;
        WriteFile(text, c.bytes);
        // Every round begins with the good catalog open, so that what is left after the failure
        // can be compared with it.
        w.OpenHandedCatalog(saved);
        const QString startingDir = w.Progress().lblStartingDir->text();
        boxes_.asked.clear();
        w.OpenHandedCatalog(text.string());
        // An ASSERT, since both messages are read by index below.
        ASSERT_EQ(boxes_.asked.size(), 2u);
        EXPECT_EQ(boxes_.asked[0].text, "Invalid Record format for: " + text.string());
        EXPECT_EQ(boxes_.asked[1].text, c.numbers);
        EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
        EXPECT_EQ(p_.catalog.CatalogFilePath, saved);
        EXPECT_EQ(Caption(), "Arklist  (SAVED.ARK)");
        EXPECT_EQ(w.Progress().lblRecCnt->text(), "5");
        EXPECT_EQ(w.Progress().lblStartingDir->text(), startingDir);
        EXPECT_TRUE(w.List().lstZipNames->isVisible());
        EXPECT_EQ(p_.dialogs.DialogDir, root_.string());
    }
}

// --- the second start -------------------------------------------------------

class ScriptedHandoff : public InstanceHandoff {
  public:
    // Notes the catalog and gives the answer set by the test, with no other instance involved.
    HandOver HandToRunningInstance(const std::string& catalog) override {
        handed.push_back(catalog);
        return answer;
    }
    std::string RunningInstanceLock() override { return "/run/user/1000/arklist-0123.lock"; }
    void Listen(std::function<void(const std::string&)>) override { ++listens; }
    std::vector<std::string> handed;
    HandOver answer = HandOver::Taken;
    int listens = 0;
};

TEST_F(WindowTest, ASecondStartHandsItsCatalogToTheRunningInstance) {
    const std::string already = "Program already running, please use other instance";
    // When the running instance takes the catalog, the second start ends silently. With no catalog
    // there is nothing to hand over, so the message appears even though the scripted answer is
    // Taken. Without an answer the message adds the file left unopened and the lock's path.
    const struct {
        const char* what;
        std::string catalog;
        HandOver answer;
        std::string message;  // empty: none
    } cases[] = {
        {"taken", "/home/u/ZIPS.ARK", HandOver::Taken, ""},
        {"refused", "/home/u/ZIPS.ARK", HandOver::Refused, already},
        {"no answer", "/home/u/ZIPS.ARK", HandOver::NoAnswer,
         already + "\nThe running instance does not answer: /home/u/ZIPS.ARK was not opened.\n"
                   "Its lock is /run/user/1000/arklist-0123.lock."},
        {"no catalog", "", HandOver::Taken, already},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHandoff handoff;
        handoff.answer = c.answer;
        // The pointer is good for this round alone, as handoff lives in the loop's body; the next
        // round sets it anew before calling Main.
        services_.instances = &handoff;
        boxes_.asked.clear();
        ending_.calls = 0;
        // Main leaves by this exception, so the checks below run after the program's end.
        EXPECT_THROW(Main(p_, services_, true, c.catalog), platform::ProgramEnded);
        // An empty name must not be handed over at all, not even as an empty string.
        EXPECT_EQ(handoff.handed,
                  c.catalog.empty() ? std::vector<std::string>{} : std::vector{c.catalog});
        ASSERT_EQ(boxes_.asked.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(boxes_.asked[0].text, c.message);
            EXPECT_EQ(boxes_.asked[0].flags, mb::ICONSTOP);
        }
        EXPECT_EQ(ending_.calls, 1);
        // The exit code is 0 in each case, also when the catalog was refused or no answer came.
        EXPECT_EQ(ending_.lastExitCode, 0);
        // The second start must neither listen for catalogs itself nor create a settings file.
        EXPECT_EQ(handoff.listens, 0);
        EXPECT_FALSE(fs::exists(app_ / "Arklist.ini"));
    }
}

}  // namespace
