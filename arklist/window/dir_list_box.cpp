/*
 * The directory tree and the drive drop-down show text made for display, while each line or entry
 * carries a separate value that the code works with. DirListBox::SetPath reads the subdirectories,
 * rebuilds the lines and stores a full path and a level with each; IndentDelegate draws from the
 * level, and PathOfLine hands the path back. A double-click only reports its row, and the owner
 * calls SetPath if the directory is to open. DriveListBox fills itself from the platform's drive
 * table, and SetDrive finds the entry by its letter.
 */
#include "arklist/window/dir_list_box.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cctype>

#include "arklist/platform/directory.h"
#include "arklist/platform/drives.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/window/shown_text.h"

namespace window {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Draws each line indented by its level, as a tree without branches.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves: at level 2 with an average character width of 7, the line
        // starts 28 pixels further in.
        indented.rect.adjust(Indent(option) * index.data(kLevelRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += Indent(option) * index.data(kLevelRole).toInt();
        return size;
    }

  private:
    static int Indent(const QStyleOptionViewItem& option) {
        return option.fontMetrics.averageCharWidth() * 2;
    }
};

bool NoCaseLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts are needed because tolower is undefined for negative values, which bytes of
        // 0x80 and above become where char is signed.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Join(const std::string& directory, const std::string& name) {
    // The root already ends in a slash, so "/" and "home" give "/home" and not "//home".
    return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

std::vector<std::string> Subdirectories(const std::string& path) {
    std::vector<std::string> result;
    for (const std::string& name : platform::ListDirectory(path, platform::ATTR_DIRECTORY)) {
        if (name == "." || name == "..") continue;
        // The try covers one entry at a time, so a failing one is skipped and the rest still
        // count; ListDirectory stands outside it, so its failure reaches the caller.
        try {
            if (platform::GetAttr(Join(path, name)) & platform::ATTR_DIRECTORY) {
                result.push_back(name);
            }
        } catch (const platform::RuntimeError&) {
        }
    }
    std::sort(result.begin(), result.end(), NoCaseLess);
    return result;
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit LineOpened(row(item)); });
}

void DirListBox::SetPath(const std::string& path) {
    // Listing comes before any change: if it throws, the old lines, path_ and pathLine_ are all
    // still in place.
    const std::vector<std::string> children = Subdirectories(path);

    // The path's components, from the root down.
    std::vector<std::pair<std::string, std::string>> components;  // name, full path
    components.emplace_back("/", "/");
    std::string sofar;
    size_t start = 1;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // An empty component, as between the slashes of "/a//b", adds no line.
        if (end > start) {
            const std::string name = path.substr(start, end - start);
            sofar += "/" + name;
            components.emplace_back(name, sofar);
        }
        start = end + 1;
    }

    // This has to be worked out before path_ is overwritten below.
    const bool changed = path != path_;
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int level = 0;
    for (const auto& [name, full] : components) {
        auto* item = new QListWidgetItem(open, Shown(name), this);
        // The path is stored as bytes, so PathOfLine does not depend on the displayed text
        // converting back.
        item->setData(kPathRole, QByteArray::fromStdString(full));
        item->setData(kLevelRole, level++);
    }
    pathLine_ = count() - 1;
    const std::string base = components.back().second;
    for (const std::string& name : children) {
        auto* item = new QListWidgetItem(closed, Shown(name), this);
        item->setData(kPathRole, QByteArray::fromStdString(Join(base, name)));
        // The level is not raised here, so the children are siblings: for "/home/user" the
        // components take levels 0 to 2 and every child level 3.
        item->setData(kLevelRole, level);
    }
    setCurrentRow(pathLine_);
    path_ = base;
    // Emitted last, so that a receiver already finds the new lines and Path().
    if (changed) emit PathChanged(QString::fromStdString(path_));
}

std::string DirListBox::PathOfLine(int row) const {
    const QListWidgetItem* line = item(row);
    return line ? line->data(kPathRole).toByteArray().toStdString() : std::string();
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    Refresh();
    // The activated signal comes from the user's choice, not from setCurrentIndex, and also when
    // the same entry is picked again.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit DriveChanged(itemText(index)); });
}

void DriveListBox::Refresh() {
    const QSignalBlocker blocker(this);
    const QString before = currentText();
    platform::ReloadDrives();
    clear();
    for (const platform::Drive& drive : platform::Drives()) {
        addItem(Shown(drive.listText), QChar::fromLatin1(drive.letter));
    }
    const int again = findText(before);
    // If the former entry has gone, the first drive stays current, as a combo box selects the
    // first item added to an empty list.
    if (again >= 0) setCurrentIndex(again);
}

std::string DriveListBox::Drive() const { return currentText().toStdString(); }

void DriveListBox::SetDrive(const std::string& pathOrDriveText) {
    std::optional<platform::Drive> drive;
    // A text such as "d: /home" is looked up by its letter, and one such as "/home/user" by the
    // drive that holds it.
    if (pathOrDriveText.size() >= 2 && pathOrDriveText[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(pathOrDriveText[0]))) {
        drive = platform::DriveByLetter(pathOrDriveText[0]);
    } else {
        drive = platform::DriveOfPath(pathOrDriveText);
    }
    if (!drive) return;
    const QSignalBlocker blocker(this);
    const int index = findData(QChar::fromLatin1(drive->letter));
    if (index >= 0) setCurrentIndex(index);
}

}  // namespace window
