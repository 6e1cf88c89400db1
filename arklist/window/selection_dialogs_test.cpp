// The directory and drive selection dialogs, driven through their real
// widgets with key and mouse events, on a drive table of temporary folders.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/drives.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/window/dir_dialog.h"
#include "arklist/window/dir_list_box.h"
#include "arklist/window/drv_dialog.h"

namespace fs = std::filesystem;
namespace mb = platform::mb;

namespace window {
namespace {

// Drives C, D and E on folders of a temporary directory; E's folder is
// missing, as a drive without its medium.
class SelectionDialogTest : public ::testing::Test {
  protected:
    // Builds the folders, then points the drive table at them. The variable must be set before
    // ReloadDrives, and the current directory is put on drive C last, so that a dialog starts
    // there unless its test moves first.
    void SetUp() override {
        // A folder of its own: the same test may run at the same time in
        // another build, and a shared name let each remove the other's drives.
        std::string pattern = (fs::temp_directory_path() / "arklist-sel-XXXXXX").string();
        // mkdtemp changes the string in place, so pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The names serve the listing tests: "Zips" has a capital to tell sorting without case
        // from byte order, and ".hidden" must not be listed.
        fs::create_directories(C() / "Zips" / "old");
        fs::create_directories(C() / "archives");
        fs::create_directories(C() / "beta");
        fs::create_directories(C() / ".hidden");
        fs::create_directories(D() / "backup");
        // A plain file among the directories, which neither the list nor the completions may
        // offer.
        std::ofstream(C() / "file.zip") << "not a directory";
        std::error_code ec;
        // A test before this one may have left the process in a directory it removed.
        cwd_ = fs::current_path(ec);
        // The error_code form reports a vanished directory instead of throwing, and the temporary
        // folder then serves as the place to return to.
        if (ec) cwd_ = fs::temp_directory_path();
        const std::string table = "C=" + C().string() + ";D=" + D().string() +
                                  ";E=" + (root_ / "e").string() + ":removable";
        setenv("ARKLIST_DRIVES", table.c_str(), 1);
        platform::ReloadDrives();
        platform::ForgetDriveDirectories();
        fs::current_path(C());
        p_.services = seams_.For(testkit::BuildLibrary());
        p_.values.AppName = "Arklist";
    }
    // Leaves the test's folder before deleting it, so that the process does not stay in a removed
    // directory. The drives are reloaded after the variable is gone, so the next test does not
    // inherit this table.
    void TearDown() override {
        fs::current_path(cwd_);
        unsetenv("ARKLIST_DRIVES");
        platform::ReloadDrives();
        platform::ForgetDriveDirectories();
        fs::remove_all(root_);
    }
    fs::path C() const { return root_ / "c"; }
    fs::path D() const { return root_ / "d"; }
    static std::string Cwd() { return fs::current_path().string(); }
    static QStringList Lines(const QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    // Gives the first line with exactly this text. A missing line fails the test but does not stop
    // it; the -1 then makes Highlight clear the current row.
    static int LineOf(const QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == text) return i;
        }
        ADD_FAILURE() << "no line " << text.toStdString();
        return -1;
    }
    static void Highlight(QListWidget* list, const QString& text) {
        list->setCurrentRow(LineOf(list, text));
    }
    // Sends a plain click first, as a real double-click begins with one. The events go to the
    // viewport, because that is the widget that receives an item view's mouse events and the one
    // whose coordinates visualItemRect uses.
    static void DoubleClick(QListWidget* list, const QString& text) {
        const int row = LineOf(list, text);
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Tab from each control reaches the next one, and the last leads back to the first.
    static void ExpectTabOrder(const std::vector<QWidget*>& order) {
        // The window must be shown and active before this, or hasFocus stays false for every
        // control.
        order.front()->setFocus();
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(order[i]->objectName().toStdString());
            EXPECT_TRUE(order[i]->hasFocus());
            // The key goes to the widget that really has the focus, not to order[i], so a wrong
            // step shows in the checks that follow.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_TRUE(order.front()->hasFocus());
    }
    // Types `text` into the path field in place of what it shows.
    static void TypePath(DirectoryInfo& dialog, const std::string& text) {
        // Uses key events rather than setText, because QLineEdit reports edits by the user
        // separately and the completer reacts to those. The path is only typed here; opening it
        // takes Enter or OK.
        dialog.txtPath->selectAll();
        QTest::keyClick(dialog.txtPath, Qt::Key_Backspace);
        QTest::keyClicks(dialog.txtPath, QString::fromStdString(text));
    }
    static QStringList Completions(const DirectoryInfo& dialog) {
        QStringList shown;
        QCompleter* completer = dialog.txtPath->completer();
        // setCurrentRow returns false past the last completion, which ends the loop.
        for (int i = 0; completer->setCurrentRow(i); ++i) shown << completer->currentCompletion();
        return shown;
    }
    // Only for letters in the drive table: the result of the lookup is used without a check.
    static std::string DriveText(char letter) { return platform::DriveByLetter(letter)->listText; }

    fs::path root_;
    fs::path cwd_;
    testkit::TestServices seams_;
    // This reference and the next one lead into seams_, so seams_ has to stay declared above them.
    platform::ScriptedMessageBoxes& boxes_ = seams_.boxes;
    platform::RecordingEnding& ending_ = seams_.ending;
    Program p_;
};

// A path over the limit keeps only its last component behind "/.../", even when that makes it
// longer: the 29 characters of "/verylongdirectorynamexxxxxxx" become 33.
TEST(DirLabelTextTest, ShortensPathsOverTwentyFiveCharacters) {
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/user/archives/d1234", "/home/user/archives/d1234"},  // 25: in full
        {"/home/user/archives/d12345", "/.../d12345"},               // 26: shortened
        {"/archives/download/programs/utils", "/.../utils"},
        {"/verylongdirectorynamexxxxxxx", "/.../verylongdirectorynamexxxxxxx"},
        {"/", "/"},
        // Characters, not bytes: 25 characters in 29 bytes are shown in full.
        {"/home/j\xC3\xBCrgen/\xC3\xA4rchive/d\xC3\xB6\xC3\xB6x",
         "/home/j\xC3\xBCrgen/\xC3\xA4rchive/d\xC3\xB6\xC3\xB6x"},
        {"/home/j\xC3\xBCrgen/\xC3\xA4rchive/d\xC3\xB6\xC3\xB6xy", "/.../d\xC3\xB6\xC3\xB6xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirLabelText(c.path), c.shown);
    }
}

TEST_F(SelectionDialogTest, DirectoryDialogStartsAtTheCurrentDirectoryInTreeForm) {
    fs::current_path(C() / "Zips");
    DirectoryInfo dialog(p_);
    dialog.Activate();
    EXPECT_EQ(dialog.windowTitle(), "File Directory");
    EXPECT_EQ(dialog.OriginalDir(), (C() / "Zips").string());
    EXPECT_EQ(dialog.dirDirs->Path(), (C() / "Zips").string());
    // The path's components from the root down, then its subdirectories.
    const QStringList lines = Lines(dialog.dirDirs);
    // Root, "Zips" and "old" are the least there can be; the temporary folder's own path adds more
    // lines between them. The check also guards the accesses below, which need a line to be there.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "/");
    EXPECT_EQ(lines.at(dialog.dirDirs->PathLine()), "Zips");
    EXPECT_EQ(lines.last(), "old");
    EXPECT_EQ(dialog.dirDirs->currentRow(), dialog.dirDirs->PathLine());
    // In full at activation, however long.
    EXPECT_EQ(dialog.lblCurrentDir->text().toStdString(), (C() / "Zips").string());
    EXPECT_EQ(dialog.drvDrives->Drive(), DriveText('C'));
    // Drive E is offered although its folder is missing; the error comes only when it is chosen.
    EXPECT_EQ(dialog.drvDrives->count(), 3);
}

TEST_F(SelectionDialogTest, SubdirectoriesAreSortedWithoutCaseAndHiddenOnesLeftOut) {
    DirectoryInfo dialog(p_);
    dialog.Activate();
    const QStringList lines = Lines(dialog.dirDirs);
    // The path's own components come first in the list, so the subdirectories start on the line
    // after PathLine. In byte order "Zips" would come before "archives".
    const QStringList children = lines.mid(dialog.dirDirs->PathLine() + 1);
    EXPECT_EQ(children, (QStringList{"archives", "beta", "Zips"}));
}

TEST_F(SelectionDialogTest, EnterOpensTheHighlightedDirectoryAndMakesItCurrent) {
    DirectoryInfo dialog(p_);
    dialog.Activate();
    Highlight(dialog.dirDirs, "Zips");
    QTest::keyClick(dialog.dirDirs, Qt::Key_Return);
    EXPECT_EQ(dialog.dirDirs->Path(), (C() / "Zips").string());
    EXPECT_EQ(Cwd(), (C() / "Zips").string());
    // After a move the label goes through DirLabelText, unlike at activation, where the path
    // stands in full.
    EXPECT_EQ(dialog.lblCurrentDir->text().toStdString(), DirLabelText((C() / "Zips").string()));
    EXPECT_EQ(Lines(dialog.dirDirs).last(), "old");

    // Up again by a double-click on a component of the path.
    DoubleClick(dialog.dirDirs, "c");
    EXPECT_EQ(Cwd(), C().string());
    dialog.OK();
    EXPECT_FALSE(dialog.DirCancelled());
}

// A directory name is bytes of the file system: its controls show visibly in
// the list and the label, and opening its line still opens that directory.
TEST_F(SelectionDialogTest, ControlsInADirectoryNameShowVisiblyAndItStillOpens) {
    const std::string name = "\x1B[2J\xC2\x9B\xE2\x80\xAE";  // ESC, CSI (U+009B), U+202E
    fs::create_directories(C() / name);
    DirectoryInfo dialog(p_);
    dialog.Activate();
    // ESC becomes its visible symbol, while the other two controls both become the replacement
    // character; "[2J" is ordinary text and stays. Since different names can thus look alike, a
    // line must open by the bytes of its name and not by the text shown.
    const QString shown = u"\u241B[2J\uFFFD\uFFFD"_qs;
    DoubleClick(dialog.dirDirs, shown);
    EXPECT_EQ(Cwd(), (C() / name).string());
    EXPECT_EQ(Lines(dialog.dirDirs).at(dialog.dirDirs->PathLine()), shown);
    // Only the end is compared, because the label may have shortened the path before it.
    EXPECT_TRUE(dialog.lblCurrentDir->text().endsWith(shown))
        << dialog.lblCurrentDir->text().toStdString();
}

TEST_F(SelectionDialogTest, OkLeavesTheChosenDirectoryCurrent) {
    DirectoryInfo dialog(p_);
    dialog.Activate();
    DoubleClick(dialog.dirDirs, "archives");
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.DirCancelled());
    EXPECT_EQ(Cwd(), (C() / "archives").string());
}

TEST_F(SelectionDialogTest, CancelRestoresTheDriveAndDirectoryOfTheStart) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "Cancel");
        // The first round leaves drive D in "backup", but each round expects D to open at its own
        // folder, so the remembered directories are dropped first.
        platform::ForgetDriveDirectories();
        fs::current_path(C() / "beta");
        DirectoryInfo dialog(p_);
        dialog.Activate();
        // Browse to drive D and into one of its directories.
        dialog.drvDrives->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it itself.
        emit dialog.drvDrives->activated(1);
        EXPECT_EQ(Cwd(), D().string());
        DoubleClick(dialog.dirDirs, "backup");
        EXPECT_EQ(Cwd(), (D() / "backup").string());
        if (byEscape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        }
        EXPECT_TRUE(dialog.DirCancelled());
        // Browsing changes the process's directory at once, on either drive, so cancelling has to
        // bring back both the drive and the directory.
        EXPECT_EQ(Cwd(), (C() / "beta").string());
    }
}

