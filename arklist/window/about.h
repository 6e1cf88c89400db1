// `About`, the About box: program name and version, the rights notice, the
// system information and the settings file in use, all drawn on the window
// at every repaint (the system values are read again each time).
//
// Usage: About box(p, owner); box.exec();
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
struct Program;

namespace window {

// The system values the box shows. The real one asks the platform
// (system_information.h: the mode flags, the free memory as a 64-bit
// count); tests script them.
class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    // Mode flags: 0x20 enhanced mode, 0x400 a floating-point unit.
    virtual uint32_t WinFlags();
    // Free memory in bytes.
    virtual uint64_t FreeMemory();
};

// The rights notice line under the program name.
extern const char* const ABOUT_NOTICE;
// The label of the last lines, which name the settings file
// (p.values.IniFile).
extern const char* const ABOUT_SETTINGS_LABEL;

// One text the repaint draws: where (twips from the inner top-left), in
// which font size and weight.
struct AboutText {
    std::string text;
    int x;
    int y;
    int pointSize;
    bool bold;
};

class About : public QDialog {
    Q_OBJECT
  public:
    // The load step: centred on the screen, caption p.values.AppTitle, the
    // icon from p.values.DataDir + p.values.AppName + ".ico" or the built-in
    // one. `info` nullptr: the real system values. Both must outlive the box.
    About(Program& p, SystemInfo* info = nullptr, QWidget* parent = nullptr);

    // What a repaint draws, in drawing order: the texts, and the y of the
    // separator line (twips), which runs from x 250 to inner width - 250.
    // Last come the settings lines: ABOUT_SETTINGS_LABEL in the labels'
    // column, and p.values.IniFile whole in the values' column (the home
    // folder shown as "~"), over as many lines as it needs, each broken
    // after a "/" where one comes; their tooltip shows the path as it is.
    // The box is made wider for the path, as far as 9/10 of the screen, and
    // taller by the lines beyond the first, the OK button moved down.
    std::vector<AboutText> Layout(int& lineY) const;

    QLabel* Picture1 = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The x (twips) of the values' column.
    int ValueX() const;
    // The shown settings path, as lines that fit the values' column.
    std::vector<QString> SettingsLines() const;
    void FitSettingsPath();

    Program& p_;
    SystemInfo* info_;
    SystemInfo realInfo_;
};

}  // namespace window
