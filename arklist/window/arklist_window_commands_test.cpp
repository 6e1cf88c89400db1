// The main window's File, Search and Help commands, and the end of the
// program through Exit, the session and a termination signal.
#include "arklist/window/arklist_window_test_fixture.h"

namespace {

using namespace window;
using namespace window::testing;

// --- file commands --------------------------------------------------------

TEST_F(WindowTest, SaveSaveAsAndPrintWithoutDataReportNoInformation) {
    Arklist& w = Start();
    for (QAction* item : {w.Menus().mnuFileSave, w.Menus().mnuFileSaveAs}) {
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
    const std::string temp = p_.catalog.TempCatalogPath;
    ASSERT_TRUE(fs::exists(temp));
    const std::string searched = ReadFile(temp);

    // Save Catalog with no file name yet runs Save Catalog As.
    const fs::path saved = root_ / "out" / "MYZIPS.ARK";
    fs::create_directories(saved.parent_path());
    catalogs_.savePath = saved.string();
    w.Menus().mnuFileSave->trigger();
    EXPECT_EQ(catalogs_.saveCalls, 1);
    EXPECT_EQ(catalogs_.offeredNames.back(), "");
    EXPECT_TRUE(p_.catalog.CatalogFileOpen);
    EXPECT_FALSE(p_.catalog.TempCatalogOpen);
    EXPECT_EQ(p_.catalog.CatalogFilePath, saved.string());
    EXPECT_EQ(p_.dialogs.DialogDir, saved.parent_path().string());
    EXPECT_EQ(ReadFile(saved), searched);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK)");

    // Open drops the list and reads the chosen file back.
    catalogs_.openPath = saved.string();
    w.Menus().mnuFileOpen->trigger();
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK)");
    EXPECT_EQ(p_.settings.StartDir, (root_ / "zips").string());

    // A new search on an open catalog, then Save writes over the file.
    WriteFile(root_ / "zips" / "MORE.ZIP", testkit::ZipBuilder({Member("NEW.TXT", "n")}).Build());
    w.StartDiskSearch();
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK) modified");
    const std::string second = p_.catalog.TempCatalogPath;
    // reLoad with an open file re-reads the temporary file.
    w.Menus().mnuSearchLoad->trigger();
    EXPECT_EQ(p_.catalog.zrMBA.count, 6u);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    w.Menus().mnuFileSave->trigger();
    EXPECT_EQ(catalogs_.saveCalls, 1);  // no dialog: the file has a name
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(Caption(), "Arklist  (MYZIPS.ARK)");
    w.Menus().mnuSearchLoad->trigger();
    EXPECT_EQ(p_.catalog.zrMBA.count, 6u);
}

TEST_F(WindowTest, SaveAsOffersTheCurrentNameAndCancelChangesNothing) {
    Arklist& w = StartWithSearch();
    p_.catalog.CatalogFilePath = "/somewhere/OLD.ARK";
    catalogs_.savePath.clear();
    w.Menus().mnuFileSaveAs->trigger();
    EXPECT_EQ(catalogs_.offeredNames.back(), "OLD.ARK");
    EXPECT_FALSE(p_.catalog.CatalogFileOpen);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    EXPECT_TRUE(fs::exists(p_.catalog.TempCatalogPath));
}

TEST_F(WindowTest, SaveAsOntoAnExistingFileReplacesIt) {
    Arklist& w = StartWithSearch();
    const std::string searched = ReadFile(p_.catalog.TempCatalogPath);
    const fs::path existing = root_ / "OLD.ARK";
    WriteFile(existing, "an older catalog");
    catalogs_.savePath = existing.string();
    w.Menus().mnuFileSaveAs->trigger();
    EXPECT_EQ(ReadFile(existing), searched);
    EXPECT_EQ(Caption(), "Arklist  (OLD.ARK)");
    EXPECT_FALSE(p_.catalog.TempCatalogOpen);
}

TEST_F(WindowTest, ReloadWithNothingOpensAndWithAnUnsavedSearchSearches) {
    MakeArchives();
    SearchZipsOnly();
    Arklist& w = Start();
    w.Menus().mnuSearchLoad->trigger();
    EXPECT_EQ(catalogs_.openCalls, 1);  // cancelled
    EXPECT_EQ(p_.catalog.zrMBA.count, 0u);
    w.StartDiskSearch();
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);
    // Only a new search can see the archive added now.
    WriteFile(root_ / "zips" / "MORE.ZIP", testkit::ZipBuilder({Member("NEW.TXT", "n")}).Build());
    w.Menus().mnuSearchLoad->trigger();
    EXPECT_EQ(catalogs_.openCalls, 1);
    EXPECT_EQ(p_.catalog.zrMBA.count, 6u);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
}

// --- the end of the program -----------------------------------------------

