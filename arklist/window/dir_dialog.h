// `DirectoryInfo`, the "File Directory" dialog: the user picks the start
// directory of the next search. Its result is the process's current
// directory when it closes with OK; Cancel restores the current drive and
// directory of the moment it was shown. Below the classic controls, a path
// field shows the listed directory and opens a path typed into it.
//
// Usage: DirectoryInfo dialog(p, owner); bool ok = dialog.Run();
// (Run = the activation step, then the modal display; DirCancelled = !ok.)
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
struct Program;

namespace window {

class DirListBox;
class DriveListBox;

// The label text for `path`: the path itself when at most 25 characters
// (a UTF-8 sequence counting as one),
// else its head up to the first "/", "..." and its tail from the last "/":
// /home/user/archives/download becomes /.../download.
std::string DirLabelText(const std::string& path);

// The directory a path typed into the dialog names: "~" is the home
// directory, a relative path is taken from `base` (the listed directory),
// "." and ".." are resolved by name, and a trailing "/" is dropped.
std::string TypedDirectory(const std::string& typed, const std::string& base);

class DirectoryInfo : public QDialog {
    Q_OBJECT
  public:
    // The load step: builds the controls and centres the window on the
    // screen. `p` supplies the error question (FileErrorAction) and must
    // outlive the dialog.
    DirectoryInfo(Program& p, QWidget* parent = nullptr);

    // The activation step, then the modal display. True when left with OK.
    bool Run();
    // The activation step alone (tests show the dialog themselves).
    void Activate();

    bool DirCancelled() const { return dirCancelled_; }
    const std::string& OriginalDir() const { return originalDir_; }

    QLabel* lblDirectories = nullptr;
    QLabel* lblCurrentDir = nullptr;
    DirListBox* dirDirs = nullptr;
    QLabel* lblDrives = nullptr;
    DriveListBox* drvDrives = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The path typed by the user, completed from the directories it names;
    // Enter (or a chosen completion) opens it in the list, and it shows
    // every path the list opens.
    QLabel* lblPath = nullptr;
    QLineEdit* txtPath = nullptr;

    void OK();
    // Also Esc and the window's close button.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DriveChanged(const QString& driveText);
    void OpenLine(int row);
    void OpenPath(const std::string& path);
    void ShowPath(const std::string& path);
    // True when the list now shows the typed directory.
    bool OpenTyped(const QString& text);
    void OfferCompletions(const QString& text);
    void RestoreListedDirectory();
    // Runs `step` under the dialog's error question: true when it ran,
    // false when the user gave up (the dialog stays open either way).
    bool UnderFileErrors(const std::function<void()>& step);

    Program& p_;
    std::string originalDir_;
    // The path the field shows, as bytes: a name that is not UTF-8 does not
    // come back from the field's text.
    std::string fieldPath_;
    QCompleter* completer_ = nullptr;
    QStringListModel* completions_ = nullptr;
    // The typed directory whose subdirectories `completions_` holds.
    QString completedDir_;
    bool dirCancelled_ = true;
};

}  // namespace window
