// File, Export; Search, Scan Report; Options, Quiet Search.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "arklist/export/postgres/connection_test_cases.h"
#include "arklist/export/search/database_search.h"
#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/export_dialog.h"
#include "arklist/window/scan_report_window.h"
#include "arklist/window/status_line.h"

namespace window::testing {
namespace {

// The Export dialog answered by the test: the choice it makes, then the
// one it makes after that failed, or Cancel.
class ScriptedExportDialogs : public ExportDialogs {
  public:
    // Makes up to two attempts, answer and then retry, each handed to the window's own run while
    // the dialog counts as open. An empty optional is a Cancel and ends the call with false, so a
    // test that sets only answer gets one attempt and then a Cancel. The caller's choice is
    // written only after a run that succeeded.
    bool ChooseExport(QWidget*, ExportDestination& choice, const ExportRun& run) override {
        ++calls;
        // Taken before the loop can write to choice, so it holds what the window offered and not
        // what the script answered.
        offered = choice;
        // The braced list copies both optionals, so changing answer or retry from beforeRun has no
        // effect on the call in progress.
        for (const auto& attempt : {answer, retry}) {
            if (!attempt) return false;
            // Called before each attempt, the retry included. It has to come before run, which
            // comes back only when the export has ended.
            if (beforeRun) beforeRun();
            if (run(*attempt)) {
                choice = *attempt;
                return true;
            }
        }
        // Reached when both attempts were made and both failed.
        return false;
    }
    std::optional<ExportDestination> answer, retry;
    std::function<void()> beforeRun;
    ExportDestination offered;
    // Counts dialogs, not attempts: a failed export mended by retry leaves it at 1.
    int calls = 0;
};

class ReportWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Has to be set before Start hands services_ to the window. TearDown drops the window
        // while exports_ still lives, so the pointer stays good for as long as the window can use
        // it.
        services_.exports = &exports_;
    }
    // An archive cut in its central directory, next to the two good ones.
    void MakeDamagedArchive() {
        // The end record of a ZIP file without an archive comment is 22 bytes long, so taking off
        // 30 bytes removes it and the last 8 bytes of the directory before it.
        const std::string whole = testkit::ZipBuilder({Member("A.TXT", "aaaa")}).Build();
        WriteFile(root_ / "zips" / "CUT.ZIP", whole.substr(0, whole.size() - 30));
    }
    ScriptedExportDialogs exports_;
};

TEST_F(ReportWindowTest, ExportWritesTheOpenCatalogInTheChosenFormat) {
    Arklist& w = StartWithSearch();
    // The search leaves its result in a temporary catalog file. Until the catalog is saved, this
    // path is what an export names as the catalog.
    const std::string unsaved = p_.catalog.TempCatalogPath;
    const struct {
        ExportFormat format;
        const char* file;
    } cases[] = {
        {ExportFormat::Csv, "out.csv"},
        {ExportFormat::JsonLines, "out.jsonl"},
        {ExportFormat::Sqlite, "out.db"},
    };
    // The cases share one window, and their order counts: after the loop, offered holds what the
    // third dialog was given, which is the target of the second case, out.jsonl.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = (root_ / c.file).string();
        exports_.answer = ExportDestination{c.format, target};
        boxes_.asked.clear();
        // The trigger returns only when the export is over, so its answer has to be in place
        // before and its message can be checked right after.
        w.Menus().mnuFileExport->trigger();
        // An assertion that stops the test, because the next line indexes the first message.
        ASSERT_EQ(boxes_.asked.size(), 1u);
        // TOOLS.ZIP brings two members and GAMES.ZIP three. README.TXT is in both and counts
        // twice.
        EXPECT_EQ(boxes_.asked[0].text, "5 elements exported");
        ASSERT_TRUE(fs::exists(target));
        const std::string text = ReadFile(target);
        if (c.format == ExportFormat::Csv) {
            EXPECT_NE(text.find("docs/MANUAL.DOC,"), std::string::npos);
            EXPECT_NE(text.find(",the manual,"), std::string::npos);
            EXPECT_NE(text.find("," + unsaved + ","), std::string::npos);  // the unsaved catalog
        } else if (c.format == ExportFormat::JsonLines) {
            // One line for each of the five elements, the last one ended too, and no heading line.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
            EXPECT_NE(text.find("\"name\":\"docs/MANUAL.DOC\""), std::string::npos);
        } else {
            // An empty query sets no condition and so returns all rows. Reading the file back
            // through the program's own search checks it as a database, not as bytes.
            const std::vector<MemberRow> rows = FindInDatabase(target, MemberQuery{});
            ASSERT_EQ(rows.size(), 5u);
            // The three values must meet in one row. 3000 is the length of the text MakeArchives
            // puts into the manual.
            EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                    [](const MemberRow& r) {
                                        return r.name == "docs/MANUAL.DOC" &&
                                               r.comment == "the manual" && r.size == 3000;
                                    }),
                      1);
        }
    }
    // The dialog offers the last choice again.
    EXPECT_EQ(exports_.offered.target, (root_ / "out.jsonl").string());
    // A saved catalog exports as itself.
    const std::string saved = (root_ / "saved.ARK").string();
    // The scripted Save As dialog answers with this path, so it is set before the command asks.
    // From then on the export names this file in place of the temporary one.
    catalogs_.savePath = saved;
    w.SaveCatalogAs();
    exports_.answer = ExportDestination{ExportFormat::Csv, (root_ / "saved.csv").string()};
    w.Menus().mnuFileExport->trigger();
    EXPECT_NE(ReadFile(root_ / "saved.csv").find("," + saved + ","), std::string::npos);
}