// A relative path is taken from the listed directory: "../other" typed at /base/dir gives
// /base/other, and an empty text gives the listed directory itself. Only "~" alone or before a
// slash means the home directory; "~user" is an ordinary name.
TEST(TypedDirectoryTest, NamesTheDirectoryAPathTypedFromTheListedOneNames) {
    // An unset HOME counts as empty, since a std::string must not be made from a null pointer.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const struct {
        const char* typed;
        std::string directory;
    } cases[] = {
        {"/srv/zips", "/srv/zips"},
        {"/srv/zips/", "/srv/zips"},
        {"/srv//old/../zips/.", "/srv/zips"},
        {"/", "/"},
        {"old", "/base/dir/old"},
        {"../other", "/base/other"},
        {"", "/base/dir"},
        {"~", home},
        {"~/zips", home + "/zips"},
        {"~user", "/base/dir/~user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TypedDirectory(c.typed, "/base/dir"), c.directory);
    }
}

TEST_F(SelectionDialogTest, TheListFollowsATypedPathAndThePathFollowsTheList) {
    DirectoryInfo dialog(p_);
    dialog.Activate();
    EXPECT_EQ(dialog.txtPath->text().toStdString(), C().string());

    // Typed in full, then relative to the listed directory.
    TypePath(dialog, (C() / "Zips").string());
    QTest::keyClick(dialog.txtPath, Qt::Key_Return);
    EXPECT_EQ(dialog.dirDirs->Path(), (C() / "Zips").string());
    EXPECT_EQ(Cwd(), (C() / "Zips").string());
    EXPECT_EQ(Lines(dialog.dirDirs).last(), "old");
    EXPECT_EQ(dialog.lblCurrentDir->text().toStdString(), DirLabelText((C() / "Zips").string()));
    // The slash at the end is dropped when the path is opened: the field then shows the full path
    // without it. Key_Enter is the keypad's key and Key_Return the main one; both have to open the
    // path.
    TypePath(dialog, "old/");
    QTest::keyClick(dialog.txtPath, Qt::Key_Enter);
    EXPECT_EQ(Cwd(), (C() / "Zips" / "old").string());
    EXPECT_EQ(dialog.txtPath->text().toStdString(), (C() / "Zips" / "old").string());

    // The list's own moves show in the field: a line opened, another drive.
    DoubleClick(dialog.dirDirs, "c");
    EXPECT_EQ(dialog.txtPath->text().toStdString(), C().string());
    dialog.drvDrives->setCurrentIndex(1);
    emit dialog.drvDrives->activated(1);
    EXPECT_EQ(dialog.txtPath->text().toStdString(), D().string());
    // None of these moves met an error, so no message box was asked for.
    EXPECT_TRUE(boxes_.asked.empty());
}

