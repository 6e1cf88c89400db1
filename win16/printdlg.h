// The print-setup and font common dialogs, printer device contexts, and the
// records they exchange.
//
// PRINTDLG and CHOOSEFONT carry native pointers, so their sizes are those of
// this platform: a caller clears the record and sets lStructSize to
// sizeof(the record). LOGFONT, the fixed part of DEVMODE and DEVNAMES keep
// their 16-bit byte layouts exactly, because callers copy them as bytes.
//
// Printers of this platform: the built-in PDF printer (driver "PDF", device
// "PDF Printer", port "FILE:" or the path of the PDF file to write) and
// every CUPS queue (driver "CUPS", device the queue name, port "CUPS:"). The
// default printer is the system profile's [windows] device entry
// ("device,driver,port"); without one, the CUPS default queue, else the PDF
// printer. A driver's stored defaults live in the system profile section
// named "device,port".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win16/win16.h"

constexpr size_t LF_FACESIZE = 32;
constexpr size_t CCHDEVICENAME = 32;

#pragma pack(push, 1)
// 50 bytes: five 16-bit values, eight bytes, the face name.
struct LOGFONT {
    int16_t lfHeight;  // negative: character height in device units
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;  // 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];  // NUL-terminated
};

// The fixed part, 68 bytes; dmDriverExtra driver-specific bytes follow it
// in the same block.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];  // NUL-terminated
    UINT dmSpecVersion;
    UINT dmDriverVersion;
    UINT dmSize;         // size of the fixed part: 68
    UINT dmDriverExtra;  // bytes after the fixed part
    DWORD dmFields;      // DM_ORIENTATION ... : which of the fields below are set
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;  // tenths of a millimetre, when DM_PAPERLENGTH
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
};

// Four 16-bit byte offsets from the start of the block, followed in the same
// block by the NUL-terminated driver, device and port names.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;  // DN_DEFAULTPRN when the names are the default printer's
};
#pragma pack(pop)

static_assert(sizeof(LOGFONT) == 50);
static_assert(offsetof(LOGFONT, lfWeight) == 8);
static_assert(offsetof(LOGFONT, lfItalic) == 10);
static_assert(offsetof(LOGFONT, lfPitchAndFamily) == 17);
static_assert(offsetof(LOGFONT, lfFaceName) == 18);
static_assert(sizeof(DEVMODE) == 68);
static_assert(offsetof(DEVMODE, dmSpecVersion) == 32);
static_assert(offsetof(DEVMODE, dmSize) == 36);
static_assert(offsetof(DEVMODE, dmDriverExtra) == 38);
static_assert(offsetof(DEVMODE, dmFields) == 40);
static_assert(offsetof(DEVMODE, dmOrientation) == 44);
static_assert(offsetof(DEVMODE, dmPaperSize) == 46);
static_assert(offsetof(DEVMODE, dmCopies) == 54);
static_assert(offsetof(DEVMODE, dmTTOption) == 66);
static_assert(sizeof(DEVNAMES) == 8);
static_assert(offsetof(DEVNAMES, wDefault) == 6);

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;   // in: 0 or the settings to start from; out: a DEVMODE block
    HGLOBAL hDevNames;  // in: 0 or the printer to start on; out: a DEVNAMES block
    HDC hDC;            // out, when PD_RETURNDC: the chosen printer's device context
    DWORD Flags;
    UINT nFromPage;
    UINT nToPage;
    UINT nMinPage;
    UINT nMaxPage;
    UINT nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    UINT (*lpfnPrintHook)(HWND, UINT, WPARAM, LPARAM);
    UINT (*lpfnSetupHook)(HWND, UINT, WPARAM, LPARAM);
    const char* lpPrintTemplateName;
    const char* lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;  // the printer's, for CF_PRINTERFONTS
    LOGFONT* lpLogFont;
    int16_t iPointSize;  // out: tenths of a point
    DWORD Flags;
    DWORD rgbColors;
    LPARAM lCustData;
    UINT (*lpfnHook)(HWND, UINT, WPARAM, LPARAM);
    const char* lpTemplateName;
    HINSTANCE hInstance;
    char* lpszStyle;
    UINT nFontType;
    int16_t nSizeMin;  // points, when CF_LIMITSIZE
    int16_t nSizeMax;
};