// The window's events run while the export works on its own thread, and
// the status line names it.
TEST_F(ReportWindowTest, AnExportLeavesTheWindowItsEventsAndNamesItsPhase) {
    Arklist& w = StartWithSearch();
    exports_.answer = ExportDestination{ExportFormat::Csv, (root_ / "out.csv").string()};
    std::string seen;
    bool running = false;
    // The zero timer can fire only when events are processed again. If the export blocked the
    // window's thread, that would come after trigger has returned, and running would still be
    // false at the check below.
    exports_.beforeRun = [&] {
        QTimer::singleShot(0, &w, [&] {
            running = w.Status()->Running();
            // The progress dialog's Cancel is the export's stop.
            EXPECT_TRUE(w.Status()->StopButton()->isHidden());
            seen = w.Status()->Text().toStdString();
        });
    };
    w.Menus().mnuFileExport->trigger();
    EXPECT_TRUE(running);
    // Compared whole, so both the count and the time must still stand at zero when the timer
    // fires.
    EXPECT_EQ(seen, "Exporting: 0 of 5 - 0:00");
    EXPECT_FALSE(w.Status()->Running());
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "5 elements exported");
}

// Goes through the ways an export can end without a file: no catalog, Cancel, a file that cannot
// be created and a database that cannot be reached.
TEST_F(ReportWindowTest, ExportWithoutACatalogOrThatFailsSaysSo) {
    Arklist& w = Start();
    exports_.answer = ExportDestination{ExportFormat::Csv, (root_ / "x.csv").string()};
    w.Menus().mnuFileExport->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "No File Opened Yet");
    // The window refuses before it opens the dialog, although an answer was ready.
    EXPECT_EQ(exports_.calls, 0);
    // Start builds the new window before the assignment drops the old one. Without this reset two
    // windows would share p_ for a moment.
    window_.reset();

    Arklist& again = StartWithSearch();
    boxes_.asked.clear();
    exports_.answer.reset();  // Cancel: nothing happens
    again.Menus().mnuFileExport->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    // The folder missing is not created, so the file in it cannot be either. With retry empty, the
    // failure is followed by a Cancel and exactly one message remains.
    const std::string target = (root_ / "missing" / "x.csv").string();
    exports_.answer = ExportDestination{ExportFormat::Csv, target};
    again.Menus().mnuFileExport->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    // A search backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The reason after it is left open.
    EXPECT_EQ(
        boxes_.asked[0].text.rfind("Export failed: The export file could not be created: ", 0), 0u)
        << boxes_.asked[0].text;
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
    // A database that cannot be reached: its password stays hidden.
    for (const auto& c : export_test::SecretConnections()) {
        SCOPED_TRACE(c.what);
        boxes_.asked.clear();
        exports_.answer = ExportDestination{ExportFormat::Postgres, c.text};
        again.Menus().mnuFileExport->trigger();
        ASSERT_EQ(boxes_.asked.size(), 1u);
        EXPECT_NE(boxes_.asked[0].text.find("cannot be reached"), std::string::npos);
        // Each secret is looked for on its own, so a message that hides one and shows another
        // still fails.
        for (const std::string& secret : c.secrets)
            EXPECT_EQ(boxes_.asked[0].text.find(secret), std::string::npos) << boxes_.asked[0].text;
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the wait pointer is gone
}