TEST_F(SelectionDialogTest, ThePathCompletesFromTheDirectoriesOfWhatIsTyped) {
    DirectoryInfo dialog(p_);
    dialog.Activate();
    const QString c = QString::fromStdString(C().string());
    // Directories only, sorted as the list sorts them, no hidden one.
    TypePath(dialog, C().string() + "/");
    // The completions are full paths, because the typed text is replaced as a whole.
    EXPECT_EQ(Completions(dialog), (QStringList{c + "/archives", c + "/beta", c + "/Zips"}));
    TypePath(dialog, C().string() + "/Z");
    EXPECT_EQ(Completions(dialog), QStringList{c + "/Zips"});
    TypePath(dialog, (C() / "Zips").string() + "/");
    EXPECT_EQ(Completions(dialog), QStringList{c + "/Zips/old"});
    // Nothing to offer below a directory that does not exist, and no question.
    TypePath(dialog, (C() / "nowhere").string() + "/");
    EXPECT_TRUE(Completions(dialog).isEmpty());
    EXPECT_TRUE(boxes_.asked.empty());
    // Typing and completing leave the list where it was; only Enter or OK moves it.
    EXPECT_EQ(dialog.dirDirs->Path(), C().string());

    // Enter on the completions opens the one chosen, or else what was typed.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The popup and the focus need an active window. Where the platform gives none, the test ends
    // here as skipped, with the checks above already done.
    if (!QTest::qWaitForWindowActive(&dialog)) GTEST_SKIP() << "no active window";
    dialog.txtPath->setFocus();
    QAbstractItemView* popup = dialog.txtPath->completer()->popup();
    TypePath(dialog, C().string() + "/b");
    ASSERT_TRUE(popup->isVisible());
    // Down highlights the first completion, "beta", so Return takes that one and not the typed
    // "/b".
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(Cwd(), (C() / "beta").string());
    EXPECT_FALSE(popup->isVisible());
    TypePath(dialog, C().string() + "/Zip");
    ASSERT_TRUE(popup->isVisible());
    // Keys sent to the open popup still reach the field, so the text becomes "/Zips". No
    // completion is highlighted this time, and Return opens what was typed.
    QTest::keyClicks(popup, "s");
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(Cwd(), (C() / "Zips").string());
    dialog.reject();
}

