/*
 * Prints text at twip positions through a QPrinter and QPainter that are created on demand.
 * Bound() picks and configures the default printer without starting a document, which is enough
 * for measuring; Begun() builds on it, settles the PDF file name, starts the painter and starts
 * any page still owed. Printing and page ends go through Begun(), and the position they move is
 * kept in twips, apart from the device. EndDoc finishes the painter and drops the device, so later
 * calls bind again and may find another default printer.
 */
#include "arklist/platform/gui/printer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "arklist/platform/runtime_error.h"
#include "win16/printdlg.h"

namespace platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;
// The PDF printer's printable area starts a quarter inch in from every
// edge, as on most paper printers.
constexpr double kPdfMarginMm = 6.35;

// Every printer failure in this code leaves through here, as the same run-time error number.
[[noreturn]] void RaisePrinterError() { throw RuntimeError(err::PRINTER); }

// Rounds to the nearest twip, halves away from zero: 239.5 becomes 240. Plain conversion would cut
// it to 239.
int32_t RoundTwips(double twips) { return static_cast<int32_t>(std::lround(twips)); }

}  // namespace

// One bound printer: the QPrinter for the default printer, and the painter
// once the document has begun.
struct SystemPrinter::Device {
    win16::PrinterName name;
    // The painter draws on the printer, so it is declared after it and destroyed before it.
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    bool begun = false;
    int pendingPages = 0;  // pages ended whose successor has not been started yet

    double Dpi() const { return printer.resolution(); }
    // At 1200 dots per inch, 600 pixels are 600 * 1440 / 1200 = 720 twips, half an inch; ToPixels
    // turns 720 back into 600.
    double ToTwips(double pixels) const { return pixels * kTwipsPerInch / Dpi(); }
    double ToPixels(int32_t twips) const { return twips * Dpi() / kTwipsPerInch; }
};

bool DialogPrintFileChooser::ChoosePdfFile(std::string& path) {
    QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), "Print To File",
                                                QString(), "PDF Files (*.pdf)");
    // An empty name means the dialog was cancelled; `path` is then left untouched.
    if (file.isEmpty()) return false;
    // "list" becomes "list.pdf" and "list.txt" becomes "list.txt.pdf", while "LIST.PDF" is kept as
    // typed.
    if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    path = file.toStdString();
    return true;
}

SystemPrinter::SystemPrinter(PrintFileChooser* chooser) : chooser_(chooser) {}

SystemPrinter::~SystemPrinter() {
    // A printer object that outlives the application (one kept for the whole
    // run) cannot draw any more; the process is ending, so it is left as is.
    if (QCoreApplication::instance() == nullptr) {
        (void)device_.release();
        return;
    }
    // The result of end() is dropped here, since a destructor must not throw; EndDoc is the call
    // that reports it.
    if (device_ && device_->begun) device_->painter.end();
    Release();
}

// The device is built in a local and stored at the very end, so a failure on the way leaves the
// object unbound and the next call starts over.
SystemPrinter::Device& SystemPrinter::Bound() {
    if (device_) return *device_;
    auto device = std::make_unique<Device>();
    device->name = win16::DefaultPrinter();
    const win16::DeviceSettings s =
        win16::StoredDeviceDefaults(device->name.device, device->name.port);
    QPrinter& printer = device->printer;
    if (device->name.driver == win16::PDF_DRIVER) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // With the FILE: port the output name stays empty, which is how Begun() knows that it has
        // to ask for one.
        if (device->name.port != win16::PDF_FILE_PORT)
            printer.setOutputFileName(QString::fromStdString(device->name.port));
    } else if (device->name.driver == win16::CUPS_DRIVER) {
        const QPrinterInfo info =
            QPrinterInfo::printerInfo(QString::fromStdString(device->name.device));
        if (info.isNull()) RaisePrinterError();
        printer.setPrinterName(info.printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
    } else {
        RaisePrinterError();
    }
    // A paper code that FindPaperSize does not know leaves the page size QPrinter already has.
    if (const PaperSize* paper = FindPaperSize(s.paperSize)) {
        printer.setPageSize(
            QPageSize(QSizeF(paper->widthMm, paper->heightMm), QPageSize::Millimeter, paper->name));
    }
    printer.setPageOrientation(s.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    printer.setCopyCount(s.copies);
    // 6.35 mm is 360 twips, so an A4 landscape page of 16838 twips keeps a printable width of
    // 16838 - 720 = 16118.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                               QPageLayout::Millimeter);
    }
    // The page number restarts but x_ and y_ do not: a position set before the first output must
    // survive the binding that this output causes.
    page_ = 1;
    device_ = std::move(device);
    return *device_;
}

