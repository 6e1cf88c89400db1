// The two printer dialogs of the File menu, through the bound library:
// Printer Setup and Printer Font Setup.
#pragma once

#include <cstdint>
#include <string>

struct Program;

namespace platform {
class Printer;
}

namespace window {

// Printer Setup: the print-setup dialog through BVSPRINTDLG; the result of
// that call. When the chosen printer was applied (above 0) the printer
// object's document is ended, so the next job starts on the new default.
int16_t PrinterSetupDialog(Program& p, platform::Printer& printer);

// The font dialog through BVSCHOOSEFONT, starting on
// p.settings.PrinterFontName at p.settings.PrinterFontSize points; non-zero
// when a font was confirmed, whose face is then in `faceName`.
int16_t ChoosePrinterFont(Program& p, platform::Printer& printer, std::string& faceName);

// Printer Font Setup: after a confirmed font, p.settings.PrinterFontName is
// its face and the setting FONTNAME is written through p.services.frontend.
// Size and style are not kept. True when the face was taken.
bool PrinterFontSetup(Program& p, platform::Printer& printer);

}  // namespace window