TEST_F(SelectionDialogTest, ATypedPathThatCannotBeOpenedIsAskedAboutAndKeptToPutRight) {
    // The scripted answer stands in for the user: one box is expected, and Ignore gives up the
    // move.
    boxes_.answers = {mb::IDIGNORE};
    DirectoryInfo dialog(p_);
    dialog.Activate();
    const std::string typo = (C() / "Zipz").string();
    TypePath(dialog, typo);
    QTest::keyClick(dialog.txtPath, Qt::Key_Return);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Path doesn't exist.");
    EXPECT_EQ(dialog.dirDirs->Path(), C().string());
    EXPECT_EQ(Cwd(), C().string());
    // The field keeps the mistyped path so that it can be corrected, while the list and the
    // current directory stay at the old place.
    EXPECT_EQ(dialog.txtPath->text().toStdString(), typo);
    EXPECT_EQ(ending_.calls, 0);
}

// OK first opens a path that is still only typed. If that fails, the dialog stays open and nothing
// is chosen.
TEST_F(SelectionDialogTest, OkChoosesAPathTypedButNotYetOpened) {
    const struct {
        const char* name;
        std::string typed;
        std::deque<int16_t> answers;
        bool closes;
        std::string current;
    } cases[] = {
        {"an existing directory",
         (C() / "archives").string(),
         {},
         true,
         (C() / "archives").string()},
        {"a typo", (C() / "archivez").string(), {mb::IDIGNORE}, false, C().string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(C());
        boxes_.asked.clear();
        boxes_.answers = c.answers;
        DirectoryInfo dialog(p_);
        dialog.Activate();
        TypePath(dialog, c.typed);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dialog.DirCancelled(), !c.closes);
        // A dialog that has not closed also has the result 0, which equals Rejected, so the typo's
        // row expects that value while DirCancelled is still true.
        EXPECT_EQ(dialog.result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Cwd(), c.current);
        // Each scripted answer belongs to one box, so the existing directory must ask nothing and
        // the typo once.
        EXPECT_EQ(boxes_.asked.size(), c.answers.size());
    }
}

