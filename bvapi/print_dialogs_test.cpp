/*
 * Drives the print-setup and font wrappers through scripted dialogs and checks what they leave
 * behind: the result, the caller's buffers, the profile file, the driver's stored settings and the
 * broadcasts heard. A test sets the hooks of forms_ and then calls Run, which prepares a fresh
 * record, calls the wrapper and checks the handles and buffer guards itself. The hooks must stand
 * before Run, since they are asked during the call. SetUp writes the same starting profile for
 * each test, and TearDown looks for blocks and drivers left over. The font tests share the fixture
 * for its listener and its scripted answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstring>
#include <filesystem>

#include "bvapi/bvapi_dialogs.h"
#include "win16/globalmem_testing.h"
#include "win16/module.h"
#include "win16/printdlg.h"
#include "win16/printdlg_testing.h"
#include "win16/profile.h"
#include "win16/window.h"

namespace {

namespace fs = std::filesystem;
using globalmem_testing::Op;
using printdlg_testing::Choose;
using printdlg_testing::ScriptedForms;
using printdlg_testing::WindowsDir;

// A top-level window that counts the settings-changed broadcasts it hears.
class Listener {
  public:
    Listener() {
        hwnd_ = win16::HandleOf(&window_);
        // The procedure captures this object, so a Listener must stay where it was built for as
        // long as the procedure is set.
        win16::SetWindowProc(hwnd_, [this](HWND, UINT message, WPARAM w, intptr_t l) {
            if (message == WM_WININICHANGE) {
                ++broadcasts;
                EXPECT_EQ(w, 0);
                EXPECT_EQ(l, 0) << "no section name is given";
            }
            return LRESULT{0};
        });
    }
    // The body runs before window_ is destroyed, so the handle still belongs to a live widget when
    // the captured pointer is taken out of use.
    ~Listener() { win16::SetWindowProc(hwnd_, {}); }
    int broadcasts = 0;

  private:
    QWidget window_;
    HWND hwnd_ = 0;
};

// PDF Printer is the default at the start, so choosing office makes the wrapper write a new entry,
// and the failure tests can compare the whole file with this text.
constexpr char kStartProfile[] = "[windows]\ndevice=PDF Printer,PDF,FILE:\n";

// The caller's buffers, with a guard after each so that an overlong copy shows.
struct Buffers {
    // A copy may fill the first 68 bytes; the 8 behind them must keep their fill.
    unsigned char devMode[68 + 8];
    // The guard begins at byte 96, so the 16 bytes from 96 to 111 must keep their fill however
    // long the names block is.
    unsigned char devNames[8 + 96 + 8];
    Buffers() {
        std::memset(devMode, 0xEE, sizeof devMode);
        std::memset(devNames, 0xEE, sizeof devNames);
    }
    bool GuardsIntact() const {
        for (size_t i = 68; i < sizeof devMode; ++i)
            if (devMode[i] != 0xEE) return false;
        for (size_t i = 96; i < sizeof devNames; ++i)
            if (devNames[i] != 0xEE) return false;
        return true;
    }
    // Follows an offset as a caller would: the fields at 0, 2 and 4 lead to the driver, the device
    // and the port. The name must end with a NUL inside the copy, so a port cut off at 96 bytes
    // has to be read by length instead.
    std::string NameAt(size_t offsetField) const {
        WORD offset;
        std::memcpy(&offset, devNames + offsetField, 2);
        return reinterpret_cast<const char*>(devNames + offset);
    }
};

class PrintSetupWrapper : public ::testing::Test {
  protected:
    void SetUp() override {
        printdlg_testing::EnsureApplication();
        globalmem_testing::Reset();
        // Counted before the test body runs, so blocks that were already live are not taken for
        // leaks.
        live_ = globalmem_testing::LiveBlocks();
        dir_.WriteWinIni(kStartProfile);
    }
    void TearDown() override {
        globalmem_testing::Reset();
        EXPECT_EQ(globalmem_testing::LiveBlocks(), live_) << "a block was left allocated";
        // The wrapper fails with -2 and -3 after the driver is loaded, so this catches a way out
        // that skips FreeLibrary.
        EXPECT_EQ(win16_testing::LoadedModules(), 0u) << "a driver was left loaded";
    }

    // Runs the wrapper as Printer Setup does; checks that no handle is left.
    int16_t Run(DWORD flags = PD_PRINTSETUP) {
        PRINTDLG pd;
        BVSINITPD(&pd);
        // The flags go in after BVSINITPD, which zeroes the whole record.
        pd.Flags = flags;
        const int16_t r = BVSPRINTDLG(&pd, buffers_.devMode, buffers_.devNames);
        // The wrapper's clean-up runs whatever the result, so these three hold for cancelled and
        // failed calls too.
        EXPECT_EQ(pd.hDevMode, 0);
        EXPECT_EQ(pd.hDevNames, 0);
        EXPECT_EQ(pd.hDC, 0);
        EXPECT_TRUE(buffers_.GuardsIntact());
        return r;
    }
    std::string DefaultEntry() const {
        char buffer[512] = {};
        GetPrivateProfileString("windows", "device", "", buffer, sizeof buffer,
                                dir_.WinIni().c_str());
        return buffer;
    }

    // First: the application must stand before the listener's window.
    bool appReady_ = (printdlg_testing::EnsureApplication(), true);
    WindowsDir dir_;
    ScriptedForms forms_;
    Listener listener_;
    Buffers buffers_;
    size_t live_ = 0;
};

TEST_F(PrintSetupWrapper, APrinterThatIsNotTheDefaultBecomesTheDefault) {
    forms_.onSetup = [](win16::PrintSetupChoice& c) {
        // Choose only makes a callable; calling it at once picks the printer, and the settings
        // changed after it are the ones the driver must store.
        Choose("office")(c);
        c.settings.orientation = DMORIENT_LANDSCAPE;
        c.settings.copies = 2;
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(DefaultEntry(), "office,CUPS,CUPS:");
    EXPECT_EQ(listener_.broadcasts, 1);
    // The driver took the settings as the device's defaults.
    const win16::DeviceSettings stored = win16::StoredDeviceDefaults("office", "CUPS:");
    EXPECT_EQ(stored.orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(stored.copies, 2);
    // The caller's copies.
    EXPECT_EQ(buffers_.NameAt(0), "CUPS");
    EXPECT_EQ(buffers_.NameAt(2), "office");
    EXPECT_EQ(buffers_.NameAt(4), "CUPS:");
    // The default flag is put together low byte first. It is 0 because office was not the default
    // when it was chosen, which is the case in which ApplyPrinter writes the profile and
    // broadcasts.
    EXPECT_EQ(buffers_.devNames[6] | buffers_.devNames[7] << 8, 0);
    DEVMODE dm;
    std::memcpy(&dm, buffers_.devMode, sizeof dm);
    EXPECT_STREQ(dm.dmDeviceName, "office");
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(PrintSetupWrapper, TheDefaultPrinterGetsItsSettingsButNoProfileEntryOrBroadcast) {
    const std::string start = "[windows]\ndevice=office,CUPS,CUPS:\n";
    dir_.WriteWinIni(start);
    forms_.onSetup = [](win16::PrintSetupChoice& c) {
        Choose("office")(c);
        c.settings.paperSize = 5;
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(win16::StoredDeviceDefaults("office", "CUPS:").paperSize, 5);
    // Only the opening part is compared, so text added after these lines does not fail the test.
    EXPECT_EQ(dir_.WinIniText().substr(0, start.size()), start) << "the [windows] lines stay";
    EXPECT_EQ(DefaultEntry(), "office,CUPS,CUPS:");
    EXPECT_EQ(listener_.broadcasts, 0);
}

TEST_F(PrintSetupWrapper, ACancelledDialogChangesNothing) {
    forms_.confirm = false;
    // A result of 0 skips both blocks and goes straight to the clean-up, so neither the driver nor
    // the profile is touched.
    EXPECT_EQ(Run(PD_PRINTSETUP | PD_RETURNDC), 0);
    EXPECT_EQ(dir_.WinIniText(), kStartProfile);
    EXPECT_EQ(listener_.broadcasts, 0);
}

TEST_F(PrintSetupWrapper, DriverFailuresAnswerTheirCodeAndWriteNothing) {
    forms_.printers.push_back({"Lost Printer", "MISSING", "LPT3:"});
    const struct {
        const char* device;
        int16_t expected;
    } cases[] = {
        {"Lost Printer", -1},      // no MISSING.DRV
        {"Broken Printer", -2},    // NOEXT.DRV has no EXTDEVICEMODE
        {"Refusing Printer", -3},  // REFUSE.DRV does not answer IDOK
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        forms_.onSetup = Choose(c.device);
        EXPECT_EQ(Run(), c.expected);
        EXPECT_EQ(dir_.WinIniText(), kStartProfile);
        EXPECT_EQ(listener_.broadcasts, 0);
        // ReadDevNames fills the caller's buffer before ApplyPrinter tries the driver, so a
        // failure there comes too late to hold the names back.
        EXPECT_EQ(buffers_.NameAt(2), c.device) << "the copies already made stay";
    }
}

TEST_F(PrintSetupWrapper, ABlockThatCannotBeLockedAnswersMinus4) {
    const struct {
        const char* name;
        unsigned nthLock;  // of the wrapper: 1 the device names, 2 the device mode
    } cases[] = {{"device names", 1}, {"device mode", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forms_.onSetup = Choose("office");
        // The failure is armed once PrintDlg is done, so that the count starts at the wrapper's
        // own locks. With either lock lost the other block is still locked, and must be unlocked
        // and freed all the same.
        forms_.afterPrintDlg = [&](PRINTDLG&) { globalmem_testing::FailNth(Op::Lock, c.nthLock); };
        EXPECT_EQ(Run(), -4);
        EXPECT_EQ(dir_.WinIniText(), kStartProfile);
        EXPECT_EQ(listener_.broadcasts, 0);
        // A single copy is still stored, as the driver is not called without both blocks.
        EXPECT_EQ(win16::StoredDeviceDefaults("office", "CUPS:").copies, 1);
    }
}

TEST_F(PrintSetupWrapper, TheDeviceContextIsDeleted) {
    HDC dc = 0;
    // The hook sees the record before the wrapper deletes the context and zeroes the field, the
    // one moment at which the handle can be noted.
    forms_.afterPrintDlg = [&](PRINTDLG& pd) { dc = pd.hDC; };
    EXPECT_EQ(Run(PD_PRINTSETUP | PD_RETURNDC), 1);
    // Without a context from the dialog the check below would pass without testing anything.
    ASSERT_NE(dc, 0);
    win16::PrinterName name;
    EXPECT_FALSE(win16::PrinterOfDC(dc, name));
}

TEST_F(PrintSetupWrapper, DeviceNamesOver96BytesAreCopiedUpTo96) {
    const std::string port = "/tmp/" + std::string(85, 'p') + ".pdf";  // 94 characters
    forms_.onSetup = Choose(win16::PDF_DEVICE, port);
    EXPECT_EQ(Run(), 1);
    const std::string full = std::string("PDF Printer,PDF,") + port;
    // ReadDevNames takes the names from the locked block, not from the cut copy. The entry has 16
    // + 94 = 110 characters and fits the 128-byte buffer.
    EXPECT_EQ(DefaultEntry(), full) << "the profile gets the whole port name";
    // 8 + "PDF" + "PDF Printer" + the port, each with its NUL: 122 bytes.
    EXPECT_EQ(buffers_.NameAt(2), "PDF Printer");
    // The port follows the 8-byte header, "PDF" and "PDF Printer" with their NULs, so it starts at
    // 24 and 96 - 24 = 72 of its characters are copied, without a NUL.
    const size_t portOffset = 8 + 4 + 12;
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(buffers_.devNames) + portOffset, 96 - portOffset),
        port.substr(0, 96 - portOffset));
}

TEST_F(PrintSetupWrapper, NamesTooLongForTheirBuffersAnswerMinus1AndWriteNothing) {
    // Copies of REFUSE.DRV under long names: a name that fits is loaded
    // (and refuses, -3); one that does not is never tried (-1).
    const std::string fits(27, 'D');
    // With ".DRV" the 27 letters make 31 characters, which leaves room for the NUL in 32 bytes; 28
    // letters make 32 and are refused before LoadLibrary.
    const std::string tooLong(28, 'D');
    for (const std::string& name : {fits, tooLong})
        fs::copy_file(dir_.Path() / "REFUSE.DRV", dir_.Path() / (name + ".DRV"));
    forms_.printers.push_back({"Fits", fits, "LPT1:"});
    forms_.printers.push_back({"Too Long", tooLong, "LPT1:"});
    // The path has 5 + 110 + 4 = 119 characters, and "PDF Printer,PDF," adds 16: 135 in all.
    const std::string longPort = "/tmp/" + std::string(110, 'p') + ".pdf";
    const struct {
        const char* device;
        std::string pdfPath;
        int16_t expected;
    } cases[] = {
        {"Fits", "", -3},
        {"Too Long", "", -1},
        {win16::PDF_DEVICE, longPort, -1},  // "PDF Printer,PDF,<port>" passes 127 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        forms_.onSetup = Choose(c.device, c.pdfPath);
        EXPECT_EQ(Run(), c.expected);
        EXPECT_EQ(dir_.WinIniText(), kStartProfile);
        EXPECT_EQ(listener_.broadcasts, 0);
    }
}

TEST_F(PrintSetupWrapper, InitPdClearsTheRecordButItsSize) {
    PRINTDLG pd;
    // The fill makes a byte that BVSINITPD leaves alone show up in the comparison.
    std::memset(&pd, 0x5A, sizeof pd);
    EXPECT_EQ(BVSINITPD(&pd), 1);
    PRINTDLG expected{};
    expected.lStructSize = sizeof(PRINTDLG);
    EXPECT_EQ(std::memcmp(&pd, &expected, sizeof pd), 0);
}

// --- the font dialog wrapper --------------------------------------------

TEST_F(PrintSetupWrapper, InitCflfClearsBothRecords) {
    CHOOSEFONT cf;
    LOGFONT lf;
    std::memset(&cf, 0x5A, sizeof cf);
    std::memset(&lf, 0x5A, sizeof lf);
    EXPECT_EQ(BVSINITCFLF(&cf, &lf), 1);
    CHOOSEFONT expected{};
    expected.lStructSize = sizeof(CHOOSEFONT);
    EXPECT_EQ(std::memcmp(&cf, &expected, sizeof cf), 0);
    const LOGFONT zero{};
    EXPECT_EQ(std::memcmp(&lf, &zero, sizeof lf), 0);
}

TEST_F(PrintSetupWrapper, AConfirmedFontBroadcastsOnceACancelledOneNothing) {
    const struct {
        bool confirm;
        int broadcasts;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm ? "confirmed" : "cancelled");
        // The listener lives through both cases, so its count has to start again for each.
        listener_.broadcasts = 0;
        forms_.confirm = c.confirm;
        forms_.onFont = [](win16::FontChoice& f) { f.face = "DejaVu Serif"; };
        CHOOSEFONT cf;
        LOGFONT lf;
        BVSINITCFLF(&cf, &lf);
        const int16_t r = BVSCHOOSEFONT(&cf, &lf);
        EXPECT_EQ(r != 0, c.confirm);
        // The wrapper sets the pointer before it opens the dialog, so it stands after a cancel
        // too.
        EXPECT_EQ(cf.lpLogFont, &lf);
        EXPECT_EQ(listener_.broadcasts, c.broadcasts);
        // After a cancel the face is empty because BVSINITCFLF cleared it and nothing wrote to it
        // since.
        EXPECT_EQ(std::string(lf.lfFaceName), c.confirm ? "DejaVu Serif" : "");
    }
}

}  // namespace
