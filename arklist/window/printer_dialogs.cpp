/*
 * Shows the print-setup and font dialogs through p.services.bvapi and carries their outcome back
 * to the program. Each dialog structure is first initialised by the library, then filled in with
 * the active window as owner, then handed to the dialog call. PrinterFontSetup builds on
 * ChoosePrinterFont and stores the face only after a non-zero result, so a zero leaves the
 * settings untouched.
 */
#include "arklist/window/printer_dialogs.h"

#include <cmath>
#include <cstring>

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/gui/printer.h"
#include "arklist/platform/system_information.h"
#include "arklist/platform/window_handles.h"
#include "bvapi/bvapi_dialogs.h"

namespace window {

namespace {

constexpr int16_t kFontSizeMin = 6;
constexpr int16_t kFontSizeMax = 72;
constexpr int16_t kNormalWeight = 400;

// The caller's device-names buffer: four 16-bit offsets, then room for the
// names, as many bytes as the library copies at most.
struct DevNamesBuffer {
    WORD offsets[4];
    char names[BVS_DEVNAMES_COPY];
};

}  // namespace

int16_t PrinterSetupDialog(Program& p, platform::Printer& printer) {
    PRINTDLG pd;
    p.services.bvapi->BVSINITPD(&pd);
    pd.lStructSize = sizeof(PRINTDLG);
    pd.hwndOwner = platform::ActiveWindow();
    pd.Flags = PD_PRINTSETUP;
    unsigned char devMode[BVS_DEVMODE_COPY];
    DevNamesBuffer devNames;
    const int16_t r = p.services.bvapi->BVSPRINTDLG(&pd, devMode, &devNames);
    // The result of the dialog is returned whether or not EndDoc succeeds.
    if (r > 0) platform::TryUnderErrorPath(ProgramErrorPath(p), [&] { printer.EndDoc(); });
    return r;
}

int16_t ChoosePrinterFont(Program& p, platform::Printer& printer, std::string& faceName) {
    CHOOSEFONT cf;
    LOGFONT lf;
    p.services.bvapi->BVSINITCFLF(&cf, &lf);
    const int16_t pixelsPerInch = platform::ScreenPixelsPerInchY();
    // Points become pixels at 72 points to the inch: 12 points at 96 pixels per inch give 16,
    // stored as -16. A negative lfHeight asks for that character height, a positive one for the
    // cell height.
    lf.lfHeight =
        static_cast<int16_t>(-std::lround(p.settings.PrinterFontSize * pixelsPerInch / 72.0));
    lf.lfWeight = kNormalWeight;
    std::strncpy(lf.lfFaceName, p.settings.PrinterFontName.c_str(), LF_FACESIZE - 1);
    cf.lStructSize = sizeof(CHOOSEFONT);
    cf.hwndOwner = platform::ActiveWindow();
    // CF_PRINTERFONTS needs the printer's device context; without one no dialog appears, and the
    // caller sees the same 0 as for no font chosen.
    if (!platform::TryUnderErrorPath(ProgramErrorPath(p), [&] { cf.hDC = printer.hDC(); }))
        return 0;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf, and nSizeMin and nSizeMax count only
    // with CF_LIMITSIZE.
    cf.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
    cf.nSizeMin = kFontSizeMin;
    cf.nSizeMax = kFontSizeMax;
    const int16_t r = p.services.bvapi->BVSCHOOSEFONT(&cf, &lf);
    if (r != 0) faceName = CutAtNul(std::string_view(lf.lfFaceName, LF_FACESIZE));
    return r;
}

bool PrinterFontSetup(Program& p, platform::Printer& printer) {
    std::string face;
    if (ChoosePrinterFont(p, printer, face) == 0) return false;
    p.settings.PrinterFontName = face;
    p.services.frontend->WriteSetting("FONTNAME", p.settings.PrinterFontName);
    return true;
}

}  // namespace window
