/*
 * Drives move between two sorted lists here, and OK turns the chosen ones into root paths in the
 * program's settings. Activate must run before the dialog is shown, as it loads the offered drives
 * from the hidden Drive1 and forgets earlier choices; Run does this itself. Add and Remove keep
 * driveChosen_ in step with lstSel, and buttons, double-clicks and keys all lead to these two.
 * Nothing reaches the settings until OK, so leaving by reject has nothing to undo.
 */
#include "arklist/window/drv_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cctype>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/drives.h"
#include "arklist/window/dialog_frame.h"
#include "arklist/window/dir_list_box.h"

namespace window {

namespace {

QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

// Adds `text` where a sorted list box puts it: before the first line that
// is greater without regard to case.
void AddSorted(QListWidget* list, const QString& text) {
    int row = 0;
    // Equal texts are passed over too, so a new one goes after them. Adding "d: /home" to "c: /"
    // and "e: /mnt" stops at row 1, between the two.
    while (row < list->count() && list->item(row)->text().compare(text, Qt::CaseInsensitive) <= 0) {
        ++row;
    }
    list->insertItem(row, text);
}

std::string HighlightedText(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    // A list can have a current item that is not selected; that counts as no choice, and the empty
    // text makes Add and Remove do nothing.
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

// The root of the drive an entry names: its mount point ending in "/".
std::string RootOf(const std::string& entry) {
    // The entry must not be empty, since its first character is read unchecked. Entries of lstSel
    // meet this, because Add admits only texts that begin with a letter.
    const std::optional<platform::Drive> drive = platform::DriveByLetter(
        static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0]))));
    if (drive) return drive->root;
    // A drive that went away since the list was filled: its entry still
    // names the mount point after the letter, colon and blank.
    return WithTrailingSlash(entry.size() > 3 ? entry.substr(3) : std::string("/"));
}

}  // namespace

// The result doubles as an index into driveChosen_: "d: /home" gives 4, and 0 means that there is
// no drive to act on.
int DriveNumber(const std::string& text) {
    if (text.empty()) return 0;
    const int c = std::toupper(static_cast<unsigned char>(text[0]));
    if (c < 'A' || c > 'Z') return 0;
    return c - 'A' + 1;
}

DriveSel::DriveSel(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("DriveSel");
    setWindowTitle("Drive Selection");
    const double dpi = PrepareDialog(this, 6270, 2925);

    Label1 = MakeLabel(this, "Label1", "Drive &List");
    lstList = MakeList(this, "lstList");
    Label2 = MakeLabel(this, "Label2", "Drive &Selection");
    lstSel = MakeList(this, "lstSel");
    cmdAddTo = MakeButton(this, "cmdAddTo", "&Add To List -->");
    cmdDeleteFrom = MakeButton(this, "cmdDeleteFrom", "<-- &Delete From List");
    cmdOK = MakeButton(this, "cmdOK", "&OK");
    cmdCancel = MakeButton(this, "cmdCancel", "&Cancel");
    Drive1 = new DriveListBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->hide();

    PlaceTwips(Label1, dpi, 120, 120, 825, 195);
    PlaceTwips(lstList, dpi, 120, 360, 2895, 1200);
    PlaceTwips(Label2, dpi, 3240, 120, 1320, 195);
    PlaceTwips(lstSel, dpi, 3240, 360, 2895, 1200);
    PlaceTwips(cmdAddTo, dpi, 840, 1680, 2175, 375);
    PlaceTwips(cmdDeleteFrom, dpi, 3240, 1680, 2175, 375);
    PlaceTwips(cmdOK, dpi, 1800, 2280, 1215, 495);
    PlaceTwips(cmdCancel, dpi, 3240, 2280, 1215, 495);
    PlaceTwips(Drive1, dpi, 120, 2160, 1095, 315);
    Label1->adjustSize();
    Label2->adjustSize();
    Label1->setBuddy(lstList);
    Label2->setBuddy(lstSel);

    SetTabChain({lstList, lstSel, cmdAddTo, cmdDeleteFrom, cmdOK, cmdCancel});
    lstList->installEventFilter(this);
    lstSel->installEventFilter(this);

    connect(lstList, &QListWidget::itemDoubleClicked, this, &DriveSel::Add);
    connect(lstSel, &QListWidget::itemDoubleClicked, this, &DriveSel::Remove);
    connect(cmdAddTo, &QPushButton::clicked, this, &DriveSel::Add);
    connect(cmdDeleteFrom, &QPushButton::clicked, this, &DriveSel::Remove);
    connect(cmdOK, &QPushButton::clicked, this, &DriveSel::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &DriveSel::reject);

    CentreOnScreen(this);
}

