// `DirectoryInfo`, the "File Directory" dialog: the user picks the start
// directory of the next search. Its result is the process's current
// directory when it closes with OK; Cancel restores the current drive and
// directory of the moment it was shown.
//
// Usage: DirectoryInfo dialog(p, owner); bool ok = dialog.Run();
// (Run = the activation step, then the modal display; DirCancelled = !ok.)
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
struct Program;

namespace window {

class DirListBox;
class DriveListBox;

// The label text for `path`: the path itself when at most 25 characters
// (a UTF-8 sequence counting as one),
// else its head up to the first "/", "..." and its tail from the last "/":
// /home/user/archives/download becomes /.../download.
std::string DirLabelText(const std::string& path);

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
    void RestoreListedDirectory();
    // Runs `step` under the dialog's error question: true when it ran,
    // false when the user gave up (the dialog stays open either way).
    bool UnderFileErrors(const std::function<void()>& step);

    Program& p_;
    std::string originalDir_;
    bool dirCancelled_ = true;
};

}  // namespace window