TEST_F(ReportWindowTest, TheExportDialogShowsTheFieldItsFormatNeeds) {
    const struct {
        ExportFormat format;
        bool file;
    } cases[] = {{ExportFormat::Csv, true},
                 {ExportFormat::JsonLines, true},
                 {ExportFormat::Sqlite, true},
                 {ExportFormat::Postgres, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // Built without a run function, because only the fields and the choice made from them are
        // tested here.
        ExportDialog dialog(ExportDestination{c.format, ""});
        // A widget counts as visible only while its window is shown, so without this the checks
        // for a visible field would fail.
        dialog.show();
        EXPECT_EQ(dialog.txtFile->isVisible(), c.file);
        EXPECT_EQ(dialog.cmdBrowse->isVisible(), c.file);
        EXPECT_EQ(dialog.txtUrl->isVisible(), !c.file);
        QPushButton* ok = dialog.buttons->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled());  // nothing to write to yet
        (c.file ? dialog.txtFile : dialog.txtUrl)->setText(" target ");
        EXPECT_TRUE(ok->isEnabled());
        // The spaces around the text are dropped: " target " becomes "target".
        const ExportDestination choice = dialog.Choice();
        EXPECT_EQ(choice.format, c.format);
        EXPECT_EQ(choice.target, "target");
    }
}

// The extension changes only when it is one the program itself gives to a format. From /x/gui.csv,
// JSON Lines gives /x/gui.jsonl and SQLite after it /x/gui.db, while /x/notes.txt stays as it is.
// The match ignores case, and a name that is nothing but .csv counts as an extension too.
TEST_F(ReportWindowTest, TheExportDialogsFileNameTakesTheExtensionOfItsFormat) {
    const struct {
        const char* start;                  // the file name given, in CSV
        std::vector<ExportFormat> formats;  // chosen one after another
        const char* file;                   // the name then
    } cases[] = {
        {"/x/gui.csv", {ExportFormat::Sqlite}, "/x/gui.db"},
        {"/x/gui.csv", {ExportFormat::JsonLines, ExportFormat::Sqlite}, "/x/gui.db"},
        {"/x/GUI.CSV", {ExportFormat::JsonLines}, "/x/GUI.jsonl"},
        // The URL's format leaves the name alone, for the format after it.
        {"/x/gui.csv", {ExportFormat::Postgres, ExportFormat::JsonLines}, "/x/gui.jsonl"},
        {"/x/gui.csv", {ExportFormat::Sqlite, ExportFormat::Csv}, "/x/gui.csv"},
        // A name with an extension of the user's own, or none, is kept.
        {"/x/notes.txt", {ExportFormat::Sqlite}, "/x/notes.txt"},
        {"/x/gui", {ExportFormat::Sqlite}, "/x/gui"},
        {"", {ExportFormat::Sqlite}, ""},
        {"/x/.csv", {ExportFormat::Sqlite}, "/x/.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Each row starts from CSV, so the first format in its list is a real change of the box.
        ExportDialog dialog(ExportDestination{ExportFormat::Csv, c.start});
        // The entry is found by the format's number kept as its data, so the test does not depend
        // on the order or the wording of the entries.
        for (const ExportFormat f : c.formats)
            dialog.cboFormat->setCurrentIndex(dialog.cboFormat->findData(static_cast<int>(f)));
        EXPECT_EQ(dialog.txtFile->text().toStdString(), c.file);
    }
    // A database file named .sqlite goes on as CSV.
    ExportDialog dialog(ExportDestination{ExportFormat::Sqlite, "/x/all.sqlite"});
    // Shows that .sqlite is known as a database extension beside .db, which is the one the dialog
    // gives by itself.
    dialog.cboFormat->setCurrentIndex(dialog.cboFormat->findData(int(ExportFormat::Csv)));
    EXPECT_EQ(dialog.txtFile->text().toStdString(), "/x/all.csv");
}

// The dialog stays open, its choices as they were, while the export fails.
TEST_F(ReportWindowTest, AFailedExportKeepsTheDialogOpenWithItsChoices) {
    // Collects what each press of OK hands over, so the test can tell a second attempt from a
    // repeated check of the first.
    std::vector<ExportDestination> runs;
    // Captured by reference, so setting it to true later changes the outcome of the next OK in the
    // same dialog.
    bool succeed = false;
    ExportDialog dialog(ExportDestination{ExportFormat::Csv, "/no/such/out.csv", true},
                        [&](const ExportDestination& d) {
                            runs.push_back(d);
                            return succeed;
                        });
    dialog.show();
    EXPECT_TRUE(dialog.chkSpreadsheetSafe->isChecked());
    QPushButton* ok = dialog.buttons->button(QDialogButtonBox::Ok);
    // The click runs the export before it returns. A false result must leave the dialog open with
    // its fields untouched.
    ok->click();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].target, "/no/such/out.csv");
    EXPECT_TRUE(runs[0].spreadsheetSafe);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtFile->text().toStdString(), "/no/such/out.csv");
    EXPECT_TRUE(dialog.chkSpreadsheetSafe->isChecked());
    EXPECT_EQ(dialog.Choice().format, ExportFormat::Csv);
    succeed = true;
    ok->click();
    // The second press runs again with no field touched in between, and only its success closes
    // the dialog.
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // In the window: the failure is said, the mended choice exported, and
    // the dialog asked once.
    Arklist& w = StartWithSearch();
    // The folder no does not exist, so the first attempt fails, and the second writes straight
    // into the test's own folder.
    exports_.answer = ExportDestination{ExportFormat::Csv, (root_ / "no" / "x.csv").string()};
    exports_.retry = ExportDestination{ExportFormat::Csv, (root_ / "x.csv").string()};
    w.Menus().mnuFileExport->trigger();
    // Two messages but one call: both attempts are made inside the same dialog, which the window
    // does not open again after a failure.
    EXPECT_EQ(exports_.calls, 1);
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[0].text.rfind("Export failed: ", 0), 0u);
    EXPECT_EQ(boxes_.asked[1].text, "5 elements exported");
    EXPECT_TRUE(fs::exists(root_ / "x.csv"));
}