bool DriveSel::Run() {
    Activate();
    // The result of exec is not needed, because OK and reject both record the outcome in
    // drivesCancelled_.
    exec();
    return !drivesCancelled_;
}

void DriveSel::Activate() {
    drivesCancelled_ = true;
    lstList->clear();
    lstSel->clear();
    // The flags are cleared together with lstSel; one left set would make Add refuse a drive that
    // is no longer in the list.
    driveChosen_.fill(false);
    Drive1->Refresh();
    for (int i = 0; i < Drive1->count(); ++i) AddSorted(lstList, Drive1->itemText(i));
}

void DriveSel::Add() {
    const std::string text = HighlightedText(lstList);
    const int n = DriveNumber(text);
    // The drive stays in lstList after being added, so this flag is what keeps it from entering
    // lstSel twice.
    if (n == 0 || driveChosen_[n]) return;
    driveChosen_[n] = true;
    AddSorted(lstSel, QString::fromStdString(text));
}

void DriveSel::Remove() {
    const std::string text = HighlightedText(lstSel);
    const int n = DriveNumber(text);
    if (n == 0) return;
    driveChosen_[n] = false;
    // takeItem hands ownership of the item to the caller, so it has to be deleted here.
    delete lstSel->takeItem(lstSel->currentRow());
}

// An empty selection is treated as a cancel, so Run returns false and the settings keep their
// earlier drives.
void DriveSel::OK() {
    if (lstSel->count() == 0) {
        reject();
        return;
    }
    // The cast cannot overflow, as driveChosen_ allows one entry per letter and so at most 26.
    p_.settings.DriveCount = static_cast<int16_t>(lstSel->count());
    // The list grows but never shrinks: three drives need at least 14 elements, index 0 included.
    // Elements past DriveCount keep their old contents, so readers must stop at DriveCount.
    p_.settings.DriveList.resize(
        std::max<size_t>(p_.settings.DriveList.size(), p_.settings.DriveCount + 10 + 1));
    selectedDrivesText_.clear();
    for (int i = 1; i <= p_.settings.DriveCount; ++i) {
        // DriveList counts from 1 and the list rows from 0. Choosing "c: /" and "d: /home" with
        // those roots stores "/" and "/home/" and gives the text "/;/home/".
        p_.settings.DriveList[i] = RootOf(lstSel->item(i - 1)->text().toStdString());
        if (i > 1) selectedDrivesText_ += ';';
        selectedDrivesText_ += p_.settings.DriveList[i];
    }
    drivesCancelled_ = false;
    accept();
}

void DriveSel::reject() {
    drivesCancelled_ = true;
    QDialog::reject();
}

// Returning true keeps the key from travelling on to the dialog, where Enter could press a default
// button instead of moving the highlighted drive. Insert acts only in lstList and Delete only in
// lstSel; other keys take the normal route.
bool DriveSel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == lstList || watched == lstSel)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == lstList && (enter || key == Qt::Key_Insert)) {
            Add();
            return true;
        }
        if (watched == lstSel && (enter || key == Qt::Key_Delete)) {
            Remove();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace window
