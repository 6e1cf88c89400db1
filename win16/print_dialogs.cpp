/*
 * Shows the print setup and font forms with Qt and turns their results into the global memory
 * blocks and records that Win16 callers expect. The C functions at the end forward to the
 * PrintDialogs object in force, whose PrintDlg and ChooseFont check the record, build a choice
 * from it, let RunPrintSetup or RunFont edit that choice, and then write the record. A cancelled
 * form or a failed allocation leaves the caller's record as it was. Printer defaults come from the
 * profile, with the system's default queue and then the PDF printer as fallbacks. Printer device
 * contexts are numbers in a shared map that CreatePrinterDC fills and DeleteDC empties.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "win16/commdlg.h"
#include "win16/globalmem.h"
#include "win16/module.h"
#include "win16/printdlg.h"
#include "win16/profile.h"
#include "win16/system.h"
#include "win16/window.h"

namespace win16 {
namespace {

// Shared by MergeDevMode, StoredDeviceDefaults and the copies spin box, so that a count one of
// them accepts is valid in the others.
constexpr int16_t kMaxCopies = 999;
// Set just before a form runs: a FALSE result with this code then means that the user cancelled,
// not that the call failed.
constexpr DWORD kNoError = 0;
// Printer device contexts are numbered apart from the screen's.
constexpr HDC kFirstPrinterDC = 0xC000;

// No separator is added, so the directory has to come with its trailing one.
std::string SystemProfile() { return WindowsDirectory() + "WIN.INI"; }

// Returns an empty string for a missing key as well as for an empty value; callers treat the two
// alike. The fixed buffer limits how much of a long value is read.
std::string ReadProfile(const std::string& section, const std::string& key,
                        const std::string& file) {
    char buffer[1024] = {};
    const auto n = GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer,
                                           file.c_str());
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// An empty name stands for WIN.INI, which lets callers leave the profile out.
std::string ProfileOrSystem(const std::string& profile) {
    return profile.empty() ? SystemProfile() : profile;
}

// A number stored in the profile; `fallback` when missing or not a number.
int ReadNumber(const std::string& section, const std::string& key, const std::string& file,
               int fallback) {
    const std::string text = ReadProfile(section, key, file);
    if (text.empty()) return fallback;
    char* end = nullptr;
    // The whole text must be a number: "12" leaves `end` on the terminator and gives 12, while
    // "12x" leaves it on the "x" and gives the fallback.
    const long value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' ? static_cast<int>(value) : fallback;
}

// "device,driver,port": the port is the rest, as a path may hold commas.
bool ParseDeviceEntry(const std::string& entry, PrinterName& printer) {
    // Splitting stops at the second comma: "PDF Printer,PDF,/tmp/a,b.pdf" gives the device "PDF
    // Printer", the driver "PDF" and the port "/tmp/a,b.pdf".
    const size_t first = entry.find(',');
    if (first == std::string::npos) return false;
    const size_t second = entry.find(',', first + 1);
    if (second == std::string::npos) return false;
    // The parts are stored before the check for empty ones, so `printer` may be half filled when
    // the result is false and must not be used then.
    printer.device = entry.substr(0, first);
    printer.driver = entry.substr(first + 1, second - first - 1);
    printer.port = entry.substr(second + 1);
    return !printer.device.empty() && !printer.driver.empty() && !printer.port.empty();
}

// Without a path the port is PDF_FILE_PORT, which PrintDlg shows in the form as an empty path.
PrinterName PdfPrinter(const std::string& path = {}) {
    return {PDF_DEVICE, PDF_DRIVER, path.empty() ? std::string(PDF_FILE_PORT) : path};
}

bool IsPdf(const PrinterName& p) { return p.driver == PDF_DRIVER; }

// The same printer, whatever file the PDF printer writes to.
bool SamePrinter(const PrinterName& a, const PrinterName& b) {
    // The listed PDF printer has PDF_FILE_PORT as its port while a remembered one may have
    // "/tmp/a.pdf"; comparing those ports would add the PDF printer to the list twice.
    return a.device == b.device && a.driver == b.driver && (IsPdf(a) || a.port == b.port);
}

// Built on first use and kept for the life of the program. Whether a number is a key here is what
// makes it a valid printer device context.
std::map<HDC, PrinterName>& DeviceContexts() {
    static std::map<HDC, PrinterName> contexts;
    return contexts;
}

PrintDialogs& RealDialogs() {
    static PrintDialogs real;
    return real;
}
// Not owned. Null selects the built-in dialogs; an object installed here must outlive its last use
// through Dialogs().
PrintDialogs* g_dialogs = nullptr;
PrintDialogs& Dialogs() { return g_dialogs != nullptr ? *g_dialogs : RealDialogs(); }

void SetExtendedError(DWORD code) { SetCommDlgExtendedError(code); }

// The names a DEVNAMES block holds; false when it cannot be read.
bool ReadDevNames(HGLOBAL h, PrinterName& printer) {
    const DWORD size = GlobalSize(h);
    auto* block = static_cast<const char*>(GlobalLock(h));
    // A block that locked but is too short still has to be unlocked, or its lock count would stay
    // raised. `printer` has not been touched at this point, and PrintDlg relies on that to keep
    // the default printer.
    if (block == nullptr || size < sizeof(DEVNAMES)) {
        if (block != nullptr) GlobalUnlock(h);
        return false;
    }
    DEVNAMES names;
    // Copied out rather than read in place, so the block's alignment does not matter.
    std::memcpy(&names, block, sizeof names);
    // The offsets come from the caller. BlockString checks them against the block's size, and one
    // that points outside gives an empty name.
    printer.driver = BlockString(block, size, names.wDriverOffset);
    printer.device = BlockString(block, size, names.wDeviceOffset);
    printer.port = BlockString(block, size, names.wOutputOffset);
    GlobalUnlock(h);
    return true;
}

// Takes the settings of a DEVMODE block the caller passed in, when it is
// for `device`.
void ApplyDevMode(HGLOBAL h, const std::string& device, DeviceSettings& s) {
    const DWORD size = GlobalSize(h);
    auto* block = static_cast<const char*>(GlobalLock(h));
    if (block == nullptr) return;
    // A block too short for the fixed part is ignored, and the settings stay as they were.
    if (size >= sizeof(DEVMODE)) {
        DEVMODE dm;
        std::memcpy(&dm, block, sizeof dm);
        // The name field may be full and without a terminator, hence strnlen. FixedDevMode cuts
        // names to CCHDEVICENAME - 1 characters, so `device` is cut the same way; otherwise a long
        // name would never match its own block.
        if (std::string(dm.dmDeviceName, strnlen(dm.dmDeviceName, CCHDEVICENAME)) ==
            device.substr(0, CCHDEVICENAME - 1))
            MergeDevMode(s, dm);
    }
    GlobalUnlock(h);
}

// A movable block holding `bytes`; 0 (with the extended error set) when it
// cannot be had.
HGLOBAL NewBlock(const std::string& bytes) {
    // GHND makes the block movable and zeroed. The handle passes to the caller on success.
    const HGLOBAL h = GlobalAlloc(GHND, static_cast<DWORD>(bytes.size()));
    if (h == 0) {
        SetExtendedError(CDERR_MEMALLOCFAILURE);
        return 0;
    }
    void* p = GlobalLock(h);
    // The block is freed here because a caller that gets 0 has no handle left to free.
    if (p == nullptr) {
        GlobalFree(h);
        SetExtendedError(CDERR_MEMLOCKFAILURE);
        return 0;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Lays out the header, then driver, device and port, each with its terminator. For "CUPS",
// "office" and "CUPS:" after the 8-byte header the offsets are 8, 13 and 20, and the block is 26
// bytes long.
std::string DevNamesBytes(const PrinterName& printer, bool isDefault) {
    DEVNAMES names{};
    names.wDriverOffset = sizeof(DEVNAMES);
    names.wDeviceOffset = static_cast<WORD>(names.wDriverOffset + printer.driver.size() + 1);
    names.wOutputOffset = static_cast<WORD>(names.wDeviceOffset + printer.device.size() + 1);
    names.wDefault = isDefault ? DN_DEFAULTPRN : 0;
    std::string bytes(reinterpret_cast<const char*>(&names), sizeof names);
    // The order must be that of the offsets computed above.
    for (const std::string* s : {&printer.driver, &printer.device, &printer.port}) {
        bytes += *s;
        bytes += '\0';
    }
    return bytes;
}

DEVMODE FixedDevMode(const std::string& device, const DeviceSettings& s) {
    DEVMODE dm{};
    // The structure starts zeroed and the copy stops one short of the field, so the name is always
    // terminated.
    std::strncpy(dm.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODE);
    // Names the members that count; MergeDevMode skips a setting whose bit is missing.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    dm.dmOrientation = s.orientation;
    dm.dmPaperSize = s.paperSize;
    dm.dmScale = 100;
    dm.dmCopies = s.copies;
    return dm;
}

// The whole DEVMODE of the chosen printer, driver-specific bytes included,
// from the printer's driver. A printer whose driver cannot be had still gets
// the fixed part, so that the dialog serves it.
std::string DevModeBytes(const PrinterName& printer, const DeviceSettings& s) {
    // Serves twice: as the result when the driver is of no help, and as the input the driver
    // merges into its own block.
    const DEVMODE fixed = FixedDevMode(printer.device, s);
    std::string bytes(reinterpret_cast<const char*>(&fixed), sizeof fixed);
    // A driver name of 27 characters gives 32 and goes on; one of 28 gives 33 and gets the fixed
    // part without a load.
    if (printer.driver.size() + 5 > 32) return bytes;
    const HINSTANCE driver = LoadLibrary((printer.driver + ".DRV").c_str());
    // Values below 32 are error codes, not modules, so there is nothing to free on this path.
    if (driver < 32) return bytes;
    auto proc = reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(driver, "EXTDEVICEMODE"));
    if (proc != nullptr) {
        // Mode 0 with no buffers asks the driver for the size of its whole DEVMODE.
        const int16_t size = proc(0, driver, nullptr, printer.device.c_str(), printer.port.c_str(),
                                  nullptr, nullptr, 0);
        // Rejects a driver that reports failure or a block smaller than the fixed part, which
        // could not be read as a DEVMODE afterwards.
        if (size >= static_cast<int16_t>(sizeof(DEVMODE))) {
            std::string full(static_cast<size_t>(size), '\0');
            // DM_MODIFY makes the driver take `fixed` as input and DM_COPY makes it write the
            // result to `full`. On any answer but IDOK the fixed part stays the result.
            if (proc(0, driver, reinterpret_cast<DEVMODE*>(full.data()), printer.device.c_str(),
                     printer.port.c_str(), &fixed, nullptr, DM_COPY | DM_MODIFY) == IDOK)
                bytes = std::move(full);
        }
    }
    // `proc` points into the module, so this has to follow the last call through it.
    FreeLibrary(driver);
    return bytes;
}

QWidget* OwnerWidget(HWND owner) {
    // Without a widget for the owner the dialog is placed on the active window; if there is none
    // either, it has no parent.
    QWidget* widget = WidgetOf(owner);
    return widget != nullptr ? widget : QApplication::activeWindow();
}

double ScreenDpiY() { return ScreenLogPixelsY(); }

// Lays out `form` above OK and Cancel and runs the dialog; true on OK.
bool RunForm(QDialog& dialog, QFormLayout* form) {
    // The buttons and layouts end up owned by `dialog`, which the caller keeps on its stack. The
    // caller can therefore still read its widgets after this function returns.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

QString PrinterLabel(const PrinterName& p) {
    // There is one PDF printer to show, so its name is enough. Others carry the driver, as in
    // "office (CUPS)".
    if (IsPdf(p)) return QString::fromStdString(p.device);
    return QString::fromStdString(p.device) + " (" + QString::fromStdString(p.driver) + ")";
}

}  // namespace

PrinterName DefaultPrinter() {
    PrinterName printer;
    // An entry with fewer than three parts, or with an empty one, is passed over like a missing
    // one.
    if (ParseDeviceEntry(ReadProfile("windows", "device", SystemProfile()), printer))
        return printer;
    const QString queue = QPrinterInfo::defaultPrinterName();
    if (!queue.isEmpty()) return {queue.toStdString(), CUPS_DRIVER, CUPS_PORT};
    return PdfPrinter();
}

std::vector<PrinterName> AvailablePrinters() {
    // The PDF printer comes first whatever the system reports, so the list is never empty.
    std::vector<PrinterName> printers{PdfPrinter()};
    for (const QString& queue : QPrinterInfo::availablePrinterNames())
        printers.push_back({queue.toStdString(), CUPS_DRIVER, CUPS_PORT});
    return printers;
}

// A setting is taken when its bit is set and its value is valid; otherwise `s` keeps what it had.
// A copy count of 0 or 1000, or a paper code the table lacks, changes nothing.
void MergeDevMode(DeviceSettings& s, const DEVMODE& dm) {
    if ((dm.dmFields & DM_ORIENTATION) &&
        (dm.dmOrientation == DMORIENT_PORTRAIT || dm.dmOrientation == DMORIENT_LANDSCAPE))
        s.orientation = dm.dmOrientation;
    if ((dm.dmFields & DM_PAPERSIZE) && FindPaperSize(dm.dmPaperSize) != nullptr)
        s.paperSize = dm.dmPaperSize;
    if ((dm.dmFields & DM_COPIES) && dm.dmCopies >= 1 && dm.dmCopies <= kMaxCopies)
        s.copies = dm.dmCopies;
}

std::string FaceNameOf(const std::string& listed) {
    QString name = QString::fromStdString(listed);
    // Anchored at the end: "Nimbus Sans [urw]" becomes "Nimbus Sans", while brackets in the middle
    // of a name stay.
    name.remove(QRegularExpression("\\s*\\[[^\\]]*\\]\\s*$"));
    return name.trimmed().toStdString();
}

std::string BlockString(const char* block, DWORD size, WORD offset) {
    // An offset equal to the size is already past the last byte. This check also keeps `size -
    // offset` below from wrapping around.
    if (offset >= size) return {};
    const char* start = block + offset;
    // A string without a terminator ends at the end of the block: with a size of 26 and an offset
    // of 20, at most 6 bytes are looked at.
    return std::string(start, strnlen(start, size - offset));
}

int16_t LocalePaperSize() {
    // These codes are not looked up here. kPaperSizes has to list both, or the setup form would
    // show its first paper instead.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? 1 : 9;
}

DeviceSettings StoredDeviceDefaults(const std::string& device, const std::string& port,
                                    const std::string& profile) {
    const std::string file = ProfileOrSystem(profile);
    // The port is part of the section name, as in "office,CUPS:". For the PDF printer it is the
    // output path, so settings are kept per output file.
    const std::string section = device + "," + port;
    DeviceSettings s;
    const int orientation = ReadNumber(section, "Orientation", file, DMORIENT_PORTRAIT);
    s.orientation = orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const int paper = ReadNumber(section, "PaperSize", file, 0);
    // A missing or unreadable entry arrives as 0; a code that FindPaperSize does not know gives
    // way to the locale's paper.
    s.paperSize = FindPaperSize(static_cast<int16_t>(paper)) != nullptr
                      ? static_cast<int16_t>(paper)
                      : LocalePaperSize();
    const int copies = ReadNumber(section, "Copies", file, 1);
    // A count out of range becomes 1 rather than the nearest limit: 1000 gives 1, not 999.
    s.copies = copies >= 1 && copies <= kMaxCopies ? static_cast<int16_t>(copies) : 1;
    return s;
}

// Section and key names must stay the same as in StoredDeviceDefaults, which reads these entries
// back. Values are written as given; the checks are made on reading.
void StoreDeviceDefaults(const std::string& device, const std::string& port,
                         const DeviceSettings& s, const std::string& profile) {
    const std::string file = ProfileOrSystem(profile);
    const std::string section = device + "," + port;
    WritePrivateProfileString(section.c_str(), "Orientation", std::to_string(s.orientation).c_str(),
                              file.c_str());
    WritePrivateProfileString(section.c_str(), "PaperSize", std::to_string(s.paperSize).c_str(),
                              file.c_str());
    WritePrivateProfileString(section.c_str(), "Copies", std::to_string(s.copies).c_str(),
                              file.c_str());
}

HDC CreatePrinterDC(const PrinterName& printer) {
    auto& contexts = DeviceContexts();
    // Takes the lowest free number from 0xC000 up, so a number released by DeleteDC is handed out
    // again.
    HDC dc = kFirstPrinterDC;
    while (contexts.count(dc) != 0) ++dc;
    contexts[dc] = printer;
    return dc;
}

// `printer` is left unchanged when `dc` is not in the map.
bool PrinterOfDC(HDC dc, PrinterName& printer) {
    const auto& contexts = DeviceContexts();
    const auto it = contexts.find(dc);
    if (it == contexts.end()) return false;
    printer = it->second;
    return true;
}

// Null brings the built-in dialogs back.
void SetPrintDialogs(PrintDialogs* dialogs) { g_dialogs = dialogs; }

std::vector<PrinterName> PrintDialogs::Printers() { return AvailablePrinters(); }

BOOL PrintDialogs::PrintDlg(PRINTDLG* pd) {
    if (pd == nullptr) {
        SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (pd->lStructSize != sizeof(PRINTDLG)) {
        SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Asking for the defaults requires both handles to be 0. This fails before anything is read,
    // and the blocks stay with the caller.
    if ((pd->Flags & PD_RETURNDEFAULT) && (pd->hDevMode != 0 || pd->hDevNames != 0)) {
        SetExtendedError(PDERR_RETDEFFAILURE);
        return FALSE;
    }
    // Kept apart from `start`, which the caller's block may replace, because the result is
    // compared with the default at the end.
    const PrinterName defaultPrinter = DefaultPrinter();
    PrinterName start = defaultPrinter;
    // The result can be ignored: when the block cannot be read, `start` is still the default
    // printer.
    if (pd->hDevNames != 0) ReadDevNames(pd->hDevNames, start);

    PrintSetupChoice choice;
    choice.printers = Printers();
    auto found = std::find_if(choice.printers.begin(), choice.printers.end(),
                              [&](const PrinterName& p) { return SamePrinter(p, start); });
    // A printer the profile names but no one lists any more stays choosable,
    // so that opening the dialog never changes the printer by itself.
    if (found == choice.printers.end())
        found = choice.printers.insert(choice.printers.begin(), start);
    choice.chosen = static_cast<size_t>(found - choice.printers.begin());
    // PDF_FILE_PORT is no path, so the form shows an empty field for it.
    if (IsPdf(start) && start.port != PDF_FILE_PORT) choice.pdfPath = start.port;
    // The stored settings come first and the caller's DEVMODE is laid over them, so a setting it
    // does not give keeps the stored value.
    choice.settings = StoredDeviceDefaults(start.device, start.port);
    if (pd->hDevMode != 0) ApplyDevMode(pd->hDevMode, start.device, choice.settings);

    SetExtendedError(kNoError);
    if (!(pd->Flags & PD_RETURNDEFAULT) && !RunPrintSetup(pd->hwndOwner, choice)) return FALSE;
    // Guards the index below: a combo box without a selection answers -1, which becomes a huge
    // value as a size_t.
    if (choice.chosen >= choice.printers.size()) {
        SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    PrinterName chosen = choice.printers[choice.chosen];
    // The list entry's port may not be the path in the form, so the port is rebuilt from the path.
    if (IsPdf(chosen)) chosen.port = choice.pdfPath.empty() ? PDF_FILE_PORT : choice.pdfPath;

    // Unlike SamePrinter, this takes the port into account: the PDF printer with another output
    // file is not the default.
    const bool isDefault = chosen == defaultPrinter;
    // Both new blocks are made before the old ones are freed. If either fails, the record still
    // holds its old, valid handles.
    const HGLOBAL devNames = NewBlock(DevNamesBytes(chosen, isDefault));
    if (devNames == 0) return FALSE;
    const HGLOBAL devMode = NewBlock(DevModeBytes(chosen, choice.settings));
    if (devMode == 0) {
        GlobalFree(devNames);
        return FALSE;
    }
    if (pd->hDevNames != 0) GlobalFree(pd->hDevNames);
    if (pd->hDevMode != 0) GlobalFree(pd->hDevMode);
    pd->hDevNames = devNames;
    pd->hDevMode = devMode;
    // Both flags give the same kind of context, which the caller releases with DeleteDC.
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = CreatePrinterDC(chosen);
    return TRUE;
}

BOOL PrintDialogs::ChooseFont(CHOOSEFONT* cf) {
    if (cf == nullptr || cf->lpLogFont == nullptr) {
        SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (cf->lStructSize != sizeof(CHOOSEFONT)) {
        SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    const bool limited = (cf->Flags & CF_LIMITSIZE) != 0;
    // Besides reporting the caller's mistake, this ensures min <= max, which std::clamp needs
    // below. The limits are not looked at without CF_LIMITSIZE.
    if (limited && (cf->nSizeMin < 1 || cf->nSizeMin > cf->nSizeMax)) {
        SetExtendedError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    const double dpi = ScreenDpiY();
    FontChoice choice;
    choice.face = QApplication::font().family().toStdString();
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        const LOGFONT& lf = *cf->lpLogFont;
        const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        if (!face.empty()) choice.face = face;
        // The sign is dropped, so both kinds of height are read alike: -13 at 96 dpi is 13 * 72 /
        // 96 = 9.75, shown as 10 points. A height of 0 keeps the default size.
        if (lf.lfHeight != 0)
            choice.pointSize =
                static_cast<int16_t>(std::lround(std::abs(lf.lfHeight) * 72.0 / dpi));
        // Weights become a plain yes or no here; on return they are written as 700 or 400.
        choice.bold = lf.lfWeight >= 600;
        choice.italic = lf.lfItalic != 0;
    }
    if (limited) {
        choice.minSize = cf->nSizeMin;
        choice.maxSize = cf->nSizeMax;
    }
    choice.pointSize = std::clamp(choice.pointSize, choice.minSize, choice.maxSize);
    choice.onlyExisting = (cf->Flags & CF_FORCEFONTEXIST) != 0;

    SetExtendedError(kNoError);
    if (!RunFont(cf->hwndOwner, choice)) return FALSE;
    // Repeated because RunFont's result is not bound to the limits: 200 with a maximum of 72
    // becomes 72.
    choice.pointSize = std::clamp(choice.pointSize, choice.minSize, choice.maxSize);

    // Starts from zero, so members not set below are reset in the caller's LOGFONT instead of
    // keeping their old values.
    LOGFONT lf{};
    // Negative, as LOGFONT has it for a character height: 12 points at 96 dpi give 12 * 96 / 72 =
    // 16, stored as -16.
    lf.lfHeight = static_cast<int16_t>(-std::lround(choice.pointSize * dpi / 72.0));
    lf.lfWeight = choice.bold ? 700 : 400;
    lf.lfItalic = choice.italic ? 1 : 0;
    std::strncpy(lf.lfFaceName, choice.face.c_str(), LF_FACESIZE - 1);
    *cf->lpLogFont = lf;
    // In tenths of a point: 12 points are stored as 120.
    cf->iPointSize = static_cast<int16_t>(choice.pointSize * 10);
    return TRUE;
}

// Edits `choice` only when the user confirms, so a cancelled form leaves it as it came in.
bool PrintDialogs::RunPrintSetup(HWND owner, PrintSetupChoice& choice) {
    QDialog dialog(OwnerWidget(owner));
    dialog.setWindowTitle("Print Setup");
    auto* printer = new QComboBox(&dialog);
    for (const PrinterName& p : choice.printers) printer->addItem(PrinterLabel(p));
    auto* path = new QLineEdit(QString::fromStdString(choice.pdfPath), &dialog);
    path->setPlaceholderText("Ask for a file name when printing");
    path->setMinimumWidth(path->fontMetrics().averageCharWidth() * 40);
    auto* browse = new QPushButton("&Browse...", &dialog);
    auto* paper = new QComboBox(&dialog);
    // The paper code travels as item data, so the order of the table does not matter when reading
    // the selection back.
    for (const PaperSize& size : kPaperSizes) paper->addItem(size.name, size.code);
    auto* portrait = new QRadioButton("&Portrait", &dialog);
    auto* landscape = new QRadioButton("&Landscape", &dialog);
    auto* copies = new QSpinBox(&dialog);
    copies->setRange(1, kMaxCopies);

    auto showSettings = [&](const DeviceSettings& s) {
        // findData answers -1 for a code not in the list; the first paper is shown then instead of
        // an empty box.
        paper->setCurrentIndex(std::max(0, paper->findData(s.paperSize)));
        (s.orientation == DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
        copies->setValue(s.copies);
    };
    auto showPrinter = [&](int index) {
        const bool pdf = index >= 0 && IsPdf(choice.printers[static_cast<size_t>(index)]);
        path->setEnabled(pdf);
        browse->setEnabled(pdf);
    };
    // The widgets are filled before the signal is connected. The other way round, selecting the
    // printer would replace the settings passed in with the stored ones.
    printer->setCurrentIndex(static_cast<int>(choice.chosen));
    showSettings(choice.settings);
    showPrinter(printer->currentIndex());
    QObject::connect(printer, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
        if (index < 0) return;
        const PrinterName& p = choice.printers[static_cast<size_t>(index)];
        // Changing the printer drops the edits made so far and shows the defaults stored for the
        // new one.
        showSettings(StoredDeviceDefaults(p.device, p.port));
        showPrinter(index);
    });
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString file =
            QFileDialog::getSaveFileName(&dialog, "PDF File", path->text(), "PDF Files (*.pdf)");
        // A cancelled file dialog gives an empty name, and the path already typed is kept.
        if (!file.isEmpty()) path->setText(file);
    });

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path);
    pathRow->addWidget(browse);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    auto* form = new QFormLayout;
    form->addRow("P&rinter:", printer);
    // A row of a layout gets no buddy by itself; without one the label
    // would show its "&".
    auto* pathLabel = new QLabel("PDF &file:", &dialog);
    pathLabel->setBuddy(path);
    form->addRow(pathLabel, pathRow);
    form->addRow("Paper &size:", paper);
    form->addRow("Orientation:", orientation);
    form->addRow("&Copies:", copies);
    if (!RunForm(dialog, form)) return false;
    choice.chosen = static_cast<size_t>(printer->currentIndex());
    // A line break would end the profile line that names the port.
    choice.pdfPath = path->text().trimmed().toStdString();
    choice.pdfPath.erase(std::remove_if(choice.pdfPath.begin(), choice.pdfPath.end(),
                                        [](char c) { return c == '\n' || c == '\r'; }),
                         choice.pdfPath.end());
    choice.settings.paperSize = static_cast<int16_t>(paper->currentData().toInt());
    choice.settings.orientation = landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    choice.settings.copies = static_cast<int16_t>(copies->value());
    return true;
}

bool PrintDialogs::RunFont(HWND owner, FontChoice& choice) {
    QDialog dialog(OwnerWidget(owner));
    dialog.setWindowTitle("Font");
    auto* face = new QFontComboBox(&dialog);
    face->setEditable(!choice.onlyExisting);
    // A font that is not installed may be shown under another name; the edit text below puts the
    // requested name back when free input is allowed.
    face->setCurrentFont(QFont(QString::fromStdString(choice.face)));
    if (!choice.onlyExisting) face->setEditText(QString::fromStdString(choice.face));
    auto* size = new QSpinBox(&dialog);
    size->setRange(choice.minSize, choice.maxSize);
    size->setValue(choice.pointSize);
    auto* bold = new QCheckBox("&Bold", &dialog);
    bold->setChecked(choice.bold);
    auto* italic = new QCheckBox("&Italic", &dialog);
    italic->setChecked(choice.italic);
    auto* sample = new QLabel("AaBbYyZz", &dialog);
    sample->setMinimumHeight(80);
    auto showSample = [&] {
        QFont f(face->currentText());
        f.setPointSize(size->value());
        f.setBold(bold->isChecked());
        f.setItalic(italic->isChecked());
        sample->setFont(f);
    };
    // Needed once by hand, as the signals are connected only afterwards.
    showSample();
    QObject::connect(face, &QFontComboBox::currentTextChanged, &dialog, showSample);
    QObject::connect(size, &QSpinBox::valueChanged, &dialog, showSample);
    QObject::connect(bold, &QCheckBox::toggled, &dialog, showSample);
    QObject::connect(italic, &QCheckBox::toggled, &dialog, showSample);

    auto* form = new QFormLayout;
    form->addRow("&Font:", face);
    form->addRow("&Size:", size);
    auto* style = new QHBoxLayout;
    style->addWidget(bold);
    style->addWidget(italic);
    form->addRow("Style:", style);
    form->addRow("Sample:", sample);
    if (!RunForm(dialog, form)) return false;
    const std::string chosen = FaceNameOf(face->currentText().toStdString());
    // An empty name counts as a cancel: ChooseFont returns FALSE with no extended error.
    if (chosen.empty()) return false;
    choice.face = chosen;
    choice.pointSize = static_cast<int16_t>(size->value());
    choice.bold = bold->isChecked();
    choice.italic = italic->isChecked();
    return true;
}

}  // namespace win16

// The result points into the table and must not be freed; null means the code is not listed.
const PaperSize* FindPaperSize(int16_t code) {
    for (const PaperSize& size : kPaperSizes)
        if (size.code == code) return &size;
    return nullptr;
}

// Dialogs() is asked on every call, so an object installed by SetPrintDialogs takes effect from
// the next call on.
extern "C" BOOL PrintDlg(PRINTDLG* pd) { return win16::Dialogs().PrintDlg(pd); }

extern "C" BOOL ChooseFont(CHOOSEFONT* cf) { return win16::Dialogs().ChooseFont(cf); }

// Knows only numbers from CreatePrinterDC: any other, or one already deleted, gives FALSE.
extern "C" BOOL DeleteDC(HDC dc) { return win16::DeviceContexts().erase(dc) != 0 ? TRUE : FALSE; }