// Retry tries the same missing folder and asks a second time, hence two boxes for two answers.
// Abort only gives up the change here and does not end the program.
TEST_F(SelectionDialogTest, ADriveErrorIsAskedAboutAndGivingUpKeepsTheOldPath) {
    const struct {
        const char* answers;
        std::deque<int16_t> script;
        size_t boxes;
    } cases[] = {
        {"Ignore", {mb::IDIGNORE}, 1},
        {"Retry, then Abort (no end here)", {mb::IDRETRY, mb::IDABORT}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        boxes_.asked.clear();
        boxes_.answers = c.script;
        DirectoryInfo dialog(p_);
        dialog.Activate();
        const int e = dialog.drvDrives->findText(QString::fromStdString(DriveText('E')));
        ASSERT_GE(e, 0);
        dialog.drvDrives->setCurrentIndex(e);
        emit dialog.drvDrives->activated(e);
        ASSERT_EQ(boxes_.asked.size(), c.boxes);
        EXPECT_EQ(boxes_.asked[0].text, "Path doesn't exist.");
        // The drive box stays on E after the failure, while the list and the current directory
        // remain on C.
        EXPECT_EQ(dialog.drvDrives->Drive(), DriveText('E'));
        EXPECT_EQ(dialog.dirDirs->Path(), C().string());
        EXPECT_EQ(Cwd(), C().string());
        EXPECT_EQ(ending_.calls, 0);
    }
}

TEST_F(SelectionDialogTest, DirectoryDialogAccessKeysAndTabOrder) {
    DirectoryInfo dialog(p_);
    dialog.Activate();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog)) GTEST_SKIP() << "no active window";
    EXPECT_EQ(dialog.lblDirectories->text(), "&Directories:");
    EXPECT_EQ(dialog.lblDrives->text(), "Dri&ves:");
    // The letters after the ampersands above give the access keys: Alt+V moves to the drives,
    // Alt+D to the directories.
    QTest::keyClick(&dialog, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(dialog.drvDrives->hasFocus());
    QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(dialog.txtPath->hasFocus());
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(dialog.dirDirs->hasFocus());
    // The path field comes after the drives, where it stands.
    ExpectTabOrder(
        {dialog.dirDirs, dialog.drvDrives, dialog.txtPath, dialog.cmdOK, dialog.cmdCancel});
    // With a default button, a Return that the list or the path field leaves unhandled would press
    // it and could close the dialog.
    EXPECT_FALSE(dialog.cmdOK->isDefault());
    EXPECT_FALSE(dialog.cmdCancel->isDefault());
    dialog.reject();
}

