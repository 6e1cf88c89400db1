/*
 * Lays the catalog out on a printer as columns of text, page by page. PrintCatalog walks the store
 * and calls PrintPageHeader for the first page and whenever the last line ended too low;
 * PrintElementLine writes one row. The printer's current position is the shared state: each piece
 * of text sets X first and prints from there, and lastPrintY carries the height reached from one
 * row to the next. Giving up after an error arrives as platform::GaveUp.
 */
#include "arklist/window/print_catalog.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/engine/catalog/archive_record.h"
#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/central_record.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/application.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/gui/printer.h"
#include "arklist/text/dos_stamp.h"

namespace window {

namespace {

// Runs each statement under the error path on its own, so that a retry
// repeats only the statement that failed.
class Statements {
  public:
    explicit Statements(Program& p) : errors_(ProgramErrorPath(p)) {}
    // Passes the statement's own result through, so that a value such as the page height can be
    // read under the error path too.
    template <class F>
    decltype(auto) operator()(F&& statement) {
        return platform::RunUnderErrorPath(errors_, std::forward<F>(statement));
    }
    const platform::ErrorPath& errors() const { return errors_; }

  private:
    platform::ErrorPath errors_;
};

// Prints one row from left to right; only the last Print ends the line, so the pieces before it
// share one height. GaveUp is left to the caller.
void PrintElementLine(Statements& run, platform::Printer& printer, platform::BinaryFile& file,
                      const ElementRecord& e, platform::CodePage page) {
    run([&] { printer.Print(DisplayElementName(ElementText(e.elementName), page), false); });
    run([&] { printer.SetCurrentX(PRINT_DATE_X); });
    run([&] { printer.Print(FormatDosDate(e.fileDate), false); });
    // The record holds the size exactly below 2,000,000,000 bytes only
    // (element_length.h); the member's copied central record holds the
    // whole of it.
    const std::optional<uint64_t> exact = ExactLength(e.fileLength);
    // LeastLength stands when there is no copied central record to ask. Positions in the data file
    // count from 1, so a centralPos of 0 means none.
    uint64_t size = exact ? *exact : LeastLength(e.fileLength);
    if (!exact && e.centralPos >= 1) size = MemberSizeAt(run.errors(), file, e.centralPos);
    const std::string length = std::to_string(size);
    // Right-aligned: a length 900 twips wide starts at 4680 - 900 = 3780. A longer one starts
    // further left.
    run([&] { printer.SetCurrentX(PRINT_LENGTH_END - printer.TextWidth(length)); });
    run([&] { printer.Print(length, false); });
    run([&] { printer.SetCurrentX(PRINT_ARCHIVE_X); });
    // Called outside run because it gets the error path as an argument.
    const std::string archive = ArchivePathAt(run.errors(), file, e.archivePos);
    run([&] { printer.Print(DisplayPath(archive), true); });
}

}  // namespace

bool PrintPageHeader(Program& p, platform::Printer& printer, int32_t& lastPrintY) {
    Statements run(p);
    try {
        // At 0 no page is in progress, and a NewPage here would leave an empty first page.
        if (lastPrintY > 0) run([&] { printer.NewPage(); });
        const std::string today = platform::CurrentDate();
        const std::string title = "Zip Element Catalog";
        run([&] {
            printer.SetCurrentX(0);
            printer.SetCurrentY(PRINT_MARGIN);
        });
        run([&] { printer.Print(today, false); });
        run([&] {
            // On a width of 11520 a title 2000 wide starts at 5760 - 1000 = 4760.
            const double x = printer.ScaleWidth() / 2.0 - printer.TextWidth(title) / 2.0;
            printer.SetCurrentX(static_cast<int32_t>(std::lround(x)));
        });
        run([&] { printer.Print(title, false); });
        const std::string page = "Page  " + std::to_string(printer.Page());
        run([&] {
            printer.SetCurrentX(printer.ScaleWidth() - printer.TextWidth(page) - PRINT_MARGIN);
        });
        run([&] { printer.Print(page, true); });
        run([&] { printer.Print("", true); });

        run([&] { printer.Print("Element", false); });
        run([&] {
            const std::string heading = "Last Modified";
            // Centres the heading over a date's width, not over the column: with a date 900 wide
            // and a heading 1200 wide it starts at 2160 + 450 - 600 = 2010.
            printer.SetCurrentX(PRINT_DATE_X + printer.TextWidth(today) / 2 -
                                printer.TextWidth(heading) / 2);
            printer.Print(heading, false);
        });
        run([&] {
            printer.SetCurrentX(PRINT_LENGTH_END - printer.TextWidth("Length"));
            printer.Print("Length", false);
        });
        run([&] { printer.SetCurrentX(PRINT_ARCHIVE_X); });
        run([&] { printer.Print("Zip Filename", true); });
        run([&] { printer.Print("", true); });
        lastPrintY = printer.CurrentY();
        return true;
    } catch (const platform::GaveUp&) {
        // Only giving up becomes false; other exceptions go on to the caller.
        return false;
    }
}

void PrintCatalog(Program& p, platform::Printer& printer) {
    Statements run(p);
    int32_t lastPrintY = 0;
    platform::BinaryFile file;  // closed by its destructor on every way out
    try {
        run([&] { printer.SetFont(p.settings.PrinterFontName, PRINT_FONT_SIZE, false, false); });
        const std::string dataFile = CatalogDataPath(p);
        if (dataFile.empty()) {
            p.services.boxes->MsgBox("Trying to print info but no file", platform::mb::OK, "");
            return;
        }
        run([&] { file.Open(dataFile, platform::OpenMode::Read); });
        // Returns before the hourglass is set, so there is no pointer to restore.
        if (!PrintPageHeader(p, printer, lastPrintY)) return;
        p.services.pointer->SetMousePointer(platform::HOURGLASS);
        ElementRecord element{};
        // Store records are numbered from 1 to count; an empty store leaves just the header.
        for (int32_t r = 1; r <= static_cast<int32_t>(p.catalog.zrMBA.count); ++r) {
            CatalogGet(p, element, r);
            const int32_t height = run([&] { return printer.ScaleHeight(); });
            // lastPrintY is where the next row would start. At a height of 15000 a row may still
            // start at 14640, and one at 14641 goes to a new page.
            if (lastPrintY > height - PRINT_MARGIN) PrintPageHeader(p, printer, lastPrintY);
            PrintElementLine(run, printer, file, element, p.settings.CodePage);
            lastPrintY = printer.CurrentY();
        }
        lastPrintY = 0;
        run([&] { printer.NewPage(); });
        run([&] { printer.EndDoc(); });
        p.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
        // Closed explicitly so that a failing close is reported through the error path.
        run([&] { file.Close(); });
    } catch (const platform::GaveUp&) {
        // The job stops where it stands; its page and document stay open.
        p.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
    } catch (const platform::PrintCancelled&) {
        // The user cancelled the choice of the PDF file before the first
        // output: nothing was printed, and nothing is to be reported.
        p.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
    }
}

}  // namespace window
