#include "arklist/window/dir_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/utf8_characters.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/window/dialog_frame.h"
#include "arklist/window/dir_list_box.h"
#include "arklist/window/shown_text.h"

namespace window {

namespace {

constexpr size_t kLabelLimit = 25;

// The typed text up to and including its last "/": the directory whose
// subdirectories complete it.
QString DirectoryPart(const QString& text) { return text.left(text.lastIndexOf('/') + 1); }

}  // namespace

std::string DirLabelText(const std::string& path) {
    if (CharacterCount(path) <= kLabelLimit) return path;
    const size_t first = path.find('/');
    const size_t last = path.rfind('/');
    // A long path without any "/" has no head or tail to keep and is returned whole.
    if (first == std::string::npos) return path;
    // For /home/user/archives/download, 28 characters long, `first` is 0 and `last` is 19, which
    // leaves "/", "..." and "/download". The last name is never cut, so the result can still
    // exceed the limit.
    return path.substr(0, first + 1) + "..." + path.substr(last);
}

std::string TypedDirectory(const std::string& typed, const std::string& base) {
    std::string path = typed;
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home != '\0') path = home + path.substr(1);
    }
    if (path.empty() || path.front() != '/') path = base + "/" + path;
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

DirectoryInfo::DirectoryInfo(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("DirectoryInfo");
    setWindowTitle("File Directory");
    // The classic dialog with one row more below it, for the typed path.
    const double dpi = PrepareDialog(this, 4050, 3765);

    lblDirectories = MakeLabel(this, "lblDirectories", "&Directories:");
    lblCurrentDir = MakeLabel(this, "lblCurrentDir", "");
    dirDirs = new DirListBox(this);
    dirDirs->setObjectName("dirDirs");
    lblDrives = MakeLabel(this, "lblDrives", "Dri&ves:");
    drvDrives = new DriveListBox(this);
    drvDrives->setObjectName("drvDrives");
    cmdOK = MakeButton(this, "cmdOK", "&OK");
    cmdCancel = MakeButton(this, "cmdCancel", "&Cancel");
    lblPath = MakeLabel(this, "lblPath", "&Path:");
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");

    PlaceTwips(lblDirectories, dpi, 240, 120, 972, 192);
    PlaceTwips(lblCurrentDir, dpi, 240, 360, 1044, 192);
    PlaceTwips(dirDirs, dpi, 240, 720, 2412, 1536);
    PlaceTwips(lblDrives, dpi, 240, 2400, 600, 192);
    PlaceTwips(drvDrives, dpi, 240, 2640, 3252, 288);
    PlaceTwips(cmdOK, dpi, 2880, 720, 972, 372);
    PlaceTwips(cmdCancel, dpi, 2880, 1320, 972, 372);
    PlaceTwips(lblPath, dpi, 240, 3060, 600, 192);
    PlaceTwips(txtPath, dpi, 240, 3300, 3612, 288);
    lblDirectories->adjustSize();
    lblDrives->adjustSize();
    lblPath->adjustSize();
    lblDirectories->setBuddy(dirDirs);
    lblDrives->setBuddy(drvDrives);
    lblPath->setBuddy(txtPath);

    SetTabChain({dirDirs, drvDrives, txtPath, cmdOK, cmdCancel});
    dirDirs->installEventFilter(this);

    // The model is filled before the completer looks at the new text, so
    // this connection comes first.
    connect(txtPath, &QLineEdit::textEdited, this, &DirectoryInfo::OfferCompletions);
    completions_ = new QStringListModel(this);
    completer_ = new QCompleter(completions_, this);
    completer_->setCaseSensitivity(Qt::CaseSensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    txtPath->setCompleter(completer_);
    connect(txtPath, &QLineEdit::returnPressed, this, [this] { OpenTyped(txtPath->text()); });
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            &DirectoryInfo::OpenTyped);
    // Enter while the completions show but none is chosen would only close
    // them: it opens what was typed, as it does without them.
    completer_->popup()->installEventFilter(this);

    connect(dirDirs, &DirListBox::LineOpened, this, &DirectoryInfo::OpenLine);
    connect(drvDrives, &DriveListBox::DriveChanged, this, &DirectoryInfo::DriveChanged);
    connect(cmdOK, &QPushButton::clicked, this, &DirectoryInfo::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &DirectoryInfo::reject);

    CentreOnScreen(this);
}

bool DirectoryInfo::Run() {
    Activate();
    exec();
    return !dirCancelled_;
}

void DirectoryInfo::Activate() {
    dirCancelled_ = true;
    originalDir_ = platform::CurrentDirectory();
    drvDrives->Refresh();
    // A current directory that cannot be listed is reported like any other
    // listing failure; the dialog then starts with an empty list.
    UnderFileErrors([this] { dirDirs->SetPath(originalDir_); });
    drvDrives->SetDrive(originalDir_);
    lblCurrentDir->setText(Shown(originalDir_));
    lblCurrentDir->adjustSize();
    fieldPath_ = dirDirs->Path();
    txtPath->setText(QString::fromStdString(fieldPath_));
    completedDir_.clear();
}