// A letter counts from 1 in either case, so "C" gives 3, and the rest of the text is ignored. "@"
// and "[" stand directly before "A" and after "Z" in ASCII and test both ends of the range; they
// give 0, as does an empty text.
TEST(DriveNumberTest, LetterNumbersFromTheFirstCharacter) {
    const struct {
        const char* text;
        int number;
    } cases[] = {{"", 0},   {"a: /mnt", 1}, {"C", 3}, {"z:", 26},
                 {"Z", 26}, {"1: x", 0},    {"@", 0}, {"[", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DriveNumber(c.text), c.number);
    }
}

TEST_F(SelectionDialogTest, DriveDialogOffersEveryDriveAndStartsWithNoneChosen) {
    DriveSel dialog(p_);
    dialog.Activate();
    EXPECT_EQ(dialog.windowTitle(), "Drive Selection");
    EXPECT_EQ(Lines(dialog.lstList), (QStringList{QString::fromStdString(DriveText('C')),
                                                  QString::fromStdString(DriveText('D')),
                                                  QString::fromStdString(DriveText('E'))}));
    EXPECT_EQ(dialog.lstSel->count(), 0);
    EXPECT_FALSE(dialog.Drive1->isVisible());
    // In a dialog that is not shown, isVisible is false for every child. isHidden tells that
    // Drive1 was hidden on its own account.
    EXPECT_TRUE(dialog.Drive1->isHidden());
}

TEST_F(SelectionDialogTest, AddingADriveTwiceLeavesOneEntry) {
    DriveSel dialog(p_);
    dialog.Activate();
    const QString c = QString::fromStdString(DriveText('C'));
    // The same drive is added in four ways: by double-click, Insert, Return and the button. The
    // highlight is set again so that the keys and the button act on drive C.
    DoubleClick(dialog.lstList, c);
    Highlight(dialog.lstList, c);
    QTest::keyClick(dialog.lstList, Qt::Key_Insert);
    QTest::keyClick(dialog.lstList, Qt::Key_Return);
    QTest::mouseClick(dialog.cmdAddTo, Qt::LeftButton);
    EXPECT_EQ(Lines(dialog.lstSel), QStringList{c});
    EXPECT_EQ(dialog.lstList->count(), 3);  // the entry stays offered
}

// The drives are chosen as E, then C, and must come out as C, then E. The list is counted from 1:
// place 0 holds no drive, so the first root stands at DriveList[1].
TEST_F(SelectionDialogTest, OkGivesTheChosenRootsInLetterOrder) {
    p_.settings.DriveList = {"", "kept"};
    DriveSel dialog(p_);
    dialog.Activate();
    Highlight(dialog.lstList, QString::fromStdString(DriveText('E')));
    QTest::keyClick(dialog.lstList, Qt::Key_Insert);
    Highlight(dialog.lstList, QString::fromStdString(DriveText('C')));
    QTest::keyClick(dialog.lstList, Qt::Key_Return);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

    EXPECT_FALSE(dialog.DrivesCancelled());
    ASSERT_EQ(p_.settings.DriveCount, 2);
    ASSERT_GE(p_.settings.DriveList.size(), 2u + 10u + 1u);
    const std::string rootC = C().string() + "/";
    // Drive E is accepted although its folder does not exist. The roots carry a slash at the end,
    // which the folder paths of the fixture lack.
    const std::string rootE = (root_ / "e").string() + "/";
    EXPECT_EQ(p_.settings.DriveList[1], rootC);
    EXPECT_EQ(p_.settings.DriveList[2], rootE);
    EXPECT_EQ(dialog.SelectedDrivesText(), rootC + ";" + rootE);
}

