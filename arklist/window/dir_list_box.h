// The two file-system controls of the selection dialogs.
//
// DirListBox: the directories of one path in tree form. The path's own
// components come first, from the root down, each one step further in and
// with an open folder; the subdirectories of the path follow, one step
// further in again, with closed folders, sorted by name without regard to
// case. Hidden directories are not listed. Selecting a line only highlights
// it; opening one (double-click, or SetPath) lists that directory.
//
// DriveListBox: a drop-down list of the drives (platform/drives.h), one
// entry per drive in the form "c: /", "d: /home".
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <string>
#include <vector>

namespace window {

// The subdirectories of `path`, sorted by name without regard to case, hidden
// ones left out. A listing failure propagates (a RuntimeError); an entry that
// vanished or cannot be asked about is left out.
std::vector<std::string> Subdirectories(const std::string& path);

class DirListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit DirListBox(QWidget* parent = nullptr);

    // Lists `path` (absolute, without a trailing "/" except the root). On a
    // listing failure the RuntimeError propagates and the list keeps the old
    // path. Emits PathChanged when the path differs from the old one.
    void SetPath(const std::string& path);
    const std::string& Path() const { return path_; }
    // The full path of line `row`; empty when there is no such line.
    std::string PathOfLine(int row) const;
    // The line of the path itself (the last of its components).
    int PathLine() const { return pathLine_; }

  signals:
    void PathChanged(const QString& path);
    // A line was opened by a double-click; the dialog decides what happens.
    void LineOpened(int row);

  private:
    std::string path_;
    int pathLine_ = -1;
};

class DriveListBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // Reads the drive table again and lists it.
    void Refresh();
    // The entry of the current drive ("c: /"); empty when none.
    std::string Drive() const;
    // Shows the entry of the drive that holds `path` (or that a drive text
    // names) without emitting DriveChanged.
    void SetDrive(const std::string& pathOrDriveText);

  signals:
    // The user chose another entry.
    void DriveChanged(const QString& driveText);
};

}  // namespace window
