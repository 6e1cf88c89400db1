// The printed catalog.
//
// The catalog prints as a list, one line per element in the order of the
// catalog store, under the same four header lines on every page, in
// p.settings.PrinterFontName at 10 points. Positions are twips from the
// printable area's top-left corner. Run-time errors of the printer or the
// catalog data file go through the program's one error path
// (FileErrorAction).
#pragma once

#include <cstdint>
#include <string>

struct Program;

namespace platform {
class Printer;
}

namespace window {

// The header line's distance from the top, the page text's from the right
// edge, and the least room left below the last line before a page break.
constexpr int32_t PRINT_MARGIN = 1440 / 4;
// Where the date column starts, the length column ends and the archive
// column starts.
constexpr int32_t PRINT_DATE_X = 2160;
constexpr int32_t PRINT_LENGTH_END = 4680;
constexpr int32_t PRINT_ARCHIVE_X = 5400;
constexpr int16_t PRINT_FONT_SIZE = 10;

// Prints the whole catalog as one document. Without a catalog data file it
// says "Trying to print info but no file" and prints nothing. Giving up
// after an error stops the job where it stands. Cancelling the choice of the
// PDF file ends the job quietly, before anything was printed.
void PrintCatalog(Program& p, platform::Printer& printer);

// Starts a new page when `lastPrintY` > 0 (a page is in progress), prints
// the four header lines and sets `lastPrintY` below them. False when the
// user gave up after a printer error; platform::PrintCancelled passes
// through.
bool PrintPageHeader(Program& p, platform::Printer& printer, int32_t& lastPrintY);

}  // namespace window