// A retry runs the whole step again from its start, so a step must bear being repeated after it
// failed halfway.
bool DirectoryInfo::UnderFileErrors(const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const platform::RuntimeError& e) {
            const int16_t action = FileErrorAction(p_, e.number());
            if (action == ACTION_RETRY) continue;
            // Here even "end" only gives up the change: the dialog stays open.
            if (action == ACTION_GIVE_UP || action == ACTION_END) return false;
            // An answer other than retry, give up or end lands here and is treated as an error
            // without a handler; FreeMBA runs before the report.
            FreeMBA(p_);
            platform::ReportUnhandledError(*p_.services.boxes, *p_.services.ending, e);
        }
    }
}

void DirectoryInfo::OpenPath(const std::string& path) {
    // The directory is entered before it is listed, so that a failure of
    // either leaves the list and the current directory on the old path.
    const bool opened = UnderFileErrors([&] {
        platform::ChangeDirectory(path);
        dirDirs->SetPath(path);
    });
    // Matters when ChangeDirectory succeeded and SetPath then threw: the process has moved, but
    // the list has not.
    if (!opened) RestoreListedDirectory();
    // Takes the path from the list, not from the argument, so the label is also right after a step
    // was given up.
    ShowPath(dirDirs->Path());
}

void DirectoryInfo::ShowPath(const std::string& path) {
    lblCurrentDir->setText(Shown(DirLabelText(path)));
    lblCurrentDir->adjustSize();
    fieldPath_ = path;
    txtPath->setText(QString::fromStdString(path));
}

bool DirectoryInfo::OpenTyped(const QString& text) {
    const std::string typed = text == QString::fromStdString(fieldPath_)
                                  ? fieldPath_
                                  : TypedDirectory(text.toStdString(), dirDirs->Path());
    OpenPath(typed);
    // A path that could not be opened stays in the field to be put right.
    if (dirDirs->Path() == typed) return true;
    txtPath->setText(text);
    txtPath->selectAll();
    return false;
}

void DirectoryInfo::OfferCompletions(const QString& text) {
    const QString directory = DirectoryPart(text);
    if (directory == completedDir_) return;
    completedDir_ = directory;
    QStringList entries;
    if (!directory.isEmpty()) {
        // Quietly: a directory being typed is no error until it is opened.
        try {
            const std::string listed = TypedDirectory(directory.toStdString(), dirDirs->Path());
            for (const std::string& name : Subdirectories(listed)) {
                const QString shown = QString::fromStdString(name);
                // A name that is not UTF-8 cannot be typed, nor completed.
                if (shown.toStdString() == name) entries << directory + shown;
            }
        } catch (const platform::RuntimeError&) {
        }
    }
    completions_->setStringList(entries);
}

void DirectoryInfo::RestoreListedDirectory() {
    try {
        // The list has no path yet if the first listing in Activate failed; then there is nothing
        // to go back to. A failure here is dropped, as the user has already answered for the step.
        if (!dirDirs->Path().empty()) platform::ChangeDirectory(dirDirs->Path());
    } catch (const platform::RuntimeError&) {
    }
}

void DirectoryInfo::OpenLine(int row) {
    // Held as a copy, because SetPath clears the list and with it the item that stores the path.
    const std::string path = dirDirs->PathOfLine(row);
    if (!path.empty()) OpenPath(path);
}

void DirectoryInfo::DriveChanged(const QString& driveText) {
    const std::string text = driveText.toStdString();
    const bool changed = UnderFileErrors([&] {
        platform::ChangeDrive(text);
        // The list follows to wherever ChangeDrive left the current directory.
        dirDirs->SetPath(platform::CurrentDirectory());
    });
    // Given up: the drive box shows the new drive, the list keeps its path.
    if (!changed) RestoreListedDirectory();
    ShowPath(dirDirs->Path());
}

void DirectoryInfo::OK() {
    // A path typed but not yet opened is the one the user chose.
    if (txtPath->text() != QString::fromStdString(fieldPath_) && !OpenTyped(txtPath->text()))
        return;
    dirCancelled_ = false;
    accept();
}

void DirectoryInfo::reject() {
    dirCancelled_ = true;
    try {
        // Drive first, then directory; both take the path noted by Activate.
        platform::ChangeDrive(originalDir_);
        platform::ChangeDirectory(originalDir_);
    } catch (const platform::RuntimeError&) {
        // The directory of the moment the dialog opened has gone; the
        // current directory stays where the user left it.
    }
    // Reached even when the way back failed, so the dialog can still be closed.
    QDialog::reject();
}

bool DirectoryInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dirDirs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenLine(dirDirs->currentRow());
            return true;
        }
    }
    if (watched == completer_->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !completer_->popup()->currentIndex().isValid()) {
            completer_->popup()->hide();
            OpenTyped(txtPath->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace window
