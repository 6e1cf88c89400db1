/*
 * Prints small documents through SystemPrinter and reads the resulting PDF files back to check
 * words, positions and page counts. The default printer is chosen by writing a win.ini into the
 * fixture's directory, which the printer reads when it binds, so a test writes it before the first
 * call that needs a printer. EndDoc has to come before a file is read, as it completes the PDF.
 * The scripted chooser stands in for the save dialog and counts how often it was asked.
 */
#include "arklist/platform/gui/printer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <filesystem>

#include "arklist/platform/gui/pdf_testing.h"
#include "arklist/platform/runtime_error.h"
#include "win16/printdlg.h"
#include "win16/printdlg_testing.h"

namespace {

namespace fs = std::filesystem;
using pdf_testing::ReadPdf;
using pdf_testing::ScriptedChooser;
using pdf_testing::Twips;

// Gives the number of the RuntimeError that `f` raises, or 0 when it returns normally. Other
// exceptions, PrintCancelled among them, pass through to the test.
int16_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

class PrinterObject : public ::testing::Test {
  protected:
    // QPrinter and the font metrics need a Qt application, so it is ensured before a test body
    // makes a printer.
    void SetUp() override { printdlg_testing::EnsureApplication(); }
    // Makes the PDF printer writing to `pdf` the default printer.
    void DefaultPdf(const fs::path& pdf, const std::string& settings = {}) {
        // The device line reads name, driver, port, and for this driver the port is the output
        // file. `settings` follows the [windows] section, so it has to open a section of its own.
        dir_.WriteWinIni("[windows]\ndevice=PDF Printer,PDF," + pdf.string() + "\n" + settings);
    }
    fs::path Pdf(const char* name) const { return dir_.Path() / name; }

    printdlg_testing::WindowsDir dir_{false};
    ScriptedChooser chooser_;
};

TEST_F(PrinterObject, PrintsAtTwipsFromTheTopLeftOfThePrintableArea) {
    // Stored settings sit in a section named after the printer and its port, so the path appears
    // here as well as in the device line.
    DefaultPdf(Pdf("out.pdf"), "[PDF Printer," + Pdf("out.pdf").string() + "]\nPaperSize=1\n");
    platform::SystemPrinter printer(&chooser_);
    printer.SetFont("DejaVu Sans", 10, false, false);
    printer.SetCurrentX(1440);
    printer.SetCurrentY(720);
    printer.Print("Hello");
    // Without this call the document would still be open when ReadPdf runs.
    printer.EndDoc();
    const auto pdf = ReadPdf(Pdf("out.pdf").string());
    ASSERT_TRUE(pdf.ok);
    ASSERT_EQ(pdf.words.size(), 1u);
    EXPECT_EQ(pdf.words[0].text, "Hello");
    // Letter paper; the printable area starts a quarter inch (360 twips) in.
    EXPECT_NEAR(Twips(pdf.pageWidth), 12240, 1);
    // 360 + 1440 = 1800 twips, or 90 points from the paper's left edge. The top below is 1080
    // twips, or 54 points, with more tolerance because the word's box need not start exactly at
    // the line's top.
    EXPECT_NEAR(Twips(pdf.words[0].xMin), 360 + 1440, 20);
    EXPECT_NEAR(Twips(pdf.words[0].yMin), 360 + 720, 40);
    // The port names a file, so nobody has to be asked.
    EXPECT_EQ(chooser_.calls, 0);
}

TEST_F(PrinterObject, ThePrintPositionMovesAlongTheLineAndToTheNext) {
    DefaultPdf(Pdf("moves.pdf"));
    platform::SystemPrinter printer(&chooser_);
    printer.SetFont("DejaVu Sans", 10, false, false);
    // Measuring binds the printer but starts no document, so the print position is still 0, 0
    // afterwards.
    const int32_t width = printer.TextWidth("abc");
    const int32_t height = printer.TextHeight("abc");
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 200);  // about 240 twips for 10 points
    EXPECT_LT(height, 320);
    printer.Print("abc", false);
    EXPECT_EQ(printer.CurrentX(), width);
    EXPECT_EQ(printer.CurrentY(), 0);
    printer.Print("def");
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), height);
    // An empty text with a line end still moves down by a full line.
    printer.Print("");
    EXPECT_EQ(printer.CurrentY(), 2 * height);
    printer.EndDoc();
    const auto pdf = ReadPdf(Pdf("moves.pdf").string());
    ASSERT_EQ(pdf.words.size(), 1u) << "abc and def touch, so they read as one word";
    EXPECT_EQ(pdf.words[0].text, "abcdef");
}

TEST_F(PrinterObject, StoredDefaultsGiveThePaperAndOrientation) {
    const fs::path out = Pdf("a4.pdf");
    DefaultPdf(out, "[PDF Printer," + out.string() + "]\nOrientation=2\nPaperSize=9\n");
    platform::SystemPrinter printer(&chooser_);
    // A4 landscape less two quarter-inch margins.
    EXPECT_NEAR(printer.ScaleWidth(), 297 / 25.4 * 1440 - 720, 10);
    // 210 mm are about 11906 twips; less 720 for the margins that leaves about 11186.
    // Orientation=2 is what makes the longer side the width.
    EXPECT_NEAR(printer.ScaleHeight(), 210 / 25.4 * 1440 - 720, 10);
    printer.Print("x");
    printer.EndDoc();
    const auto pdf = ReadPdf(out.string());
    EXPECT_GT(pdf.pageWidth, pdf.pageHeight);
}

