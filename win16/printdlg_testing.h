// Test support of the print and font dialogs: a Windows directory of its
// own with the drivers in it, and dialogs whose forms answer from a script.
// Not for the program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "win16/printdlg.h"

namespace printdlg_testing {

namespace fs = std::filesystem;

// The one application object the forms and the printer need, made before
// the first test (unless the test program already has one) and destroyed
// after the last: an application left to the exit handlers would outlive the
// input devices its shown windows registered.
class Application : public ::testing::Environment {
  public:
    void SetUp() override { Ensure(); }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }
    void Ensure() {
        if (QCoreApplication::instance() == nullptr) app_ = new QApplication(argc_, argv_);
    }

  private:
    int argc_ = 1;
    char name_[16] = "arklist_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};
inline Application* const kApplication =
    static_cast<Application*>(::testing::AddGlobalTestEnvironment(new Application));

// The application, made now if the environment has not made it yet.
inline void EnsureApplication() { kApplication->Ensure(); }

// A temporary Windows directory ($WINDIR) holding PDF.DRV and CUPS.DRV and,
// when asked, the test drivers NOEXT.DRV and REFUSE.DRV. The directory and
// $WINDIR go with the object.
class WindowsDir {
  public:
    explicit WindowsDir(bool testDrivers = true) {
        root_ = fs::temp_directory_path() /
                ("arklist-windows-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path bin = ARKLIST_BIN_DIR;
        for (const char* name : {"PDF.DRV", "CUPS.DRV"}) Copy(bin / "windows" / name);
        if (testDrivers) {
            for (const char* name : {"NOEXT.DRV", "REFUSE.DRV"})
                Copy(bin.parent_path() / "tests" / "drivers" / name);
        }
        const char* old = std::getenv("WINDIR");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        ::setenv("WINDIR", root_.c_str(), 1);
    }
    ~WindowsDir() {
        if (hadOld_)
            ::setenv("WINDIR", old_.c_str(), 1);
        else
            ::unsetenv("WINDIR");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    WindowsDir(const WindowsDir&) = delete;
    WindowsDir& operator=(const WindowsDir&) = delete;

    const fs::path& Path() const { return root_; }
    fs::path WinIni() const { return root_ / "WIN.INI"; }
    // The whole system profile; empty when there is none.
    std::string WinIniText() const {
        std::ifstream in(WinIni(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteWinIni(const std::string& text) const {
        std::ofstream(WinIni(), std::ios::binary) << text;
    }

  private:
    void Copy(const fs::path& from) {
        fs::copy_file(from, root_ / from.filename(), fs::copy_options::overwrite_existing);
    }
    static inline int count_ = 0;
    fs::path root_;
    std::string old_;
    bool hadOld_ = false;
};

// The real PrintDlg and ChooseFont around forms that answer from a script;
// installed for its lifetime.
class ScriptedForms : public win16::PrintDialogs {
  public:
    ScriptedForms() { win16::SetPrintDialogs(this); }
    ~ScriptedForms() override { win16::SetPrintDialogs(nullptr); }
    ScriptedForms(const ScriptedForms&) = delete;
    ScriptedForms& operator=(const ScriptedForms&) = delete;

    std::vector<win16::PrinterName> Printers() override { return printers; }
    bool RunPrintSetup(HWND, win16::PrintSetupChoice& choice) override {
        ++setupRuns;
        shownSetup = choice;
        if (onSetup) onSetup(choice);
        return confirm;
    }
    bool RunFont(HWND, win16::FontChoice& choice) override {
        ++fontRuns;
        shownFont = choice;
        if (onFont) onFont(choice);
        return confirm;
    }
    // Calls the real PrintDlg, then `afterPrintDlg` (to arm a fault for the
    // caller's next step, say).
    BOOL PrintDlg(PRINTDLG* pd) override {
        const BOOL r = win16::PrintDialogs::PrintDlg(pd);
        if (afterPrintDlg) afterPrintDlg(*pd);
        return r;
    }

    // The PDF printer, a CUPS queue, and two printers of the test drivers.
    std::vector<win16::PrinterName> printers = {
        {win16::PDF_DEVICE, win16::PDF_DRIVER, win16::PDF_FILE_PORT},
        {"office", win16::CUPS_DRIVER, win16::CUPS_PORT},
        {"Broken Printer", "NOEXT", "LPT1:"},
        {"Refusing Printer", "REFUSE", "LPT2:"},
    };
    bool confirm = true;
    std::function<void(win16::PrintSetupChoice&)> onSetup;
    std::function<void(win16::FontChoice&)> onFont;
    std::function<void(PRINTDLG&)> afterPrintDlg;
    int setupRuns = 0;
    int fontRuns = 0;
    win16::PrintSetupChoice shownSetup;
    win16::FontChoice shownFont;
};

// Picks the printer named `device` in the setup form.
inline std::function<void(win16::PrintSetupChoice&)> Choose(const std::string& device,
                                                            const std::string& pdfPath = {}) {
    return [device, pdfPath](win16::PrintSetupChoice& c) {
        for (size_t i = 0; i < c.printers.size(); ++i)
            if (c.printers[i].device == device) c.chosen = i;
        c.pdfPath = pdfPath;
    };
}

}  // namespace printdlg_testing