// PRINTDLG.Flags
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr WORD DN_DEFAULTPRN = 0x0001;

// CHOOSEFONT.Flags
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

// DEVMODE.dmFields
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr int16_t DMORIENT_PORTRAIT = 1;
constexpr int16_t DMORIENT_LANDSCAPE = 2;
constexpr UINT DM_SPECVERSION = 0x030A;

// EXTDEVICEMODE modes; 0 asks for the size of the driver's whole DEVMODE.
constexpr WORD DM_UPDATE = 1;  // store the resulting settings as the defaults
constexpr WORD DM_COPY = 2;    // write the resulting settings to the output
constexpr WORD DM_PROMPT = 4;  // let the user change them (not offered here)
constexpr WORD DM_MODIFY = 8;  // start from the input settings' fields
constexpr int16_t IDOK = 1;
constexpr int16_t IDCANCEL = 2;

// A printer driver's entry "EXTDEVICEMODE". `profile` nullptr: the system
// profile. Answers IDOK, the DEVMODE size for mode 0, or a value below 1
// when it cannot serve the request.
using EXTDEVICEMODEPROC = int16_t (*)(HWND parent, HMODULE driver, DEVMODE* output,
                                      const char* device, const char* port, const DEVMODE* input,
                                      const char* profile, WORD mode);

// Extended error codes of these dialogs (CommDlgExtendedError) beside the
// general ones of commdlg.h.
// PD_RETURNDEFAULT with hDevMode or hDevNames not 0.
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;

// Paper sizes the setup form offers: DEVMODE code, name, size in millimetres.
struct PaperSize {
    int16_t code;
    const char* name;
    double widthMm;
    double heightMm;
};
inline constexpr PaperSize kPaperSizes[] = {
    {1, "Letter", 215.9, 279.4}, {5, "Legal", 215.9, 355.6}, {7, "Executive", 184.15, 266.7},
    {8, "A3", 297.0, 420.0},     {9, "A4", 210.0, 297.0},    {11, "A5", 148.0, 210.0},
    {13, "B5", 176.0, 250.0},
};
// The entry for `code`; nullptr when not offered.
const PaperSize* FindPaperSize(int16_t code);

extern "C" {
// The print-setup form (the print form is shown as the setup form too).
// Non-zero when confirmed: hDevMode and hDevNames then hold new movable
// blocks (replacing and freeing those passed in) and hDC the chosen printer's
// device context when PD_RETURNDC or PD_RETURNIC. 0 on cancel (extended
// error 0) or failure (the extended error says why); the record is then
// unchanged. PD_RETURNDEFAULT fills the record for the default printer
// without showing anything.
BOOL PrintDlg(PRINTDLG* pd);
// The font form. Non-zero when confirmed: *lpLogFont and iPointSize then
// describe the chosen font. Honours CF_INITTOLOGFONTSTRUCT (start from
// *lpLogFont), CF_LIMITSIZE (sizes nSizeMin..nSizeMax), CF_FORCEFONTEXIST
// (only installed faces) and CF_PRINTERFONTS (the faces the printer of hDC
// can print, which here are all installed faces).
BOOL ChooseFont(CHOOSEFONT* cf);
// Releases a device context made by PrintDlg or CreatePrinterDC; FALSE for
// a handle that names none.
BOOL DeleteDC(HDC dc);
}