// Goes through each way of removing: Delete, Enter, double-click and the button. The drive is
// added again after each of the first three, so a drive once removed must remain choosable.
TEST_F(SelectionDialogTest, RemovingADriveAndAddingItAgainWorks) {
    DriveSel dialog(p_);
    dialog.Activate();
    const QString d = QString::fromStdString(DriveText('D'));
    DoubleClick(dialog.lstList, d);
    Highlight(dialog.lstSel, d);
    QTest::keyClick(dialog.lstSel, Qt::Key_Delete);
    EXPECT_EQ(dialog.lstSel->count(), 0);
    DoubleClick(dialog.lstList, d);
    EXPECT_EQ(Lines(dialog.lstSel), QStringList{d});
    // Enter in the chosen list removes too, and so does the button.
    Highlight(dialog.lstSel, d);
    QTest::keyClick(dialog.lstSel, Qt::Key_Enter);
    EXPECT_EQ(dialog.lstSel->count(), 0);
    DoubleClick(dialog.lstList, d);
    DoubleClick(dialog.lstSel, d);
    EXPECT_EQ(dialog.lstSel->count(), 0);
    DoubleClick(dialog.lstList, d);
    Highlight(dialog.lstSel, d);
    QTest::mouseClick(dialog.cmdDeleteFrom, Qt::LeftButton);
    EXPECT_EQ(dialog.lstSel->count(), 0);
}

TEST_F(SelectionDialogTest, WithoutAHighlightedEntryAddAndRemoveDoNothing) {
    DriveSel dialog(p_);
    dialog.Activate();
    // Row -1 leaves the list without a current line; the chosen list is empty and has none either.
    dialog.lstList->setCurrentRow(-1);
    QTest::mouseClick(dialog.cmdAddTo, Qt::LeftButton);
    QTest::mouseClick(dialog.cmdDeleteFrom, Qt::LeftButton);
    EXPECT_EQ(dialog.lstSel->count(), 0);
}

// OK with an empty selection counts as cancelled. The other round does choose a drive before Esc,
// to show that the choice does not reach the settings.
TEST_F(SelectionDialogTest, CancelOrOkWithNothingChosenChangesNothing) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK with no drive" : "Cancel");
        // Set anew in each round, so that a change made in the first cannot hide in the second.
        p_.settings.DriveList = {"", "/kept/"};
        p_.settings.DriveCount = 1;
        DriveSel dialog(p_);
        dialog.Activate();
        if (ok) {
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        } else {
            DoubleClick(dialog.lstList, QString::fromStdString(DriveText('D')));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        EXPECT_TRUE(dialog.DrivesCancelled());
        EXPECT_EQ(p_.settings.DriveCount, 1);
        EXPECT_EQ(p_.settings.DriveList, (std::vector<std::string>{"", "/kept/"}));
    }
}

TEST_F(SelectionDialogTest, ASecondShowingStartsWithAnEmptySelection) {
    DriveSel dialog(p_);
    dialog.Activate();
    DoubleClick(dialog.lstList, QString::fromStdString(DriveText('C')));
    dialog.OK();
    // The same dialog object is activated again: Activate has to empty the chosen list itself, as
    // no new object does it.
    dialog.Activate();
    EXPECT_EQ(dialog.lstSel->count(), 0);
    EXPECT_EQ(dialog.lstList->count(), 3);
    // And the drive chosen before can be chosen again.
    DoubleClick(dialog.lstList, QString::fromStdString(DriveText('C')));
    EXPECT_EQ(dialog.lstSel->count(), 1);
}

TEST_F(SelectionDialogTest, DriveDialogAccessKeysAndTabOrder) {
    DriveSel dialog(p_);
    dialog.Activate();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog)) GTEST_SKIP() << "no active window";
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(dialog.lstSel->hasFocus());
    QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(dialog.lstList->hasFocus());
    ExpectTabOrder({dialog.lstList, dialog.lstSel, dialog.cmdAddTo, dialog.cmdDeleteFrom,
                    dialog.cmdOK, dialog.cmdCancel});
    // Looks up the buttons from the dialog instead of naming them, so a button added later is
    // checked too.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
    dialog.reject();
}

}  // namespace
}  // namespace window