TEST_F(PrinterObject, APageEndedRightBeforeTheEndOfTheDocumentPrintsNothing) {
    DefaultPdf(Pdf("pages.pdf"));
    platform::SystemPrinter printer(&chooser_);
    EXPECT_EQ(printer.Page(), 1);
    printer.Print("one");
    // Moves well down the page, so that the 0 expected after NewPage shows a real reset.
    printer.SetCurrentY(5000);
    printer.NewPage();
    EXPECT_EQ(printer.Page(), 2);
    EXPECT_EQ(printer.CurrentY(), 0);
    printer.Print("two");
    // This page is owed but never started, since EndDoc follows with no output between. Hence two
    // pages in the file and not three.
    printer.NewPage();
    printer.EndDoc();
    EXPECT_EQ(printer.Page(), 1) << "the next document starts on page 1";
    const auto pdf = ReadPdf(Pdf("pages.pdf").string());
    EXPECT_EQ(pdf.pages, 2);
    ASSERT_EQ(pdf.words.size(), 2u);
    EXPECT_EQ(pdf.words[1].page, 2);
    // The second page's text starts at the top of the printable area, 360 twips below the paper's
    // edge.
    EXPECT_NEAR(Twips(pdf.words[1].yMin), 360, 40);
}

TEST_F(PrinterObject, TheFilePortAsksForThePdfFile) {
    DefaultPdf(win16::PDF_FILE_PORT);
    // With a path set, the chooser accepts and hands it over; left empty, it cancels.
    chooser_.path = Pdf("asked.pdf").string();
    platform::SystemPrinter printer(&chooser_);
    printer.Print("asked");
    printer.EndDoc();
    EXPECT_EQ(chooser_.calls, 1);
    EXPECT_TRUE(fs::exists(Pdf("asked.pdf")));
}

// Cancel in the save dialog is no failure: nothing is begun or written, no
// error is raised, and the next output asks again.
TEST_F(PrinterObject, ACancelledFileChoiceBeginsNothingAndTheNextOutputAsksAgain) {
    DefaultPdf(win16::PDF_FILE_PORT);
    platform::SystemPrinter printer(&chooser_);
    EXPECT_THROW(printer.Print("cancelled"), platform::PrintCancelled);
    EXPECT_EQ(chooser_.calls, 1);
    // Nothing was begun, so ending the document has nothing to finish and raises no error.
    EXPECT_EQ(ErrorOf([&] { printer.EndDoc(); }), 0);
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
    // The same printer object is used again, which shows that the cancelled choice left it ready
    // to bind anew.
    chooser_.path = Pdf("asked.pdf").string();
    printer.Print("asked");
    printer.EndDoc();
    EXPECT_EQ(chooser_.calls, 2);
    const auto pdf = ReadPdf(Pdf("asked.pdf").string());
    ASSERT_TRUE(pdf.ok);
    ASSERT_EQ(pdf.words.size(), 1u);
    EXPECT_EQ(pdf.words[0].text, "asked");
}

TEST_F(PrinterObject, FailuresRaisePrinterError) {
    // The first case fails when the painter begins, because the file's folder does not exist. The
    // other two fail earlier, while the printer is being bound.
    const struct {
        const char* name;
        std::string winIni;
    } cases[] = {
        {"the file cannot be written", "[windows]\ndevice=PDF Printer,PDF," +
                                           (dir_.Path() / "missing" / "x.pdf").string() + "\n"},
        {"no such CUPS queue", "[windows]\ndevice=no-such-queue-here,CUPS,CUPS:\n"},
        {"a driver of no known kind", "[windows]\ndevice=Old,EPSON9,LPT1:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.WriteWinIni(c.winIni);
        platform::SystemPrinter printer(&chooser_);
        EXPECT_EQ(ErrorOf([&] { printer.Print("x"); }), platform::err::PRINTER);
        // Called outside ErrorOf on purpose: after a failed start no document is open, so an
        // exception here would fail the test.
        printer.EndDoc();
    }
}

TEST_F(PrinterObject, EndDocBindsTheNextDocumentToTheNewDefaultPrinter) {
    DefaultPdf(Pdf("first.pdf"));
    platform::SystemPrinter printer(&chooser_);
    printer.Print("first");
    printer.EndDoc();
    // Changed after EndDoc has dropped the first device; the next output binds again and so reads
    // the new default.
    DefaultPdf(Pdf("second.pdf"));
    printer.Print("second");
    printer.EndDoc();
    EXPECT_EQ(ReadPdf(Pdf("first.pdf").string()).words.at(0).text, "first");
    EXPECT_EQ(ReadPdf(Pdf("second.pdf").string()).words.at(0).text, "second");
}

TEST_F(PrinterObject, TheDeviceContextNamesTheDefaultPrinterUntilEndDoc) {
    DefaultPdf(Pdf("dc.pdf"));
    platform::SystemPrinter printer(&chooser_);
    // Asked for before any output, so the name comes from the default printer and no document is
    // started.
    const HDC dc = printer.hDC();
    win16::PrinterName name;
    // An assertion, because `name` is filled by this call and read on the next line.
    ASSERT_TRUE(win16::PrinterOfDC(dc, name));
    EXPECT_EQ(name.port, Pdf("dc.pdf").string());
    // The handle is kept after the first request, so asking again gives the same one.
    EXPECT_EQ(printer.hDC(), dc);
    printer.EndDoc();
    // EndDoc deletes the context even though no document was begun, so the old handle no longer
    // names a printer.
    EXPECT_FALSE(win16::PrinterOfDC(dc, name));
}

}  // namespace