namespace win16 {

// One printer as the dialogs and the printer object see it.
struct PrinterName {
    std::string device;
    std::string driver;
    std::string port;
    bool operator==(const PrinterName&) const = default;
};

inline const char* const PDF_DRIVER = "PDF";
inline const char* const PDF_DEVICE = "PDF Printer";
inline const char* const PDF_FILE_PORT = "FILE:";
inline const char* const CUPS_DRIVER = "CUPS";
inline const char* const CUPS_PORT = "CUPS:";

// The default printer (see the top of this file).
PrinterName DefaultPrinter();
// The PDF printer and every CUPS queue, in that order.
std::vector<PrinterName> AvailablePrinters();

// Orientation, paper size and copies of one printer.
struct DeviceSettings {
    int16_t orientation = DMORIENT_PORTRAIT;
    int16_t paperSize = 0;  // a kPaperSizes code; 0 only before defaults are applied
    int16_t copies = 1;
};
// The defaults stored for device,port in the system profile (or in
// `profile` when not empty); for what is not stored, or not sound, portrait,
// the locale's paper size and one copy.
DeviceSettings StoredDeviceDefaults(const std::string& device, const std::string& port,
                                    const std::string& profile = {});
// Stores `s` as the defaults of device,port in the system profile (or in
// `profile` when not empty).
void StoreDeviceDefaults(const std::string& device, const std::string& port,
                         const DeviceSettings& s, const std::string& profile = {});
// The paper size of the locale when none is stored: A4, or Letter where that is usual.
int16_t LocalePaperSize();
// Takes from `dm` the settings its dmFields say it sets, where their values
// are sound (a known orientation and paper size, 1 to 999 copies).
void MergeDevMode(DeviceSettings& s, const DEVMODE& dm);
// The NUL-terminated string at `offset` of a block of `size` bytes (a
// DEVNAMES block), never read past the block's end; empty when `offset` is
// outside it.
std::string BlockString(const char* block, DWORD size, WORD offset);

// A device context for `printer`; its names are kept until DeleteDC. Never 0.
HDC CreatePrinterDC(const PrinterName& printer);
// The printer of a live device context; false when `dc` names none.
bool PrinterOfDC(HDC dc, PrinterName& printer);

// The face name of a font as a font list shows it: a family installed by two
// foundries is listed with the foundry ("Nimbus Sans [urw]"), the face name
// is the family alone.
std::string FaceNameOf(const std::string& listed);

// What the setup form shows and what the user chose in it.
struct PrintSetupChoice {
    std::vector<PrinterName> printers;
    size_t chosen = 0;    // index into printers
    std::string pdfPath;  // the PDF printer's file; empty: ask when printing (FILE:)
    DeviceSettings settings;
};
// What the font form starts from and what the user chose in it.
struct FontChoice {
    std::string face;
    int16_t pointSize = 10;
    bool bold = false;
    bool italic = false;
    int16_t minSize = 1;
    int16_t maxSize = 999;
    bool onlyExisting = false;
};

// The seam of the two dialogs. The base class is the real thing: Run...
// shows the Qt forms, PrintDlg and ChooseFont do the whole call around them.
// Tests derive to answer the forms, or a whole call, from a script.
class PrintDialogs {
  public:
    virtual ~PrintDialogs() = default;
    // The printers the setup form offers: AvailablePrinters().
    virtual std::vector<PrinterName> Printers();
    // Shows the setup form modally; true when confirmed, `choice` then
    // updated.
    virtual bool RunPrintSetup(HWND owner, PrintSetupChoice& choice);
    // Shows the font form modally; true when confirmed, `choice` then updated.
    virtual bool RunFont(HWND owner, FontChoice& choice);
    virtual BOOL PrintDlg(PRINTDLG* pd);
    virtual BOOL ChooseFont(CHOOSEFONT* cf);
};
// Routes the exported PrintDlg and ChooseFont to `dialogs` (not owned);
// nullptr restores the real ones.
void SetPrintDialogs(PrintDialogs* dialogs);

}  // namespace win16