TEST_F(ReportWindowTest, TheSpreadsheetSafeBoxIsForCsvOnly) {
    for (const auto& [format, shown] :
         {std::pair{ExportFormat::Csv, true}, std::pair{ExportFormat::JsonLines, false},
          std::pair{ExportFormat::Sqlite, false}, std::pair{ExportFormat::Postgres, false}}) {
        SCOPED_TRACE(static_cast<int>(format));
        // The flag goes in as true for all four formats, so a false one coming out was dropped by
        // the dialog.
        ExportDialog dialog(ExportDestination{format, "t", true});
        dialog.show();
        EXPECT_EQ(dialog.chkSpreadsheetSafe->isVisible(), shown);
        // The choice carries the flag only where the box is shown. A flag left from a CSV export
        // does not travel on to another format.
        EXPECT_EQ(dialog.Choice().spreadsheetSafe, shown);
    }
}

TEST_F(ReportWindowTest, QuietSearchFollowsItsSettingAndKeepsTheMessagesInTheReport) {
    MakeArchives();
    MakeDamagedArchive();
    const struct {
        const char* setting;
        bool quiet;
    } cases[] = {{"", false}, {"QUIETSEARCH=False\n", false}, {"QUIETSEARCH=True\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Writes the whole settings file anew, so no case inherits a line from the one before. The
        // empty setting stands for a file without the key, which means a loud search.
        Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n" + c.setting);
        Arklist& w = Start();
        EXPECT_EQ(w.Menus().mnuOptionsQuietSearch->isChecked(), c.quiet);
        // The messages outlive the window, so those of the case before would be counted here.
        boxes_.asked.clear();
        w.StartDiskSearch();
        // Loud: the two messages of the damaged archive. Quiet: none, and
        // the report opens by itself.
        EXPECT_EQ(boxes_.asked.size(), c.quiet ? 0u : 2u);
        ScanReportWindow* report = w.ScanReportShown();
        // The pointer is null while no report has been opened, as after a loud search, and is
        // tested before it is used.
        EXPECT_EQ(report != nullptr && report->isVisible(), c.quiet);
        if (c.quiet) {
            ASSERT_EQ(report->grdReport->rowCount(), 1);
            EXPECT_EQ(report->grdReport->item(0, 0)->text(), "damaged");
            EXPECT_EQ(report->grdReport->item(0, 1)->text().toStdString(),
                      (root_ / "zips" / "CUT.ZIP").string());
        }
        // The same in all three cases: the setting changes what is said during the search, not
        // what the report records. The damaged archive counts among the three read as well.
        EXPECT_EQ(p_.catalog.Report.SummaryLine(), "3 archives read, 1 damaged, 0 skipped");
        window_.reset();
    }
    // The item writes its setting at once.
    Arklist& w = Start();  // QUIETSEARCH=True
    w.Menus().mnuOptionsQuietSearch->trigger();
    EXPECT_FALSE(w.Menus().mnuOptionsQuietSearch->isChecked());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "QUIETSEARCH"), "False");
    // The second trigger puts the setting back to True, which makes the last search of this test a
    // quiet one.
    w.Menus().mnuOptionsQuietSearch->trigger();
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "QUIETSEARCH"), "True");
    // A quiet search that meets nothing damaged opens no report.
    fs::remove(root_ / "zips" / "CUT.ZIP");
    window_.reset();
    Arklist& clean = Start();
    clean.StartDiskSearch();
    EXPECT_EQ(clean.ScanReportShown(), nullptr);
}