SystemPrinter::Device& SystemPrinter::Begun() {
    Device& d = Bound();
    if (!d.begun) {
        if (d.printer.outputFormat() == QPrinter::PdfFormat &&
            d.printer.outputFileName().isEmpty()) {
            std::string path;
            PrintFileChooser* chooser = chooser_;
            DialogPrintFileChooser dialog;
            // The dialog object lives in this block, so it serves this one question and is never
            // stored in chooser_.
            if (chooser == nullptr) chooser = &dialog;
            if (!chooser->ChoosePdfFile(path)) {
                // The printer is bound afresh at the next output, which asks
                // again, on the default printer of that moment.
                Release();
                throw PrintCancelled{};
            }
            d.printer.setOutputFileName(QString::fromStdString(path));
        }
        if (!d.painter.begin(&d.printer)) RaisePrinterError();
        d.begun = true;
    }
    // Pages are started late, when output for them arrives. The count drops after newPage()
    // succeeds, so a failed page is still owed.
    for (; d.pendingPages > 0; --d.pendingPages) {
        if (!d.printer.newPage()) RaisePrinterError();
    }
    return d;
}

// Also ends the life of the handle given out by hDC(). It does not end the painter first, so
// callers that care about the result do that before.
void SystemPrinter::Release() {
    if (dc_ != 0) DeleteDC(dc_);
    dc_ = 0;
    device_.reset();
}

// Just stores the values; they take effect at the next measurement or output, and no printer is
// bound for them.
void SystemPrinter::SetFont(const std::string& face, double size, bool bold, bool italic) {
    face_ = face;
    size_ = size;
    bold_ = bold;
    italic_ = italic;
}

namespace {

QFont MakeFont(const std::string& face, double size, bool bold, bool italic) {
    QFont font(QString::fromStdString(face));
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace

int32_t SystemPrinter::ScaleWidth() {
    Device& d = Bound();
    // pageRect is the printable area inside the margins, whose top-left corner is also the
    // painter's origin.
    return RoundTwips(d.ToTwips(d.printer.pageRect(QPrinter::DevicePixel).width()));
}

int32_t SystemPrinter::ScaleHeight() {
    Device& d = Bound();
    return RoundTwips(d.ToTwips(d.printer.pageRect(QPrinter::DevicePixel).height()));
}

int32_t SystemPrinter::TextWidth(const std::string& text) {
    Device& d = Bound();
    // The metrics are made for the printer, because widths in screen resolution would not match
    // what is printed.
    const QFontMetricsF metrics(MakeFont(face_, size_, bold_, italic_), &d.printer);
    return RoundTwips(d.ToTwips(metrics.horizontalAdvance(QString::fromStdString(text))));
}

// The text is ignored: the height is the font's line height, so an empty line is as high as a full
// one.
int32_t SystemPrinter::TextHeight(const std::string&) {
    Device& d = Bound();
    const QFontMetricsF metrics(MakeFont(face_, size_, bold_, italic_), &d.printer);
    return RoundTwips(d.ToTwips(metrics.height()));
}

void SystemPrinter::Print(const std::string& text, bool endLine) {
    // Runs even for empty text, so printing an empty line starts the document or a page still
    // owed.
    Device& d = Begun();
    if (!text.empty()) {
        const QFont font = MakeFont(face_, size_, bold_, italic_);
        d.painter.setFont(font);
        const QFontMetricsF metrics(font, &d.printer);
        // drawText places the baseline, so the ascent is added to put the top of the text at y_.
        d.painter.drawText(QPointF(d.ToPixels(x_), d.ToPixels(y_) + metrics.ascent()),
                           QString::fromStdString(text));
        if (!d.painter.isActive()) RaisePrinterError();
    }
    if (endLine) {
        x_ = 0;
        y_ += TextHeight(text);
    } else {
        x_ += TextWidth(text);
    }
}

void SystemPrinter::NewPage() {
    Device& d = Begun();
    // Begun() has just started any page owed before, so the count is 1 after this. Two calls in a
    // row therefore leave a blank page between them.
    ++d.pendingPages;
    ++page_;
    x_ = 0;
    y_ = 0;
}

void SystemPrinter::EndDoc() {
    const bool begun = device_ && device_->begun;
    // The painter must end while the device still exists. Pages still owed are dropped with the
    // device, and without a document there is nothing that could fail.
    const bool ended = !begun || device_->painter.end();
    Release();
    page_ = 1;
    x_ = 0;
    y_ = 0;
    // Raised last, so that the object is already reset for a new document when the caller sees the
    // error.
    if (!ended) RaisePrinterError();
}

// Only names are needed for a device context: a printer bound just for one
// would keep a QPrinter alive until the program's end.
HDC SystemPrinter::hDC() {
    // A bound printer's own name is preferred, so the context matches the document even if the
    // default has changed since.
    if (dc_ == 0) dc_ = win16::CreatePrinterDC(device_ ? device_->name : win16::DefaultPrinter());
    return dc_;
}

}  // namespace platform
