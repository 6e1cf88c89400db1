/*
 * Checks the open and save file dialogs and two helpers, one parsing filter strings and one adding
 * default extensions. Most dialog tests queue in `dialogs_` the paths a user would pick and the
 * answers to questions, call `GetOpenFileName` or `GetSaveFileName`, then compare the recorded
 * requests, warnings and questions with what came back in the `OPENFILENAME` record and its
 * buffers. The fixture gives each test a scratch directory and puts back the process-wide state it
 * touches: the installed dialog object and the current directory. The last test drives the real Qt
 * dialog and needs a `QApplication` that already exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win16/commdlg.h"
#include "win16/commdlg_testing.h"

namespace fs = std::filesystem;

namespace {

using win16_testing::ScriptedFileDialogs;

// The literal's own closing NUL follows the written one, and that double NUL ends the list of
// pairs.
const char kFilter[] = "Zip Catalogs (*.ARK)\0*.ARK\0";

class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test so that tests do not share files; whatever an aborted run
        // left there is removed first.
        dir_ = fs::temp_directory_path() / (std::string("win16_fd_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        std::ofstream(dir_ / "old.ark") << "x";
        // With an error code, `current_path` reports a deleted working directory instead of
        // throwing, and the fallback below can take over.
        std::error_code ec;
        // A test before this one may have left the process in a directory it removed.
        cwd_ = fs::current_path(ec);
        if (ec) cwd_ = fs::temp_directory_path();
        fs::current_path(cwd_);
        // The installed pointer refers to a member of this fixture, so TearDown has to uninstall
        // it before the fixture is destroyed.
        win16::SetFileDialogs(&dialogs_);
        // Clears the flags and the owner as well, so a test sets only the fields it is about.
        std::memset(&ofn_, 0, sizeof ofn_);
        ofn_.lStructSize = sizeof ofn_;
        // `file_` works both ways: the name it holds before the call is offered in the dialog, and
        // the chosen path replaces it.
        ofn_.lpstrFile = file_;
        ofn_.nMaxFile = sizeof file_;
        ofn_.lpstrFileTitle = title_;
        ofn_.nMaxFileTitle = sizeof title_;
        ofn_.lpstrFilter = kFilter;
        ofn_.nFilterIndex = 1;
        // Kept in a member because the record stores only the `c_str()` pointer; a temporary
        // string would leave it dangling.
        initialDir_ = dir_.string();
        ofn_.lpstrInitialDir = initialDir_.c_str();
        ofn_.lpstrDefExt = "ARK";
    }
    void TearDown() override {
        win16::SetFileDialogs(nullptr);
        // A confirmed dialog may have moved the process into `dir_`, so it steps out before the
        // directory is deleted.
        fs::current_path(cwd_);
        fs::remove_all(dir_);
    }
    std::string In(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    fs::path cwd_;
    std::string initialDir_;
    ScriptedFileDialogs dialogs_;
    OPENFILENAME ofn_;
    char file_[128] = "";
    char title_[128] = "";
};

TEST(FileFilterTest, ParsesDescriptionPatternPairs) {
    const std::vector<win16::FileFilter> one = win16::ParseFilter(kFilter);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].description, "Zip Catalogs (*.ARK)");
    EXPECT_EQ(one[0].patterns, std::vector<std::string>{"*.ARK"});

    // One description can carry several patterns split at semicolons, and the blank after the
    // semicolon is dropped: "*.zip; *.ark" gives "*.zip" and "*.ark".
    const std::vector<win16::FileFilter> two =
        win16::ParseFilter("Archives\0*.zip; *.ark\0All files\0*.*\0");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].patterns, (std::vector<std::string>{"*.zip", "*.ark"}));
    EXPECT_EQ(two[1].description, "All files");

    EXPECT_TRUE(win16::ParseFilter(nullptr).empty());
    EXPECT_TRUE(win16::ParseFilter("").empty());
}

// An extension already present stays, even a foreign one such as ".txt". Only the last path
// component counts, so the dot in "/d.x/cat" does not stop ".ARK" from being added, and an empty
// default adds nothing, not even a dot.
TEST(FileFilterTest, DefaultExtensionGoesOnlyOnANameWithoutOne) {
    const struct {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/d/cat", "ARK", "/d/cat.ARK"},
        {"/d/cat.ark", "ARK", "/d/cat.ark"},
        {"/d/cat.txt", "ARK", "/d/cat.txt"},
        {"/d.x/cat", "ARK", "/d.x/cat.ARK"},
        {"/d/cat", "", "/d/cat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(win16::WithDefaultExtension(c.path, c.ext), c.expected);
    }
}

TEST_F(FileDialogTest, OpenShowsWhatTheRecordAsksAndFillsTheBuffers) {
    std::strcpy(file_, "offered.ark");
    ofn_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    ofn_.hwndOwner = 7;
    dialogs_.entries = {In("old.ark")};

    ASSERT_NE(GetOpenFileName(&ofn_), 0);
    ASSERT_EQ(dialogs_.requests.size(), 1u);
    const win16::FileDialogRequest& r = dialogs_.requests[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.owner, 7);
    EXPECT_EQ(r.title, "Open");
    EXPECT_EQ(r.directory, dir_.string());
    EXPECT_EQ(r.fileName, "offered.ark");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, "Zip Catalogs (*.ARK)");
    // The record counts filters from 1, the request from 0.
    EXPECT_EQ(r.filterIndex, 0u);
    EXPECT_EQ(r.flags, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(r.defaultExtension, "ARK");

    const std::string chosen = In("old.ark");
    EXPECT_EQ(std::string(file_), chosen);
    EXPECT_EQ(std::string(title_), "old.ark");
    // Both offsets count from the start of the path. For "/t/old.ark", 10 characters long, the
    // name starts at 10 - 7 = 3 and the extension, past its dot, at 10 - 3 = 7.
    EXPECT_EQ(ofn_.nFileOffset, chosen.size() - std::strlen("old.ark"));
    EXPECT_EQ(ofn_.nFileExtension, chosen.size() - 3);
    EXPECT_EQ(ofn_.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Confirming a file moves the process to that file's directory.
    EXPECT_EQ(fs::current_path(), dir_);
}

// Both entries are consumed by one call: the missing file brings a warning and another round, and
// the existing one ends it.
TEST_F(FileDialogTest, FileMustExistKeepsTheDialogOpenUntilAnExistingFile) {
    ofn_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    dialogs_.entries = {In("missing.ark"), In("old.ark")};
    ASSERT_NE(GetOpenFileName(&ofn_), 0);
    ASSERT_EQ(dialogs_.warnings.size(), 1u);
    EXPECT_NE(dialogs_.warnings[0].find("File not found."), std::string::npos);
    EXPECT_EQ(std::string(file_), In("old.ark"));
}

// The question takes the place of the "File not found." warning although `OFN_FILEMUSTEXIST` is
// set too. Answering no returns to the dialog, so the second entry is asked about again.
TEST_F(FileDialogTest, CreatePromptAsksAboutAMissingFile) {
    ofn_.Flags = OFN_CREATEPROMPT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    dialogs_.entries = {In("new.ark"), In("new.ark")};
    dialogs_.answers = {false, true};
    ASSERT_NE(GetOpenFileName(&ofn_), 0);
    ASSERT_EQ(dialogs_.questions.size(), 2u);
    EXPECT_NE(dialogs_.questions[0].find("Create the file?"), std::string::npos);
    EXPECT_TRUE(dialogs_.warnings.empty());
    EXPECT_EQ(std::string(file_), In("new.ark"));
}

TEST_F(FileDialogTest, WithoutFileMustExistAMissingFileIsTaken) {
    dialogs_.entries = {In("missing.ark")};
    ASSERT_NE(GetOpenFileName(&ofn_), 0);
    EXPECT_TRUE(dialogs_.warnings.empty());
    EXPECT_EQ(std::string(file_), In("missing.ark"));
}

// Only the directory has to exist: "sub" was made in SetUp, while "new.ark" is missing in both
// entries.
TEST_F(FileDialogTest, PathMustExistRefusesAMissingDirectory) {
    ofn_.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    dialogs_.entries = {In("nodir/new.ark"), In("sub/new.ark")};
    ASSERT_NE(GetSaveFileName(&ofn_), 0);
    ASSERT_EQ(dialogs_.warnings.size(), 1u);
    EXPECT_NE(dialogs_.warnings[0].find("Path does not exist."), std::string::npos);
    EXPECT_EQ(std::string(file_), In("sub/new.ark"));
    EXPECT_EQ(fs::current_path(), dir_ / "sub");
}

// The extension goes on before the existence check. "typed" itself does not exist, so checking
// first would refuse it, and with no further entry the call would end as a cancel.
TEST_F(FileDialogTest, TheDefaultExtensionGoesOnATypedNameWithoutOne) {
    std::ofstream(dir_ / "typed.ARK") << "x";
    ofn_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    dialogs_.entries = {In("typed")};
    ASSERT_NE(GetOpenFileName(&ofn_), 0);
    EXPECT_EQ(std::string(file_), In("typed.ARK"));
    EXPECT_EQ(ofn_.Flags & OFN_EXTENSIONDIFFERENT, 0u);

    dialogs_.entries = {In("other.txt")};
    // `Flags` also carries results back, so it is set afresh before the next call.
    ofn_.Flags = OFN_PATHMUSTEXIST;
    ASSERT_NE(GetSaveFileName(&ofn_), 0);
    EXPECT_EQ(std::string(file_), In("other.txt"));
    EXPECT_NE(ofn_.Flags & OFN_EXTENSIONDIFFERENT, 0u);
}

// Answering no brings the dialog back for the second entry; answering yes accepts it.
TEST_F(FileDialogTest, OverwritePromptAsksBeforeAnExistingFileIsReplaced) {
    ofn_.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    dialogs_.entries = {In("old.ark"), In("old.ark")};
    dialogs_.answers = {false, true};
    ASSERT_NE(GetSaveFileName(&ofn_), 0);
    ASSERT_EQ(dialogs_.questions.size(), 2u);
    EXPECT_NE(dialogs_.questions[0].find("already exists."), std::string::npos);
    EXPECT_EQ(std::string(file_), In("old.ark"));
    EXPECT_EQ(dialogs_.requests.at(0).title, "Save As");

    // A new name is not asked about; without the flag nothing is.
    dialogs_.questions.clear();
    dialogs_.entries = {In("fresh.ark")};
    ASSERT_NE(GetSaveFileName(&ofn_), 0);
    ofn_.Flags = OFN_PATHMUSTEXIST;
    dialogs_.entries = {In("old.ark")};
    ASSERT_NE(GetSaveFileName(&ofn_), 0);
    EXPECT_TRUE(dialogs_.questions.empty());
}

TEST_F(FileDialogTest, ACancelAnswersZeroWithNoExtendedError) {
    // Provokes an error first, so the zero expected after the cancel shows that a new call clears
    // the earlier code.
    ofn_.lStructSize = 0;
    EXPECT_EQ(GetOpenFileName(&ofn_), 0);
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    ofn_.lStructSize = sizeof ofn_;
    std::strcpy(file_, "kept");
    EXPECT_EQ(GetOpenFileName(&ofn_), 0);  // no entries: the user cancels
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file_, "kept");
    EXPECT_EQ(fs::current_path(), cwd_);
}

TEST_F(FileDialogTest, ABadRecordFailsWithoutShowingTheDialog) {
    const struct {
        const char* defect;
        void (*patch)(OPENFILENAME&);
        DWORD error;
    } cases[] = {
        {"struct size too small", [](OPENFILENAME& o) { o.lStructSize = 72; }, CDERR_STRUCTSIZE},
        {"no file buffer", [](OPENFILENAME& o) { o.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
        {"file buffer of size 0", [](OPENFILENAME& o) { o.nMaxFile = 0; }, CDERR_INITIALIZATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defect);
        // Each case spoils a fresh copy, so one defect cannot hide another; the copy's pointers
        // still lead to the fixture's buffers.
        OPENFILENAME bad = ofn_;
        c.patch(bad);
        dialogs_.entries = {In("old.ark")};
        EXPECT_EQ(GetSaveFileName(&bad), 0);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
    // Checked after the loop, so it covers every case.
    EXPECT_TRUE(dialogs_.requests.empty());
}

TEST_F(FileDialogTest, APathLongerThanTheFileBufferIsRefusedWithTheSizeItNeeds) {
    const std::string chosen = In("old.ark");
    ofn_.nMaxFile = static_cast<DWORD>(chosen.size());  // one short: the NUL does not fit
    dialogs_.entries = {chosen};
    EXPECT_EQ(GetOpenFileName(&ofn_), 0);
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The needed size, NUL included, comes back in the buffer's first two bytes, low byte first:
    // 300 is stored as 44 and 1, and 44 | 1 << 8 gives 300. The casts keep bytes of 128 and more
    // from being sign-extended.
    const unsigned needed =
        static_cast<unsigned char>(file_[0]) | static_cast<unsigned char>(file_[1]) << 8;
    EXPECT_EQ(needed, chosen.size() + 1);

    ofn_.nMaxFile = static_cast<DWORD>(chosen.size() + 1);  // exactly enough
    dialogs_.entries = {chosen};
    EXPECT_NE(GetOpenFileName(&ofn_), 0);
    EXPECT_EQ(std::string(file_), chosen);
}

TEST_F(FileDialogTest, TheFileTitleIsCutToItsBuffer) {
    // Room for three characters and the NUL, so "old.ark" becomes "old"; unlike a path that is too
    // long, this does not fail the call.
    ofn_.nMaxFileTitle = 4;
    dialogs_.entries = {In("old.ark")};
    ASSERT_NE(GetOpenFileName(&ofn_), 0);
    EXPECT_STREQ(title_, "old");
    ofn_.lpstrFileTitle = nullptr;  // no title buffer: only the path comes back
    dialogs_.entries = {In("old.ark")};
    EXPECT_NE(GetOpenFileName(&ofn_), 0);
}

TEST_F(FileDialogTest, NoChangeDirKeepsTheCurrentDirectory) {
    ofn_.Flags = OFN_NOCHANGEDIR;
    dialogs_.entries = {In("sub/x.ark")};
    ASSERT_NE(GetSaveFileName(&ofn_), 0);
    EXPECT_EQ(fs::current_path(), cwd_);
}

// No entry is queued, so the call ends as a cancel, but the request is recorded all the same.
TEST_F(FileDialogTest, WithoutAnInitialDirectoryTheOfferedPathsDirectoryIsShown) {
    ofn_.lpstrInitialDir = nullptr;
    const std::string offered = In("sub/name.ark");
    std::strcpy(file_, offered.c_str());
    EXPECT_EQ(GetSaveFileName(&ofn_), 0);
    ASSERT_EQ(dialogs_.requests.size(), 1u);
    EXPECT_EQ(dialogs_.requests[0].directory, (dir_ / "sub").string());
    EXPECT_EQ(dialogs_.requests[0].fileName, "name.ark");
}

// The real dialog, on Qt: its one filter shows catalogs in any letter case,
// and nothing else but directories.
TEST_F(FileDialogTest, TheRealDialogShowsCatalogsWhateverTheirCase) {
    ASSERT_NE(QApplication::instance(), nullptr);
    std::ofstream(dir_ / "UPPER.ARK") << "x";
    std::ofstream(dir_ / "other.txt") << "x";
    // Uninstalls the scripted object so that the call below reaches the Qt dialog.
    win16::SetFileDialogs(nullptr);
    QStringList shown;
    QString filter;
    // Queued before the call because `GetOpenFileName` blocks until the dialog closes; the lambda
    // runs from the dialog's own event loop. Its captures by reference hold because the test is
    // still inside that call.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        }
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog shown";
            return;
        }
        filter = dialog->selectedNameFilter();
        auto* view = dialog->findChild<QListView*>("listView");
        // The file system model lists the directory in the background, and
        // may show the working directory first.
        const QString wanted = QString::fromStdString(std::filesystem::canonical(dir_).string());
        // Ready once the view is rooted at the scratch directory and has its three expected rows:
        // "old.ark", "UPPER.ARK" and "sub".
        const auto listed = [&] {
            return view &&
                   view->rootIndex().data(QFileSystemModel::FilePathRole).toString() == wanted &&
                   view->model()->rowCount(view->rootIndex()) >= 3;
        };
        QElapsedTimer waited;
        waited.start();
        // Events must be processed here, or the model's background results would never reach the
        // view. The five-second limit turns a listing that never arrives into a failed comparison
        // instead of a hang.
        while (!listed() && waited.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row) {
            shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        // Closes the dialog as a cancel, which lets the blocked call return 0.
        dialog->reject();
    });
    ofn_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    EXPECT_EQ(GetOpenFileName(&ofn_), 0);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(filter, "Zip Catalogs (*.ARK)");
    // Sorting makes the comparison independent of the order in which the view lists its rows.
    shown.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown, (QStringList{"old.ark", "sub", "UPPER.ARK"}));
}

}  // namespace