TEST_F(WindowTest, ExitWithUnsavedResultsAnsweredNoStays) {
    Arklist& w = StartWithSearch();
    boxes_.asked.clear();
    boxes_.answers = {mb::IDNO};
    EXPECT_NO_THROW(w.ExitCommand());
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Catalog has changed. Do you really want to quit");
    EXPECT_EQ(boxes_.asked[0].flags, mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2);
    EXPECT_TRUE(fs::exists(p_.catalog.TempCatalogPath));
    EXPECT_EQ(ending_.calls, 0);
    EXPECT_EQ(p_.catalog.zrMBA.count, 5u);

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
    const std::string temp = p_.catalog.TempCatalogPath;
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
    const std::string temp = p_.catalog.TempCatalogPath;
    boxes_.answers = {mb::IDYES};
    EXPECT_THROW(w.ExitCommand(), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
}

// A kill or a logout while a search is unsaved: nobody is asked, and its
// temporary catalog does not stay behind.
TEST_F(WindowTest, ATerminationSignalEndsWithoutAskingAndDeletesTheUnsavedSearch) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        StartWithSearch();
        const std::string temp = p_.catalog.TempCatalogPath;
        ASSERT_TRUE(fs::exists(temp));
        boxes_.asked.clear();
        EXPECT_THROW(EndAtTerminationSignal(p_, signal), platform::ProgramEnded);
        EXPECT_TRUE(boxes_.asked.empty());
        EXPECT_EQ(ending_.lastExitCode, 128 + signal);
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_FALSE(p_.catalog.TempCatalogOpen);
        EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
    }
}

TEST_F(WindowTest, ExitWithoutChangesEndsWithoutAsking) {
    Arklist& w = Start();
    EXPECT_THROW(w.ExitCommand(), platform::ProgramEnded);
    EXPECT_TRUE(boxes_.asked.empty());
}

// --- help and about -------------------------------------------------------

TEST_F(WindowTest, ContentsReportsTheViewerBeforeTheHelpFile) {
    Arklist& w = Start();
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Help program WRITE is not available.");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);

    WriteFile(app_ / "windows" / "write.exe", "viewer");
    boxes_.asked.clear();
    w.Menus().HelpContents->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "No help file is available.");
    EXPECT_TRUE(starter_.started.empty());

    WriteFile(app_ / "Arklist.wri", "# help");
    boxes_.asked.clear();
    w.Menus().HelpContents->trigger();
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
    w.Menus().HelpContents->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "File not found.");
    EXPECT_EQ(boxes_.asked[0].title, "Arklist Error #53");
    EXPECT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(ending_.calls, 0);
}

TEST_F(WindowTest, AboutShowsTheAboutBox) {
    Arklist& w = Start();
    w.Menus().mnuHelpAbout->trigger();
    EXPECT_EQ(scope_.aboutCalls, 1);
}

// --- errors raised again --------------------------------------------------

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
            WriteFile(saved, ReadFile(p_.catalog.TempCatalogPath));
            catalogs_.openPath = saved.string();
            boxes_.answers = {mb::IDYES};  // the search's result may go
            w.RunCommand(w.Menus().mnuFileOpen);
            fs::remove(saved);
        } else if (name == "HelpContents") {
            WriteFile(app_ / "windows" / "write.exe", "viewer");
            WriteFile(app_ / "Arklist.wri", "# help");
            starter_.failWith = platform::err::FILE_NOT_FOUND;
        } else {
            // Save, Save As, Enter and Delete: the search's file is gone.
            fs::remove(p_.catalog.TempCatalogPath);
            catalogs_.savePath = saved.string();
        }
        boxes_.asked.clear();
        boxes_.answers = {answer};
        // Called directly: an exception must not cross Qt's signal code.
        if (name == "StartDiskSearch") w.RunCommand(w.Menus().mnuSearchStart);
        if (name == "SearchAllAnsweredYes") {
            boxes_.answers = {mb::IDYES, answer};
            w.RunCommand(w.Menus().mnuOptionsSearchAll);
        }
        if (name == "OpenCatalog") {
            boxes_.answers = {mb::IDYES, answer};
            w.RunCommand(w.Menus().mnuFileOpen);
        }
        if (name == "ReloadCatalogFile") w.RunCommand(w.Menus().mnuSearchLoad);
        if (name == "SaveCatalog") w.RunCommand(w.Menus().mnuFileSave);
        if (name == "SaveCatalogAs") w.RunCommand(w.Menus().mnuFileSaveAs);
        if (name == "HelpContents") w.RunCommand(w.Menus().HelpContents);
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
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);  // released before the error was raised again
}

TEST_P(RaisedAgainTest, AbortEndsWithoutAReport) {
    const RaisedAgain& c = GetParam();
    EXPECT_THROW(RunBroken(c.name, mb::IDABORT), platform::ProgramEnded);
    EXPECT_EQ(ending_.calls, 1);
    ASSERT_FALSE(boxes_.asked.empty());
    EXPECT_EQ(boxes_.asked.back().title, "Arklist Error #" + std::to_string(c.number));
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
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