// Search Hidden Files and Folders: its setting (off when missing), the
// item writing it at once, and the search it makes: off, the hidden folder
// is passed by and counted in the report; on, its archive is read.
TEST_F(ReportWindowTest, SearchHiddenFollowsItsSettingAndTheReportCountsWhatItPassed) {
    MakeArchives();
    // The leading dot is what makes the folder hidden. The archive in it has an ordinary name.
    fs::create_directories(root_ / "zips" / ".cache");
    WriteFile(root_ / "zips" / ".cache" / "MORE.ZIP",
              testkit::ZipBuilder({Member("HIDDEN.TXT", "h")}).Build());
    const struct {
        const char* setting;
        bool hidden;
        const char* count;
        const char* summary;
    } cases[] = {
        {"", false, "5", "2 archives read, 0 damaged, 0 skipped, 1 hidden passed by"},
        {"HIDDEN=False\n", false, "5", "2 archives read, 0 damaged, 0 skipped, 1 hidden passed by"},
        {"HIDDEN=True\n", true, "6", "3 archives read, 0 damaged, 0 skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\n" + c.setting);
        Arklist& w = Start();
        EXPECT_EQ(w.Menus().mnuOptionsSearchHidden->isChecked(), c.hidden);
        w.StartDiskSearch();
        // The two plain archives hold five members. The hidden one adds HIDDEN.TXT and makes six.
        EXPECT_EQ(w.Progress().lblRecCnt->text(), c.count);
        EXPECT_EQ(p_.catalog.Report.SummaryLine(), c.summary);
        // What was passed by is information: a quiet search opens no report
        // for it.
        EXPECT_TRUE(p_.catalog.Report.empty());
        window_.reset();
    }
    Arklist& w = Start();  // HIDDEN=True
    // The file is read after each trigger while the window is still open, so the value cannot come
    // from a write at the end of the program.
    w.Menus().mnuOptionsSearchHidden->trigger();
    EXPECT_FALSE(w.Menus().mnuOptionsSearchHidden->isChecked());
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "HIDDEN"), "False");
    w.Menus().mnuOptionsSearchHidden->trigger();
    EXPECT_EQ(IniValue(app_ / "Arklist.ini", "HIDDEN"), "True");
}

TEST_F(ReportWindowTest, TheScanReportCanBeCopiedAndSaved) {
    MakeArchives();
    MakeDamagedArchive();
    SearchZipsOnly();
    Arklist& w = Start();
    // One answer for each of the two messages the damaged archive brings in a loud search.
    boxes_.answers = {mb::IDOK, mb::IDOK};
    w.StartDiskSearch();
    // A loud search does not open the report by itself, so the menu item has to.
    w.Menus().mnuSearchReport->trigger();
    ScanReportWindow* report = w.ScanReportShown();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->lblSummary->text(), "3 archives read, 1 damaged, 0 skipped");
    const QString expected = "3 archives read, 1 damaged, 0 skipped\n" +
                             QString::fromStdString(p_.catalog.Report.Text());
    EXPECT_EQ(report->ReportText(), expected);
    ASSERT_EQ(report->grdReport->rowCount(), 1);
    // A line has three parts divided by tabs: the kind, the path and the detail. The detail is
    // taken from the table, so its wording is not fixed here.
    EXPECT_TRUE(report->ReportText().endsWith(
        "damaged\t" + QString::fromStdString((root_ / "zips" / "CUT.ZIP").string()) + "\t" +
        report->grdReport->item(0, 2)->text() + "\n"));
    report->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    const fs::path saved = root_ / "report.txt";
    EXPECT_TRUE(report->SaveTo(QString::fromStdString(saved.string())));
    EXPECT_EQ(ReadFile(saved), expected.toStdString());
    // A folder that does not exist makes the save return false.
    EXPECT_FALSE(report->SaveTo(QString::fromStdString((root_ / "no" / "r.txt").string())));
    // While a search runs the report waits for its end.
    w.MenusBusy();
    EXPECT_FALSE(w.Menus().mnuSearchReport->isEnabled());
    w.MenusIdle();
    EXPECT_TRUE(w.Menus().mnuSearchReport->isEnabled());
}

