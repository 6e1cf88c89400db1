// `DriveSel`, the "Drive Selection" dialog: the user picks the drives of the
// next search. Left with OK and at least one drive, it fills
// p.settings.DriveList (1-based) and p.settings.DriveCount with the chosen
// drives' roots in letter order and SelectedDrivesText with them joined by
// ";". Cancel, or OK with nothing chosen, changes none of them.
//
// Usage: DriveSel dialog(p, owner); bool ok = dialog.Run();
#pragma once

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
struct Program;

namespace window {

class DriveListBox;

// The letter number of a drive text: 1 (A) .. 26 (Z) from its first
// character in either case, 0 when empty or not a letter.
int DriveNumber(const std::string& text);

class DriveSel : public QDialog {
    Q_OBJECT
  public:
    // The load step: builds the controls and centres the window on the
    // screen. `p` must outlive the dialog.
    DriveSel(Program& p, QWidget* parent = nullptr);

    // The activation step, then the modal display. True when left with OK
    // and at least one drive chosen.
    bool Run();
    // The activation step alone: both lists emptied, every drive offered again.
    void Activate();

    bool DrivesCancelled() const { return drivesCancelled_; }
    const std::string& SelectedDrivesText() const { return selectedDrivesText_; }

    QLabel* Label1 = nullptr;
    QListWidget* lstList = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lstSel = nullptr;
    QPushButton* cmdAddTo = nullptr;
    QPushButton* cmdDeleteFrom = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    DriveListBox* Drive1 = nullptr;  // never shown: the source of the drive texts

    void Add();
    void Remove();
    void OK();
    // Also Esc and the window's close button.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Program& p_;
    std::array<bool, 27> driveChosen_{};  // index 1..26; 0 unused
    bool drivesCancelled_ = true;
    std::string selectedDrivesText_;
};

}  // namespace window
