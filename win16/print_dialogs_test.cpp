/*
 * Tests driver loading, the printer drivers, the choice of default printer, PrintDlg, ChooseFont
 * and the colours of the real forms. The printing tests share a fixture that supplies a Windows
 * directory and, after each test, checks that no global block and no driver was left behind. Most
 * dialog tests put ScriptedForms in place of the real forms: its callbacks edit the choice, and it
 * records what was shown and how often. The colour test instead runs the real forms under a dark
 * palette and cancels them from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>

#include "arklist/platform/gui/palette_testing.h"
#include "win16/commdlg.h"
#include "win16/globalmem.h"
#include "win16/globalmem_testing.h"
#include "win16/module.h"
#include "win16/printdlg.h"
#include "win16/printdlg_testing.h"
#include "win16/profile.h"
#include "win16/system.h"

namespace {

using printdlg_testing::Choose;
using printdlg_testing::ScriptedForms;
using printdlg_testing::WindowsDir;
using win16::PrinterName;

// A missing key reads as an empty string, which a test can use to show that nothing was stored.
std::string Profile(const WindowsDir& dir, const std::string& section, const std::string& key) {
    char buffer[512] = {};
    GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer,
                            dir.WinIni().c_str());
    return buffer;
}

// The names a DEVNAMES block holds, read through its offsets.
struct Names {
    // Copies, so they stay valid after the block is unlocked or freed.
    std::string driver, device, port;
    WORD wDefault;
};
Names ReadNames(HGLOBAL h) {
    auto* block = static_cast<const char*>(GlobalLock(h));
    DEVNAMES dn;
    std::memcpy(&dn, block, sizeof dn);
    // The strings are built before the unlock below, while the pointers into the block still hold.
    // The initialisers must follow the order of the members.
    Names n{block + dn.wDriverOffset, block + dn.wDeviceOffset, block + dn.wOutputOffset,
            dn.wDefault};
    GlobalUnlock(h);
    return n;
}

// Reads the fixed part; bytes the driver added behind it are left out.
DEVMODE ReadMode(HGLOBAL h) {
    DEVMODE dm;
    std::memcpy(&dm, GlobalLock(h), sizeof dm);
    GlobalUnlock(h);
    return dm;
}

// The handles start at 0, so PrintDlg sees no blocks passed in unless a test sets them.
PRINTDLG NewRecord(DWORD flags = PD_PRINTSETUP) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = flags;
    return pd;
}

// The blocks PrintDlg returns belong to the caller, so tests that get some end with this call;
// otherwise TearDown would report them. The handles are cleared, which makes a second call do
// nothing.
void FreeBlocks(PRINTDLG& pd) {
    if (pd.hDevMode != 0) GlobalFree(pd.hDevMode);
    if (pd.hDevNames != 0) GlobalFree(pd.hDevNames);
    if (pd.hDC != 0) DeleteDC(pd.hDC);
    pd.hDevMode = pd.hDevNames = pd.hDC = 0;
}

class Win16Printing : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object has to exist before a test asks Qt for fonts, printers or
        // widgets.
        printdlg_testing::EnsureApplication();
        globalmem_testing::Reset();
        // Taken after the reset, so the comparison in TearDown covers just the blocks of this
        // test.
        liveBefore_ = globalmem_testing::LiveBlocks();
    }
    void TearDown() override {
        // Runs after the test body, when its local Driver objects are gone and have released their
        // modules.
        EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_) << "a block was left allocated";
        EXPECT_EQ(win16_testing::LoadedModules(), 0u) << "a driver was left loaded";
    }
    // Built before SetUp and destroyed after TearDown, so the directory is there for the whole
    // test.
    WindowsDir dir_;
    size_t liveBefore_ = 0;
};

// --- LoadLibrary --------------------------------------------------------

TEST_F(Win16Printing, LoadLibraryFindsADriverByItsExactName) {
    const HINSTANCE pdf = LoadLibrary("PDF.DRV");
    // Results below 32 are error codes; from 32 up they are module handles.
    ASSERT_GE(pdf, 32);
    EXPECT_NE(GetProcAddress(pdf, "EXTDEVICEMODE"), nullptr);
    EXPECT_EQ(GetProcAddress(pdf, "NOSUCHENTRY"), nullptr);
    FreeLibrary(pdf);
}

TEST_F(Win16Printing, LoadLibraryAnswersBelow32ForNamesItDoesNotLoad) {
    const struct {
        const char* name;
        HINSTANCE expected;
    } cases[] = {
        {"MISSING.DRV", LOAD_FILE_NOT_FOUND},
        {"pdf.drv", LOAD_FILE_NOT_FOUND},             // names are matched exactly
        {"../windows/PDF.DRV", LOAD_FILE_NOT_FOUND},  // never outside the Windows directory
        {"", LOAD_FILE_NOT_FOUND},
        {"WIN.INI", LOAD_INVALID_FORMAT},  // there, but no shared object
    };
    // The file has to exist for the last case, or the answer would be "not found" instead of
    // "invalid format".
    dir_.WriteWinIni("[windows]\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadLibrary(c.name), c.expected);
    }
    EXPECT_EQ(LoadLibrary(nullptr), LOAD_FILE_NOT_FOUND);
}

TEST_F(Win16Printing, LoadingTwiceGivesOneModuleFreedWithItsLastLoad) {
    const HINSTANCE first = LoadLibrary("CUPS.DRV");
    const HINSTANCE second = LoadLibrary("CUPS.DRV");
    ASSERT_GE(first, 32);
    EXPECT_EQ(second, first);
    EXPECT_EQ(win16_testing::LoadedModules(), 1u);
    // Two loads need two frees. After the first the entry point is still found; after the second
    // the handle no longer leads to one.
    FreeLibrary(first);
    EXPECT_NE(GetProcAddress(first, "EXTDEVICEMODE"), nullptr);
    FreeLibrary(second);
    EXPECT_EQ(GetProcAddress(first, "EXTDEVICEMODE"), nullptr);
}

// --- the drivers --------------------------------------------------------

struct Driver {
    HINSTANCE module;
    EXTDEVICEMODEPROC proc;
    // `module` is declared first and so is set before the body looks up the entry point. A failed
    // load leaves `proc` for the test to check.
    explicit Driver(const char* file) : module(LoadLibrary(file)) {
        proc = reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(module, "EXTDEVICEMODE"));
    }
    // Frees the module even when an ASSERT leaves the test early, so TearDown does not report a
    // second, misleading failure.
    ~Driver() { FreeLibrary(module); }
};

TEST_F(Win16Printing, DriverStoresTheModifiedSettingsInTheSectionDevicePort) {
    Driver pdf("PDF.DRV");
    ASSERT_NE(pdf.proc, nullptr);
    DEVMODE in{};
    // Without these bits the driver would have no reason to take the three values below.
    in.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmPaperSize = 8;  // A3
    in.dmCopies = 3;
    // DM_MODIFY takes the settings from `in` and DM_UPDATE stores them. No DM_COPY is given, so
    // the output pointer can be null.
    EXPECT_EQ(pdf.proc(0, pdf.module, nullptr, "PDF Printer", "/tmp/out.pdf", &in, nullptr,
                       DM_UPDATE | DM_MODIFY),
              IDOK);
    EXPECT_EQ(Profile(dir_, "PDF Printer,/tmp/out.pdf", "Orientation"), "2");
    EXPECT_EQ(Profile(dir_, "PDF Printer,/tmp/out.pdf", "PaperSize"), "8");
    EXPECT_EQ(Profile(dir_, "PDF Printer,/tmp/out.pdf", "Copies"), "3");
    // Reads the same section through the dialog's own code, which shows that driver and dialog
    // agree on its name and keys.
    const win16::DeviceSettings back = win16::StoredDeviceDefaults("PDF Printer", "/tmp/out.pdf");
    EXPECT_EQ(back.orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(back.paperSize, 8);
    EXPECT_EQ(back.copies, 3);
}

TEST_F(Win16Printing, DriverHandsOutItsWholeDevModeWithDriverBytes) {
    Driver cups("CUPS.DRV");
    // Mode 0 asks for the size, as DevModeBytes does before it makes its buffer.
    const int16_t size = cups.proc(0, cups.module, nullptr, "office", "CUPS:", nullptr, nullptr, 0);
    ASSERT_GT(size, static_cast<int16_t>(sizeof(DEVMODE)));
    // Filled with a value other than zero, so that bytes the driver leaves unwritten cannot pass
    // for zeroes it wrote.
    std::string out(static_cast<size_t>(size), '\xAA');
    DEVMODE in{};
    in.dmFields = DM_COPIES | DM_PAPERSIZE;
    in.dmCopies = 2;
    in.dmPaperSize = 4242;  // no such paper: ignored
    ASSERT_EQ(cups.proc(0, cups.module, reinterpret_cast<DEVMODE*>(out.data()), "office",
                        "CUPS:", &in, nullptr, DM_COPY | DM_MODIFY),
              IDOK);
    DEVMODE dm;
    std::memcpy(&dm, out.data(), sizeof dm);
    EXPECT_STREQ(dm.dmDeviceName, "office");
    EXPECT_EQ(dm.dmSize, sizeof(DEVMODE));
    EXPECT_EQ(dm.dmDriverExtra, size - sizeof(DEVMODE));
    EXPECT_EQ(dm.dmCopies, 2);
    // The paper was ignored and nothing is stored for this printer, so the locale's paper remains.
    EXPECT_EQ(dm.dmPaperSize, win16::LocalePaperSize());
    // The driver's own bytes start right behind the fixed part.
    EXPECT_EQ(out.substr(sizeof(DEVMODE), 4), std::string("CUPS", 4));
    // Copying alone stores nothing.
    EXPECT_EQ(Profile(dir_, "office,CUPS:", "Copies"), "");
}

TEST_F(Win16Printing, DriverRefusesAModifyWithoutInput) {
    Driver pdf("PDF.DRV");
    // IDOK is 1, so any refusal has to be below it.
    EXPECT_LT(pdf.proc(0, pdf.module, nullptr, "PDF Printer", "FILE:", nullptr, nullptr,
                       DM_UPDATE | DM_MODIFY),
              1);
}

// --- the default printer ------------------------------------------------

TEST_F(Win16Printing, DefaultPrinterIsTheProfileEntryWithTheRestAsPort) {
    // The path holds a comma on purpose: the port must be everything after the second comma, not
    // "/tmp/a".
    dir_.WriteWinIni("[windows]\ndevice=PDF Printer,PDF,/tmp/a,b.pdf\n");
    EXPECT_EQ(win16::DefaultPrinter(), (PrinterName{"PDF Printer", "PDF", "/tmp/a,b.pdf"}));
}

TEST_F(Win16Printing, WithoutAnEntryTheDefaultIsACupsQueueOrThePdfPrinter) {
    const PrinterName p = win16::DefaultPrinter();
    // The answer depends on the machine running the test, so both outcomes are accepted, each with
    // its matching port.
    if (p.driver == win16::CUPS_DRIVER) {
        EXPECT_EQ(p.port, win16::CUPS_PORT);
    } else {
        EXPECT_EQ(p, (PrinterName{win16::PDF_DEVICE, win16::PDF_DRIVER, win16::PDF_FILE_PORT}));
    }
}

// --- PrintDlg -----------------------------------------------------------

TEST_F(Win16Printing, PrintDlgReturnsTheChosenPrinterInTwoBlocks) {
    dir_.WriteWinIni("[windows]\ndevice=PDF Printer,PDF,FILE:\n");
    ScriptedForms forms;
    forms.onSetup = [](win16::PrintSetupChoice& c) {
        // Choose gives back a function; it is applied at once, and the settings are changed on top
        // of its choice.
        Choose("office")(c);
        c.settings.orientation = DMORIENT_LANDSCAPE;
        c.settings.copies = 4;
    };
    PRINTDLG pd = NewRecord(PD_PRINTSETUP | PD_RETURNDC);
    ASSERT_EQ(PrintDlg(&pd), TRUE);
    EXPECT_EQ(forms.setupRuns, 1);
    // The PDF printer is the profile's default and the first in the list, hence index 0.
    EXPECT_EQ(forms.shownSetup.chosen, 0u) << "the form opens on the default printer";
    ASSERT_NE(pd.hDevNames, 0);
    ASSERT_NE(pd.hDevMode, 0);
    const Names n = ReadNames(pd.hDevNames);
    EXPECT_EQ(n.driver, "CUPS");
    EXPECT_EQ(n.device, "office");
    EXPECT_EQ(n.port, "CUPS:");
    // The default is the PDF printer, so the chosen queue must not carry the flag.
    EXPECT_EQ(n.wDefault, 0);
    const DEVMODE dm = ReadMode(pd.hDevMode);
    EXPECT_STREQ(dm.dmDeviceName, "office");
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmCopies, 4);
    EXPECT_GT(dm.dmDriverExtra, 0);
    // The block is exactly as long as its own header says, driver bytes included.
    EXPECT_EQ(GlobalSize(pd.hDevMode), sizeof(DEVMODE) + dm.dmDriverExtra);
    PrinterName ofDc;
    ASSERT_NE(pd.hDC, 0);
    ASSERT_TRUE(win16::PrinterOfDC(pd.hDC, ofDc));
    EXPECT_EQ(ofDc.device, "office");
    EXPECT_EQ(DeleteDC(pd.hDC), TRUE);
    // The first call removed the number from the map, so the second finds nothing.
    EXPECT_EQ(DeleteDC(pd.hDC), FALSE);
    // Already deleted, so FreeBlocks must not do it again.
    pd.hDC = 0;
    FreeBlocks(pd);
}

TEST_F(Win16Printing, ThePdfPrinterWritesToTheChosenPathAndIsDefaultOnlyForTheSamePath) {
    dir_.WriteWinIni("[windows]\ndevice=PDF Printer,PDF,/tmp/same.pdf\n");
    // The default flag goes with the full port: the same printer with another path, or with none,
    // is not the default. An empty path comes back as "FILE:".
    const struct {
        const char* path;
        const char* port;
        WORD wDefault;
    } cases[] = {{"/tmp/same.pdf", "/tmp/same.pdf", DN_DEFAULTPRN},
                 {"/tmp/other.pdf", "/tmp/other.pdf", 0},
                 {"", "FILE:", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScriptedForms forms;
        forms.onSetup = Choose(win16::PDF_DEVICE, c.path);
        PRINTDLG pd = NewRecord();
        ASSERT_EQ(PrintDlg(&pd), TRUE);
        // Each round uses a new record, so the form opens on the profile's path and not on the
        // choice of the round before.
        EXPECT_EQ(forms.shownSetup.pdfPath, "/tmp/same.pdf");
        const Names n = ReadNames(pd.hDevNames);
        EXPECT_EQ(n.port, c.port);
        EXPECT_EQ(n.wDefault, c.wDefault);
        EXPECT_EQ(pd.hDC, 0) << "no device context unless asked";
        FreeBlocks(pd);
    }
}

TEST_F(Win16Printing, ACancelledPrintDlgLeavesTheRecordAlone) {
    ScriptedForms forms;
    forms.confirm = false;
    // A device context is asked for, so the check that hDC stays 0 means something.
    PRINTDLG pd = NewRecord(PD_PRINTSETUP | PD_RETURNDC);
    EXPECT_EQ(PrintDlg(&pd), FALSE);
    EXPECT_EQ(pd.hDevMode, 0);
    EXPECT_EQ(pd.hDevNames, 0);
    EXPECT_EQ(pd.hDC, 0);
}

TEST_F(Win16Printing, PrintDlgRefusesARecordOfAnotherSize) {
    ScriptedForms forms;
    PRINTDLG pd = NewRecord();
    // Any value other than the size of the structure would do; the form must not open for it.
    pd.lStructSize = 52;
    EXPECT_EQ(PrintDlg(&pd), FALSE);
    EXPECT_EQ(forms.setupRuns, 0);
}

TEST_F(Win16Printing, ReturnDefaultFillsTheRecordWithoutAForm) {
    // The driver named here is one that gives out no DEVMODE, which leads DevModeBytes to its
    // fallback.
    dir_.WriteWinIni("[windows]\ndevice=Refusing Printer,REFUSE,LPT2:\n");
    ScriptedForms forms;
    PRINTDLG pd = NewRecord(PD_RETURNDEFAULT);
    ASSERT_EQ(PrintDlg(&pd), TRUE);
    EXPECT_EQ(forms.setupRuns, 0);
    const Names n = ReadNames(pd.hDevNames);
    EXPECT_EQ(n.device, "Refusing Printer");
    EXPECT_EQ(n.wDefault, DN_DEFAULTPRN);
    // A driver that hands out nothing still gets the fixed part.
    EXPECT_EQ(GlobalSize(pd.hDevMode), sizeof(DEVMODE));
    FreeBlocks(pd);
}

TEST_F(Win16Printing, ReturnDefaultWithBlocksPassedInFailsWithItsOwnCode) {
    ScriptedForms forms;
    PRINTDLG pd = NewRecord(PD_RETURNDEFAULT);
    // The contents do not matter: a handle other than 0 is enough for the refusal, which comes
    // before the block is read.
    pd.hDevNames = GlobalAlloc(GHND, 16);
    ASSERT_NE(pd.hDevNames, 0);
    const HGLOBAL passed = pd.hDevNames;
    EXPECT_EQ(PrintDlg(&pd), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    EXPECT_EQ(PDERR_RETDEFFAILURE, 0x1003u);
    // The refused call neither frees nor replaces the handle, so FreeBlocks below still has to
    // release it.
    EXPECT_EQ(pd.hDevNames, passed);
    EXPECT_EQ(pd.hDevMode, 0);
    EXPECT_EQ(forms.setupRuns, 0);
    FreeBlocks(pd);
}

TEST_F(Win16Printing, PrintDlgStartsOnTheBlocksPassedInAndReplacesThem) {
    ScriptedForms forms;
    PRINTDLG pd = NewRecord();
    forms.onSetup = Choose("office");
    ASSERT_EQ(PrintDlg(&pd), TRUE);
    // Counted with the first call's two blocks alive. The second call makes two new ones and frees
    // those two, so the count must come out the same.
    const size_t live = globalmem_testing::LiveBlocks();
    // With no callback the form is confirmed as shown, so it is the blocks passed in that decide
    // the printer.
    forms.onSetup = nullptr;
    ASSERT_EQ(PrintDlg(&pd), TRUE);
    EXPECT_EQ(forms.shownSetup.printers[forms.shownSetup.chosen].device, "office");
    EXPECT_EQ(globalmem_testing::LiveBlocks(), live) << "the old blocks are freed";
    FreeBlocks(pd);
}

TEST_F(Win16Printing, APrinterNoOneListsStaysChoosable) {
    dir_.WriteWinIni("[windows]\ndevice=gone,CUPS,CUPS:\n");
    ScriptedForms forms;
    PRINTDLG pd = NewRecord();
    ASSERT_EQ(PrintDlg(&pd), TRUE);
    EXPECT_EQ(forms.shownSetup.printers[forms.shownSetup.chosen].device, "gone");
    // The flag compares with the profile's entry and does not ask whether the printer is listed.
    EXPECT_EQ(ReadNames(pd.hDevNames).wDefault, DN_DEFAULTPRN);
    FreeBlocks(pd);
}

TEST_F(Win16Printing, PrintDlgFailsCleanlyWhenNoBlockCanBeHad) {
    ScriptedForms forms;
    PRINTDLG pd = NewRecord();
    // The first allocation is the DEVNAMES block, so the failure comes when it already exists.
    // PrintDlg has to free it again, which TearDown checks.
    globalmem_testing::FailNth(globalmem_testing::Op::Alloc, 2);
    EXPECT_EQ(PrintDlg(&pd), FALSE);
    EXPECT_EQ(pd.hDevNames, 0);
    EXPECT_EQ(pd.hDevMode, 0);
}

// --- ChooseFont ---------------------------------------------------------

CHOOSEFONT NewFontRecord(LOGFONT* lf, DWORD flags) {
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = lf;
    cf.Flags = flags;
    // Always filled in, but ChooseFont uses them only with CF_LIMITSIZE.
    cf.nSizeMin = 6;
    cf.nSizeMax = 72;
    return cf;
}

TEST_F(Win16Printing, ChooseFontStartsFromTheLogFontAndHonoursTheLimits) {
    ScriptedForms forms;
    forms.onFont = [](win16::FontChoice& c) {
        c.face = "DejaVu Serif";
        c.pointSize = 12;
        c.bold = true;
    };
    LOGFONT lf{};
    // The inverse of ChooseFont's conversion: 10 points at 96 dpi give 13.33, stored as -13, which
    // reads back as 9.75 and rounds to 10.
    lf.lfHeight = static_cast<int16_t>(-std::lround(10 * win16::ScreenLogPixelsY() / 72.0));
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "Arial");
    CHOOSEFONT cf = NewFontRecord(
        &lf, CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST);
    ASSERT_EQ(ChooseFont(&cf), TRUE);
    EXPECT_EQ(forms.shownFont.face, "Arial");
    EXPECT_EQ(forms.shownFont.pointSize, 10);
    EXPECT_EQ(forms.shownFont.minSize, 6);
    EXPECT_EQ(forms.shownFont.maxSize, 72);
    EXPECT_TRUE(forms.shownFont.onlyExisting);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
    // Worked out from the 12 points the callback chose, not from the 10 passed in; at 96 dpi it is
    // -16.
    EXPECT_EQ(lf.lfHeight, -std::lround(12 * win16::ScreenLogPixelsY() / 72.0));
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    // Tenths of a point, so 12 points read 120.
    EXPECT_EQ(cf.iPointSize, 120);
}

TEST_F(Win16Printing, ChooseFontKeepsAChosenSizeInsideTheLimits) {
    ScriptedForms forms;
    // Goes past the maximum of 72 on purpose. ChooseFont limits the value after the form, so the
    // record gets 72 * 10 = 720.
    forms.onFont = [](win16::FontChoice& c) { c.pointSize = 200; };
    LOGFONT lf{};
    CHOOSEFONT cf = NewFontRecord(&lf, CF_LIMITSIZE);
    ASSERT_EQ(ChooseFont(&cf), TRUE);
    EXPECT_EQ(cf.iPointSize, 720);
    EXPECT_FALSE(forms.shownFont.onlyExisting);
}

TEST_F(Win16Printing, ACancelledChooseFontLeavesTheLogFontAlone) {
    ScriptedForms forms;
    forms.confirm = false;
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    // Neither member is zero or empty, so a LOGFONT rewritten after a cancel would show.
    lf.lfHeight = -13;
    CHOOSEFONT cf = NewFontRecord(&lf, CF_INITTOLOGFONTSTRUCT);
    EXPECT_EQ(ChooseFont(&cf), FALSE);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfHeight, -13);
}

TEST_F(Win16Printing, ChooseFontRefusesBadRecordsWithoutAForm) {
    ScriptedForms forms;
    LOGFONT lf{};
    // Each of the three records breaks one rule and keeps the others, so each refusal can be put
    // down to its own check.
    CHOOSEFONT minAboveMax = NewFontRecord(&lf, CF_LIMITSIZE);
    minAboveMax.nSizeMin = 20;
    minAboveMax.nSizeMax = 10;
    CHOOSEFONT wrongSize = NewFontRecord(&lf, 0);
    wrongSize.lStructSize = 46;
    CHOOSEFONT noLogFont = NewFontRecord(nullptr, 0);
    for (CHOOSEFONT* cf : {&minAboveMax, &wrongSize, &noLogFont}) EXPECT_EQ(ChooseFont(cf), FALSE);
    // Counted over all three calls: the records are refused before a form is shown.
    EXPECT_EQ(forms.fontRuns, 0);
}

// --- the forms on a dark desktop ----------------------------------------

// Runs `run` (which shows a form modally), checks the form's colours against
// the dark palette once it shows, keeps its picture as `name`, and cancels it.
void ExpectDarkForm(const std::string& name, const std::function<bool()>& run) {
    using namespace palette_testing;
    // Set up before the form is made and kept until the function ends, so the form lives wholly
    // under the dark palette.
    const DarkDesktop dark;
    bool seen = false;
    // `run` blocks inside the modal form, so the checks cannot follow it. The timer is queued
    // beforehand and fires in the form's own event loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = true;
        ExpectColoursOf(DarkPalette(), form);
        const QImage picture = Picture(form, name);
        EXPECT_EQ(FaceColour(picture), DarkPalette().color(QPalette::Window));
        EXPECT_LT(MeanLightness(picture), 90);
        // Ends the modal loop; without it `run` would not return.
        form->reject();
    });
    EXPECT_FALSE(run());
    // Shows that the checks in the timer ran; a form that never opened could also have given false
    // above.
    EXPECT_TRUE(seen);
}

TEST_F(Win16Printing, TheSetupAndFontFormsTakeTheirColoursFromThePalette) {
    // Used directly, without PrintDlg or ChooseFont, so that the real forms open and no record or
    // block is involved.
    win16::PrintDialogs real;
    win16::PrintSetupChoice setup;
    setup.printers = {{win16::PDF_DEVICE, win16::PDF_DRIVER, win16::PDF_FILE_PORT},
                      {"office", win16::CUPS_DRIVER, win16::CUPS_PORT}};
    ExpectDarkForm("dark-print-setup", [&] { return real.RunPrintSetup(0, setup); });
    win16::FontChoice font;
    font.face = "DejaVu Sans";
    ExpectDarkForm("dark-font", [&] { return real.RunFont(0, font); });
}

TEST(FontFaceName, DropsTheFoundryOfAListedFamily) {
    // Covers a name with a foundry, one without, one with blanks around it, and an empty one,
    // which stays empty and makes RunFont treat the form as cancelled.
    const struct {
        const char* listed;
        const char* face;
    } cases[] = {{"Nimbus Sans [urw]", "Nimbus Sans"},
                 {"DejaVu Sans", "DejaVu Sans"},
                 {" Arial ", "Arial"},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        EXPECT_EQ(win16::FaceNameOf(c.listed), c.face);
    }
}

}  // namespace