// The table shows a path as the program shows every path, and the text it
// copies and saves is the report's own.
TEST(ScanReportWindowTest, APathShowsAsEveryPathDoesAndCopiesAsTheReportsText) {
    // Needs no fixture: the report is filled by hand and shown in a window of its own, without a
    // search.
    ScanReport report;
    report.Clear();
    ZipReadResult bad;
    bad.end = WalkEnd::BadRecord;
    bad.defect = ScanDefect::BadSignature;
    bad.defectPosition = 61;
    // The literal is split after \x01 because a hexadecimal escape takes in all the hex digits
    // that follow. Joined, \x01d would be the single character 0x1D and the d would be lost.
    report.ArchiveRead(
        "/t/a\tb\nc\x01"
        "d\xFF.zip",
        bad);
    report.Skipped("/t/plain", true, SkipReason::OtherFileSystem);
    ScanReportWindow window;
    window.ShowReport(report);
    ASSERT_EQ(window.grdReport->rowCount(), 2);
    // A control character shows as the symbol at U+2400 plus its code: tab 9 as U+2409, newline 10
    // as U+240A and 1 as U+2401. The byte 0xFF cannot occur in UTF-8 and shows as U+FFFD.
    EXPECT_EQ(window.grdReport->item(0, 1)->text().toStdString(),
              "/t/a\u2409b\u240Ac\u2401d\uFFFD.zip");
    EXPECT_EQ(window.ReportText().toStdString(), report.SummaryLine() + "\n" + report.Text());
    window.grdReport->selectRow(1);
    // With true, the text holds the selected row alone, without the summary line and without a
    // newline at its end. Rows and entries share one order, so row 1 is entry 1.
    EXPECT_EQ(window.ReportText(true).toStdString(), report.entries()[1].Line());
}

TEST_F(ReportWindowTest, ShowInformationAddsTheReadsByTheFallback) {
    MakeArchives();
    const std::string whole = testkit::ZipBuilder({Member("A.TXT", "aaaa")}).Build();
    const size_t end = testkit::EndRecordAt(whole);
    // Overwrites the directory's size and then its offset in the end record with 1, so the record
    // no longer leads to the directory. The members themselves are untouched, and the archive
    // still counts as read and not as damaged.
    WriteFile(root_ / "zips" / "ENDLESS.ZIP",
              testkit::WithU32At(testkit::WithU32At(whole, end + testkit::END_CENTRAL_SIZE_AT, 1),
                                 end + testkit::END_CENTRAL_OFFSET_AT, 1));
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    w.Menus().mnuSearchReport->trigger();
    ScanReportWindow* report = w.ScanReportShown();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->lblSummary->text(), "3 archives read, 0 damaged, 0 skipped");
    EXPECT_FALSE(report->chkInformation->isChecked());
    // A read by the fallback is information, so the table stays empty until the box is checked.
    EXPECT_EQ(report->grdReport->rowCount(), 0);
    report->chkInformation->setChecked(true);
    ASSERT_EQ(report->grdReport->rowCount(), 1);
    EXPECT_EQ(report->grdReport->item(0, 0)->text(), "fallback");
    EXPECT_EQ(report->grdReport->item(0, 1)->text().toStdString(),
              (root_ / "zips" / "ENDLESS.ZIP").string());
    // Unchecking has to take the row away again, so the table is filled anew on each change and
    // not only added to.
    report->chkInformation->setChecked(false);
    EXPECT_EQ(report->grdReport->rowCount(), 0);
}

}  // namespace
}  // namespace window::testing
