// The printed catalog, read back from the PDF file with pdftotext -bbox, and
// the two printer commands with scripted dialogs.
#include "arklist/window/print_catalog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/platform/application.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/platform/gui/pdf_testing.h"
#include "arklist/platform/gui/printer.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/text/dos_stamp.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/printer_dialogs.h"
#include "arklist/window/startup.h"
#include "arklist/window/window_test_support.h"
#include "win16/printdlg_testing.h"
#include "win16/system_testing.h"

namespace fs = std::filesystem;
namespace mb = platform::mb;
using pdf_testing::PdfText;
using pdf_testing::PdfWord;

namespace {

// The PDF printer's printable area starts a quarter inch in.
constexpr double kMarginTwips = 360;
// pdftotext places a word's box from the font's own ascent, which differs
// from Qt's by a little.
constexpr double kYTolerance = 40;
// Twenty twips are one point.
constexpr double kXTolerance = 20;

// Turns a distance in points from the page's left edge into twips from the printable area: 72
// points are 1440 twips, which gives 1080.
double X(double points) { return pdf_testing::Twips(points) - kMarginTwips; }

// A printer object that raises 482 at chosen Print calls, and otherwise
// prints through the real one.
class FailingPrinter : public platform::Printer {
  public:
    // Keeps a reference only, so the real printer must outlive this one.
    explicit FailingPrinter(platform::Printer& real) : real_(real) {}
    void SetFont(const std::string& f, double s, bool b, bool i) override {
        real_.SetFont(f, s, b, i);
    }
    int32_t CurrentX() override { return real_.CurrentX(); }
    int32_t CurrentY() override { return real_.CurrentY(); }
    void SetCurrentX(int32_t t) override { real_.SetCurrentX(t); }
    void SetCurrentY(int32_t t) override { real_.SetCurrentY(t); }
    int32_t ScaleWidth() override { return real_.ScaleWidth(); }
    int32_t ScaleHeight() override { return real_.ScaleHeight(); }
    int32_t TextWidth(const std::string& t) override { return real_.TextWidth(t); }
    int32_t TextHeight(const std::string& t) override { return real_.TextHeight(t); }
    void Print(const std::string& text, bool endLine) override {
        // Counted before the check, so a failing call uses up its number and the retry gets the
        // next one. With failAt = {1}, the first Print fails and its retry is call 2, which
        // succeeds.
        ++prints;
        if (std::find(failAt.begin(), failAt.end(), prints) != failAt.end())
            throw platform::RuntimeError(platform::err::PRINTER);
        // Reached only when the call is not to fail, so a failed Print leaves no text behind.
        real_.Print(text, endLine);
    }
    void NewPage() override { real_.NewPage(); }
    void EndDoc() override {
        // Lets a test tell a finished document from a job that was stopped.
        ++endDocs;
        real_.EndDoc();
    }
    int16_t Page() override { return real_.Page(); }
    HDC hDC() override { return real_.hDC(); }

    std::vector<int> failAt;  // 1-based numbers of the Print calls that fail
    int prints = 0;
    int endDocs = 0;

  private:
    platform::Printer& real_;
};

// Makes a store record as the engine would hold it, with its text fields padded with spaces.
// Everything not set stays 0, centralPos among them, so the printed size comes from fileLength
// alone unless a test sets a position.
ElementRecord Element(const std::string& name, int32_t length, uint16_t date, int32_t archivePos) {
    ElementRecord e{};
    std::memset(e.elementName, ' ', sizeof e.elementName);
    std::memset(e.zipName, ' ', sizeof e.zipName);
    // The name is cut at the field's size, so a long one cannot run into the next field.
    std::memcpy(e.elementName, name.data(), std::min(name.size(), sizeof e.elementName));
    std::memcpy(e.zipName, "X.ZIP", 5);
    e.fileDate = date;
    e.fileLength = length;
    e.archivePos = archivePos;
    return e;
}

// One printed line: its words from left to right.
struct Line {
    int page;
    double y;  // twips from the printable area's top
    std::vector<PdfWord> words;
    std::string Text() const {
        std::string t;
        for (const PdfWord& w : words) t += (t.empty() ? "" : " ") + w.text;
        return t;
    }
};

// pdftotext may give a page's words column by column; lines are made from
// their heights.
std::vector<Line> Lines(const PdfText& pdf) {
    std::vector<Line> lines;
    for (const PdfWord& w : pdf.words) {
        const double y = pdf_testing::Twips(w.yMin) - kMarginTwips;
        // Sixty twips are three points: enough to join words whose boxes differ slightly, and less
        // than the distance between two rows of 10-point text.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) {
            return l.page == w.page && std::abs(l.y - y) < 60;
        });
        // insert returns an iterator to the new line, which stays usable even when the vector had
        // to move its storage.
        if (line == lines.end()) line = lines.insert(lines.end(), Line{w.page, y, {}});
        line->words.push_back(w);
    }
    // Sorted by page first, because heights start again on every page.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.page != b.page ? a.page < b.page : a.y < b.y;
    });
    for (Line& l : lines)
        std::sort(l.words.begin(), l.words.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    return lines;
}

// Returns the first word with exactly this text. When there is none the test is marked failed but
// runs on with an empty word, so the comparisons after it may fail as well.
const PdfWord& WordOf(const Line& line, const std::string& text) {
    for (const PdfWord& w : line.words)
        if (w.text == text) return w;
    ADD_FAILURE() << "no word " << text << " in: " << line.Text();
    // Static, so that the returned reference stays valid after the function ends.
    static const PdfWord none{};
    return none;
}

// Gives each test its own directory, win.ini, program and store, with scripted services in place
// of dialogs and message boxes. Tests build a catalog with MakeCatalog, print through the real
// printer or a FailingPrinter, and read the result back with Printed.
class CatalogPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this array, so it must be writable.
        char pattern[] = "/tmp/arklist-print-XXXXXX";
        root_ = mkdtemp(pattern);
        pdf_ = root_ / "catalog.pdf";
        // The entry names the device, its driver and its port. With a file path as the port,
        // printing goes straight to that file and asks nothing.
        windows_.WriteWinIni("[windows]\ndevice=PDF Printer,PDF," + pdf_.string() + "\n");
        p_.values.AppDir = root_.string() + "/";
        p_.values.DefaultStartDir = p_.values.AppDir;
        p_.values.IniFile = (root_ / "Arklist.ini").string();
        // Fixed here so that the text measured in a test and the text printed have the same font.
        p_.settings.PrinterFontName = "DejaVu Sans";
        ASSERT_EQ(testkit::BuildLibraryError(), "");
        p_.services = seams_.For(testkit::BuildLibrary());
        CreateMBA(p_);
    }
    void TearDown() override {
        testkit::FreeStores(p_);
        fs::remove_all(root_);
    }

    // A temporary catalog file of `archives` archive records and `count`
    // elements spread over them, in the store in insertion order.
    void MakeCatalog(int count, int archives = 3) {
        std::string file;
        std::vector<int32_t> positions;
        for (int a = 0; a < archives; ++a) {
            // Positions count from 1, and the archive's position is noted before its record is
            // appended. The first archive is therefore at position 1, which tests use directly for
            // elements of their own.
            positions.push_back(static_cast<int32_t>(file.size()) + 1);
            AppendPathRecord(file, SIG_ARCHIVE, "/data/zips/dir" + std::to_string(a) + "/",
                             "ARCH" + std::to_string(a) + ".ZIP");
        }
        AppendEndRecord(file);
        const fs::path path = root_ / "~ARK0001.TMP";
        window::testing::WriteFile(path, file);
        // The path and the open flag together make this the catalog's data file; clearing the flag
        // is how a test takes the file away again.
        p_.catalog.TempCatalogPath = path.string();
        p_.catalog.TempCatalogOpen = true;
        for (int i = 0; i < count; ++i) {
            // Names rise with i, lengths go 1000, 1037, 1074, and the archives take turns. With
            // three archives, element 3 belongs to the first one again.
            char name[24];
            std::snprintf(name, sizeof name, "FILE%04d.TXT", i);
            CatalogInsert(p_, Element(name, 1000 + i * 37, 0x1E21,
                                      positions[static_cast<size_t>(i % archives)]));
        }
    }

    // The main window on this test's program, printing through `printer`,
    // with the settings read as at start-up but the printing font kept.
    std::unique_ptr<window::Arklist> WindowPrintingTo(platform::Printer& printer) {
        services_.scope = &scope_;
        services_.catalogs = &catalogs_;
        services_.starter = &starter_;
        services_.printer = &printer;
        // ReadSettings replaces the printing font, so the fixture's choice is saved and put back.
        const std::string font = p_.settings.PrinterFontName;
        window::ReadSettings(p_);
        p_.settings.PrinterFontName = font;
        auto w = std::make_unique<window::Arklist>(p_, services_);
        // From here the program talks to the real window, and the recording frontend sees no more
        // of its calls.
        p_.services.frontend = w.get();
        return w;
    }

    // Reads whatever pdf_ names at the moment of the call, so a test that prints elsewhere can
    // change pdf_ first. An unreadable file fails the test but still returns, and the line counts
    // checked by the caller then fail too.
    PdfText Printed() {
        const PdfText pdf = pdf_testing::ReadPdf(pdf_.string());
        EXPECT_TRUE(pdf.ok) << "no readable PDF at " << pdf_;
        return pdf;
    }

    fs::path root_;
    fs::path pdf_;
    printdlg_testing::WindowsDir windows_;
    Program p_;
    // Must stay ahead of the references below, which are bound to its members.
    testkit::TestServices seams_;
    platform::ScriptedMessageBoxes& boxes_ = seams_.boxes;
    platform::RecordingEnding& ending_ = seams_.ending;
    testkit::RecordingPointer& pointer_ = seams_.pointer;
    testkit::RecordingFrontend& frontend_ = seams_.frontend;
    platform::SystemPrinter printer_;
    window::testing::ScriptedScopeDialogs scope_;
    window::testing::ScriptedCatalogDialogs catalogs_;
    window::testing::RecordingStarter starter_;
    window::WindowServices services_;
};

// Checks the four header lines starting at lines[first] for page `page`.
void ExpectHeader(const std::vector<Line>& lines, size_t first, int page, double width,
                  double dateWidth, double lineHeight) {
    SCOPED_TRACE("header of page " + std::to_string(page));
    // A failed ASSERT leaves this helper only, not the test that called it. Two lines are enough
    // for four header lines, because the empty ones have no words in the PDF.
    ASSERT_GE(lines.size(), first + 2);
    const Line& top = lines[first];
    EXPECT_EQ(top.page, page);
    EXPECT_EQ(top.Text(),
              platform::CurrentDate() + " Zip Element Catalog Page " + std::to_string(page));
    EXPECT_NEAR(top.y, 360, kYTolerance);
    EXPECT_NEAR(X(top.words[0].xMin), 0, kXTolerance);
    // The title is three words in the PDF, so its middle lies between the left edge of the first
    // and the right edge of the last.
    const double titleCentre = (X(WordOf(top, "Zip").xMin) + X(WordOf(top, "Catalog").xMax)) / 2;
    EXPECT_NEAR(titleCentre, width / 2, kXTolerance);
    // The page text ends a margin's width, 360 twips, short of the right edge.
    EXPECT_NEAR(X(top.words.back().xMax), width - 360, kXTolerance);

    const Line& headings = lines[first + 1];
    EXPECT_EQ(headings.Text(), "Element Last Modified Length Zip Filename");
    // Two line heights, because an empty line stands between title and headings.
    EXPECT_NEAR(headings.y - top.y, 2 * lineHeight, kXTolerance);
    EXPECT_NEAR(X(WordOf(headings, "Element").xMin), 0, kXTolerance);
    const double modifiedCentre =
        (X(WordOf(headings, "Last").xMin) + X(WordOf(headings, "Modified").xMax)) / 2;
    // The heading is centred on the width of a date that starts at 2160, so it may itself begin
    // left of the column.
    EXPECT_NEAR(modifiedCentre, 2160 + dateWidth / 2, kXTolerance);
    EXPECT_NEAR(X(WordOf(headings, "Length").xMax), 4680, kXTolerance);
    // Word 4 is "Zip": "Last Modified" takes up words 1 and 2.
    EXPECT_NEAR(X(headings.words[4].xMin), 5400, kXTolerance);
}

TEST_F(CatalogPrintTest, AnEmptyCatalogPrintsOnePageWithTheHeaderOnly) {
    MakeCatalog(0);
    window::PrintCatalog(p_, printer_);
    const PdfText pdf = Printed();
    // PrintCatalog starts a new page just before it ends the document; that last, empty page must
    // not show up in the file.
    EXPECT_EQ(pdf.pages, 1);
    const auto lines = Lines(pdf);
    ASSERT_EQ(lines.size(), 2u);
    // Sets the printing font again, so that the widths and heights measured below belong to the
    // text that was printed.
    printer_.SetFont(p_.settings.PrinterFontName, 10, false, false);
    ExpectHeader(lines, 0, 1, printer_.ScaleWidth(), printer_.TextWidth(platform::CurrentDate()),
                 printer_.TextHeight("X"));
    EXPECT_TRUE(boxes_.asked.empty());
}

TEST_F(CatalogPrintTest, ElementLinesStandInTheirColumns) {
    MakeCatalog(3);
    // One length of seven digits: all lengths still end at the same x.
    ElementRecord big = Element("BIG.DAT", 1234567, 0x1E21, 1);
    // Archive position 1 is the first record, so this element and the one before it print with
    // ARCH0.ZIP.
    CatalogInsert(p_, big);
    // The largest size the record's key holds exactly.
    CatalogInsert(p_, Element("HUGE.ISO", LengthKey(1999999999), 0x1E21, 1));
    window::PrintCatalog(p_, printer_);
    const auto lines = Lines(Printed());
    // Two visible header lines and five elements: three from MakeCatalog and the two added here.
    ASSERT_EQ(lines.size(), 2u + 5u);
    const struct {
        const char* name;
        const char* length;
        const char* archive;
    } expected[] = {
        {"FILE0000.TXT", "1000", "/data/zips/dir0/ARCH0.ZIP"},
        {"FILE0001.TXT", "1037", "/data/zips/dir1/ARCH1.ZIP"},
        {"FILE0002.TXT", "1074", "/data/zips/dir2/ARCH2.ZIP"},
        {"BIG.DAT", "1234567", "/data/zips/dir0/ARCH0.ZIP"},
        {"HUGE.ISO", "1999999999", "/data/zips/dir0/ARCH0.ZIP"},
    };
    printer_.SetFont(p_.settings.PrinterFontName, 10, false, false);
    const double lineHeight = printer_.TextHeight("X");
    // The rows are compared in insertion order, which is also the order of the store.
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Line& line = lines[2 + i];
        ASSERT_EQ(line.words.size(), 4u) << line.Text();
        EXPECT_EQ(line.words[0].text, expected[i].name);
        EXPECT_NEAR(X(line.words[0].xMin), 0, kXTolerance);
        // In a DOS date the top seven bits count years from 1980, then come four bits of month and
        // five of day. 0x1E21 holds 15, 1 and 1: January 1, 1995.
        EXPECT_EQ(line.words[1].text, "01-01-1995");
        EXPECT_NEAR(X(line.words[1].xMin), 2160, kXTolerance);
        EXPECT_EQ(line.words[2].text, expected[i].length);
        // The right edge is checked, not the left, since lengths of different widths share only
        // their end.
        EXPECT_NEAR(X(line.words[2].xMax), 4680, kXTolerance);
        EXPECT_EQ(line.words[3].text, expected[i].archive);
        EXPECT_NEAR(X(line.words[3].xMin), 5400, kXTolerance);
        // The first element line follows the headings after one empty line.
        EXPECT_NEAR(line.y, 360 + (4 + static_cast<double>(i)) * lineHeight, kYTolerance);
    }
}

// A name without the UTF-8 flag prints in the code page chosen, as the list
// shows it.
TEST_F(CatalogPrintTest, NamesPrintInTheChosenCodePage) {
    // The same six bytes are Cyrillic letters in code page 866 and a mix of accented letters,
    // Greek letters and signs in 437, so a wrong page cannot pass unnoticed.
    const struct {
        int page;
        const char* printed;
    } cases[] = {{437, "\u00C5\u03B1\u00BF\u00F3\u00D1\u0393.TXT"},
                 {866, "\u041F\u0440\u0438\u0432\u0435\u0442.TXT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // A fresh store for each case; otherwise the second printout would hold the first case's
        // element too and have four lines.
        FreeMBA(p_);
        CreateMBA(p_);
        MakeCatalog(0, 1);
        // The bytes are the raw name as stored; the conversion takes place only when the line is
        // printed.
        CatalogInsert(p_, Element("\x8F\xE0\xA8\xA2\xA5\xE2.TXT", 1000, 0x1E21, 1));
        p_.settings.CodePage = *platform::CodePage::FromNumber(c.page);
        window::PrintCatalog(p_, printer_);
        const auto lines = Lines(Printed());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2].words[0].text, c.printed);
    }
}

// A ZIP64 size beyond 32 bits is kept in the record as 0xFFFFFFFF; the
// printout takes the whole size from the member's copied central record.
TEST_F(CatalogPrintTest, Zip64LengthsPrintInFullUpToTheLargest) {
    // The extra field gives the uncompressed size first and the compressed size, 1, after it. The
    // last case has no such field, so the 32-bit mark itself, 4294967295, is what prints.
    const struct {
        const char* name;
        std::string extra;
        const char* length;
    } cases[] = {
        {"MAX.BIN", enginetest::Zip64Extra({UINT64_MAX, 1}), "18446744073709551615"},
        {"HALF.BIN", enginetest::Zip64Extra({uint64_t{1} << 63, 1}), "9223372036854775808"},
        {"SIX.BIN", enginetest::Zip64Extra({6000000000, 1}), "6000000000"},
        {"NOFIELD.BIN", "", "4294967295"},
    };
    std::string file;
    AppendPathRecord(file, SIG_ARCHIVE, "/z/", "BIG.ZIP");
    std::vector<ElementRecord> elements;
    for (const auto& c : cases) {
        // The cast keeps the bits, so the signed field holds -1. It has to be read as unsigned to
        // give the mark back.
        ElementRecord e = Element(c.name, static_cast<int32_t>(ZIP64_SIZE_MARK), 0x1E21, 1);
        // Taken before the record is appended, so it points to the record's first byte, counted
        // from 1.
        e.centralPos = static_cast<int32_t>(file.size()) + 1;
        // The name here has a directory in front and the element's name has not; the printed name
        // must come from the element.
        file += enginetest::Central(std::string("dir/") + c.name, c.extra, "", 0, 8,
                                    ZIP64_SIZE_MARK, ZIP64_SIZE_MARK);
        elements.push_back(e);
    }
    AppendEndRecord(file);
    const fs::path path = root_ / "~ARK0001.TMP";
    window::testing::WriteFile(path, file);
    p_.catalog.TempCatalogPath = path.string();
    p_.catalog.TempCatalogOpen = true;
    for (const ElementRecord& e : elements) CatalogInsert(p_, e);

    window::PrintCatalog(p_, printer_);
    const auto lines = Lines(Printed());
    ASSERT_EQ(lines.size(), 2u + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Line& line = lines[2 + i];
        ASSERT_EQ(line.words.size(), 4u) << line.Text();
        EXPECT_EQ(line.words[0].text, cases[i].name);
        // Twenty digits are wider than the column: the length still ends at
        // 4680 and runs back over the date, which is printed first.
        const PdfWord& length = WordOf(line, cases[i].length);
        EXPECT_NEAR(X(length.xMax), 4680, kXTolerance);
        // Both words are looked up by their text: a length that runs back past the start of the
        // date would come before it in the line and shift the indexes.
        EXPECT_NEAR(X(WordOf(line, "01-01-1995").xMin), 2160, kXTolerance);
        EXPECT_EQ(line.words[3].text, "/z/BIG.ZIP");
    }
    // The size that only the central record holds must be found without an error being reported.
    EXPECT_TRUE(boxes_.asked.empty());
}

TEST_F(CatalogPrintTest, EveryPageStartsWithTheHeaderAndBreaksBeforeTheBottomMargin) {
    const int count = 300;
    // Enough elements for several full pages and, as the check below makes sure, more than two
    // pages in all.
    MakeCatalog(count);
    window::PrintCatalog(p_, printer_);
    const PdfText pdf = Printed();
    printer_.SetFont(p_.settings.PrinterFontName, 10, false, false);
    const double width = printer_.ScaleWidth();
    const double height = printer_.ScaleHeight();
    const int32_t lineHeight = printer_.TextHeight("X");
    const double dateWidth = printer_.TextWidth(platform::CurrentDate());
    // A line is printed on the page while the one before it ended no lower
    // than 360 twips above the bottom: element i of a page starts at
    // 360 + (4 + i) * lineHeight.
    int perPage = 0;
    while (360 + (4 + perPage) * lineHeight <= height - 360) ++perPage;
    // Rounds up: at 50 rows a page, 300 elements need 349 / 50 = 6 pages, and 301 would need 350 /
    // 50 = 7.
    const int pages = (count + perPage - 1) / perPage;
    // With at least three pages, one of them both follows a break and ends in one.
    ASSERT_GT(pages, 2);
    EXPECT_EQ(pdf.pages, pages);

    const auto lines = Lines(pdf);
    // Each page adds two visible header lines to the rows of elements.
    ASSERT_EQ(lines.size(), static_cast<size_t>(count + 2 * pages));
    // This index runs over the lines of all pages while element counts rows only, so a row lost or
    // printed twice at a page break shows as a wrong name.
    size_t at = 0;
    int element = 0;
    for (int page = 1; page <= pages; ++page) {
        ExpectHeader(lines, at, page, width, dateWidth, lineHeight);
        at += 2;
        // The last page takes what is left, which may be less than a full page.
        const int onThisPage = std::min(perPage, count - element);
        for (int i = 0; i < onThisPage; ++i, ++at, ++element) {
            ASSERT_EQ(lines[at].page, page) << "element " << element;
            char name[24];
            std::snprintf(name, sizeof name, "FILE%04d.TXT", element);
            EXPECT_EQ(lines[at].words.at(0).text, name);
        }
        // The last page is left out, as it may end anywhere.
        if (page < pages) {
            // The last row has to end below the limit; if it ended higher, another row would still
            // have fitted on the page.
            const double lastEnd = lines[at - 1].y + lineHeight;
            EXPECT_GT(lastEnd, height - 360 - kYTolerance) << "page " << page << " ends early";
        }
    }
}

// A ZIP archive opened as a catalog: its elements come before any archive
// record (archivePos 0) and print without an archive, not with an error.
TEST_F(CatalogPrintTest, ElementsOfAZipFileOpenedAsACatalogPrintWithoutAnArchive) {
    const fs::path zip = root_ / "TOOLS.ZIP";
    window::testing::WriteFile(zip, testkit::ZipBuilder({window::testing::Member("A.TXT", "a"),
                                                         window::testing::Member("B.TXT", "b")})
                                        .Build());
    // The archive takes the place of a catalog file, so the printout reads its data from the ZIP
    // file itself.
    p_.catalog.CatalogFilePath = zip.string();
    p_.catalog.CatalogFileOpen = true;
    CatalogInsert(p_, Element("A.TXT", 1, 0x1E21, 0));
    CatalogInsert(p_, Element("B.TXT", 1, 0x1E21, 0));
    window::PrintCatalog(p_, printer_);
    // The text after << is evaluated only when the check fails, so asked[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(boxes_.asked.empty()) << boxes_.asked[0].text;
    const auto lines = Lines(Printed());
    ASSERT_EQ(lines.size(), 2u + 2u);
    // Only three words: the archive column is left empty.
    EXPECT_EQ(lines[2].Text(), "A.TXT " + FormatDosDate(0x1E21) + " 1");
    EXPECT_EQ(lines[3].Text(), "B.TXT " + FormatDosDate(0x1E21) + " 1");
}

TEST_F(CatalogPrintTest, WithoutACatalogFileNothingIsPrinted) {
    MakeCatalog(2);
    // The store keeps its two elements and the file is still on disk, so it is the missing open
    // flag alone that stops the printout.
    p_.catalog.TempCatalogOpen = false;
    window::PrintCatalog(p_, printer_);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "Trying to print info but no file");
    EXPECT_EQ(boxes_.asked[0].flags, mb::OK);
    EXPECT_EQ(boxes_.asked[0].title, "");
    // The message must come before any output, which would have created the PDF file.
    EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(CatalogPrintTest, RetryRepeatsTheStatementThatFailed) {
    MakeCatalog(2);
    FailingPrinter failing(printer_);
    failing.failAt = {1, 12};  // the date of the header, and a later element text
    // The header's date fails as call 1 and is repeated as call 2, which moves the rest of the
    // header to calls 3 to 10. Call 11 is the first element's name and call 12 its date, which
    // fails and is repeated as call 13.
    boxes_.answers = {mb::IDRETRY, mb::IDRETRY};
    window::PrintCatalog(p_, failing);
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[0].text, "Printer Error.");
    EXPECT_EQ(boxes_.asked[0].title, "Arklist Error #482");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2);
    const auto lines = Lines(Printed());
    // Still two header lines and two elements: a retry neither loses nor doubles a line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].words.at(0).text, "FILE0000.TXT");
    EXPECT_EQ(lines[3].words.at(0).text, "FILE0001.TXT");
    // The pointer changes just once each way, so the retries do not start the job over.
    EXPECT_EQ(pointer_.shapes,
              (std::vector<int16_t>{platform::HOURGLASS, platform::DEFAULT_POINTER}));
}

TEST_F(CatalogPrintTest, IgnoreAtTheFirstHeaderStopsBeforeAnythingIsPrinted) {
    MakeCatalog(2);
    FailingPrinter failing(printer_);
    failing.failAt = {1};
    // The header gives up and returns false, and PrintCatalog leaves before it reaches the element
    // loop.
    boxes_.answers = {mb::IDIGNORE};
    window::PrintCatalog(p_, failing);
    EXPECT_EQ(failing.endDocs, 0);
    EXPECT_TRUE(pointer_.shapes.empty()) << "the hourglass never showed";
}

TEST_F(CatalogPrintTest, IgnoreInTheElementLoopStopsWithoutEndingTheDocument) {
    MakeCatalog(5);
    FailingPrinter failing(printer_);
    // The header uses calls 1 to 9 and the first element calls 10 to 13, so call 15 is the second
    // element's date.
    failing.failAt = {15};  // inside the second element line
    boxes_.answers = {mb::IDIGNORE};
    window::PrintCatalog(p_, failing);
    // The document is left open, yet the pointer has to go back to its normal shape.
    EXPECT_EQ(failing.endDocs, 0);
    EXPECT_EQ(pointer_.shapes,
              (std::vector<int16_t>{platform::HOURGLASS, platform::DEFAULT_POINTER}));
}

TEST_F(CatalogPrintTest, AbortReleasesTheStoreAndEndsTheProgram) {
    MakeCatalog(2);
    FailingPrinter failing(printer_);
    failing.failAt = {1};
    boxes_.answers = {mb::IDABORT};
    // The exception that ends the program is not among those PrintCatalog handles, so it passes
    // through to the test.
    EXPECT_THROW(window::PrintCatalog(p_, failing), platform::ProgramEnded);
    // A block handle of 0 shows that the store was freed on the way out.
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
}

// --- Printer Setup and Printer Font Setup --------------------------------

TEST_F(CatalogPrintTest, PrinterSetupSendsTheNextPrintToTheChosenFile) {
    MakeCatalog(1);
    printdlg_testing::ScriptedForms forms;
    const fs::path chosen = root_ / "chosen.pdf";
    forms.onSetup = printdlg_testing::Choose(win16::PDF_DEVICE, chosen.string());
    // A document in progress is ended by a confirmed setup.
    printer_.Print("pending");
    // 1 is the answer for a confirmed setup; the next test covers 0 for cancelled and -2 for a
    // device that cannot be set up.
    EXPECT_EQ(window::PrinterSetupDialog(p_, printer_), 1);
    // The pending text went to the old file, which exists because the setup finished that document
    // first.
    EXPECT_TRUE(fs::exists(pdf_));
    window::PrintCatalog(p_, printer_);
    const PdfText pdf = pdf_testing::ReadPdf(chosen.string());
    ASSERT_TRUE(pdf.ok);
    // Two header lines and one element, so nothing of the pending document got into the new file.
    EXPECT_EQ(Lines(pdf).size(), 3u);
}

TEST_F(CatalogPrintTest, ACancelledOrFailedPrinterSetupChangesNothing) {
    const struct {
        const char* name;
        bool confirm;
        const char* device;
        int16_t expected;
    } cases[] = {{"cancelled", false, win16::PDF_DEVICE, 0},
                 {"driver without EXTDEVICEMODE", true, "Broken Printer", -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printdlg_testing::ScriptedForms forms;
        forms.confirm = c.confirm;
        forms.onSetup = printdlg_testing::Choose(c.device);
        // The whole text is compared, so a partly written device entry would be noticed as well.
        const std::string before = windows_.WinIniText();
        EXPECT_EQ(window::PrinterSetupDialog(p_, printer_), c.expected);
        EXPECT_EQ(windows_.WinIniText(), before);
        EXPECT_TRUE(boxes_.asked.empty());
    }
}

TEST_F(CatalogPrintTest, PrinterFontSetupKeepsOnlyTheFaceAndPrintingUsesItAt10Points) {
    printdlg_testing::ScriptedForms forms;
    // Chooses a size and styles along with the face, so that the checks below can show that these
    // are dropped.
    forms.onFont = [](win16::FontChoice& f) {
        f.face = "DejaVu Serif";
        f.pointSize = 24;
        f.bold = true;
        f.italic = true;
    };
    p_.settings.PrinterFontName = "Arial";
    ASSERT_TRUE(window::PrinterFontSetup(p_, printer_));
    // The dialog opened on the current face at 10 points, within 6..72.
    EXPECT_EQ(forms.shownFont.face, "Arial");
    EXPECT_EQ(forms.shownFont.pointSize, 10);
    EXPECT_EQ(forms.shownFont.minSize, 6);
    EXPECT_EQ(forms.shownFont.maxSize, 72);
    EXPECT_TRUE(forms.shownFont.onlyExisting);
    EXPECT_EQ(win16_testing::LiveScreenDCs(), 0u) << "the screen's device context was kept";
    EXPECT_EQ(p_.settings.PrinterFontName, "DejaVu Serif");
    // The new face is also handed to the frontend as a setting, and not just changed in memory.
    EXPECT_EQ(frontend_.Setting("FONTNAME"), "DejaVu Serif");

    MakeCatalog(1);
    window::PrintCatalog(p_, printer_);
    QProcess fonts;
    // pdffonts lists the fonts used in the file. Bold and italic would show up as part of a font's
    // name there.
    fonts.start("pdffonts", {QString::fromStdString(pdf_.string())});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains("DejaVuSerif")) << list.toStdString();
    EXPECT_FALSE(list.contains("Bold")) << list.toStdString();
    EXPECT_FALSE(list.contains("Italic")) << list.toStdString();
    // 10 points: the header line's words are about 10 points high.
    const auto lines = Lines(Printed());
    ASSERT_FALSE(lines.empty());
    const PdfWord& date = lines[0].words.at(0);
    // A word's box is somewhat taller than its font size, hence 12 for 10 points. Text at the 24
    // points chosen in the dialog would lie far outside the tolerance.
    EXPECT_NEAR(date.yMax - date.yMin, 12, 2.5);
}

TEST_F(CatalogPrintTest, ACancelledFontSetupKeepsTheFace) {
    printdlg_testing::ScriptedForms forms;
    forms.confirm = false;
    EXPECT_FALSE(window::PrinterFontSetup(p_, printer_));
    EXPECT_EQ(p_.settings.PrinterFontName, "DejaVu Sans");
    // Cancelling must not write the old face back as a setting either.
    EXPECT_TRUE(frontend_.settings.empty());
}

// --- the File menu of the real window ------------------------------------

TEST_F(CatalogPrintTest, TheFileMenuPrintsThroughTheWindowsPrinterObject) {
    const std::unique_ptr<window::Arklist> window = WindowPrintingTo(printer_);
    window::Arklist& w = *window;

    // The menu command answers with a message of its own, different from the one PrintCatalog
    // shows when it has no file.
    p_.catalog.TempCatalogOpen = false;
    w.Menus().mnuFilePrint->trigger();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "No information to process, command canceled");
    EXPECT_FALSE(fs::exists(pdf_));

    MakeCatalog(4);
    w.Menus().mnuFilePrint->trigger();
    // Two header lines and four elements.
    EXPECT_EQ(Lines(Printed()).size(), 6u);

    printdlg_testing::ScriptedForms forms;
    forms.onFont = [](win16::FontChoice& f) { f.face = "DejaVu Serif"; };
    w.Menus().mnuFilePrinterFont->trigger();
    EXPECT_EQ(forms.fontRuns, 1);
    EXPECT_EQ(p_.settings.PrinterFontName, "DejaVu Serif");
    // With the real window as frontend the setting ends up in the ini file, where the test above
    // saw it only in the recording.
    EXPECT_EQ(GetIniString("Arklist", "FONTNAME", "", p_.values.IniFile), "DejaVu Serif");

    const fs::path chosen = root_ / "via-menu.pdf";
    forms.onSetup = printdlg_testing::Choose(win16::PDF_DEVICE, chosen.string());
    w.Menus().mnuFilePrinterSetup->trigger();
    EXPECT_EQ(forms.setupRuns, 1);
    // Printing again through the same printer object shows that the menu's setup and its print
    // command share one printer.
    w.Menus().mnuFilePrint->trigger();
    EXPECT_TRUE(pdf_testing::ReadPdf(chosen.string()).ok);
}

// No PDF file set in Printer Setup (the port FILE:): Print asks for the file,
// and Cancel there ends the print as quietly as Cancel in any dialog.
TEST_F(CatalogPrintTest, CancelInThePrintToFileDialogEndsThePrintQuietly) {
    // Replaces the entry from SetUp, and a printer of its own is created after it with the
    // scripted chooser.
    windows_.WriteWinIni("[windows]\ndevice=PDF Printer,PDF,FILE:\n");
    pdf_testing::ScriptedChooser chooser;
    platform::SystemPrinter printer(&chooser);
    const std::unique_ptr<window::Arklist> window = WindowPrintingTo(printer);
    window::Arklist& w = *window;
    MakeCatalog(3);

    w.Menus().mnuFilePrint->trigger();
    // With no path set, the chooser answers as Cancel does. Asking once shows that the cancelled
    // choice is not retried.
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_TRUE(boxes_.asked.empty()) << boxes_.asked[0].text;
    EXPECT_EQ(ending_.calls, 0);
    // Store and catalog stay open, which the second print below depends on.
    EXPECT_NE(p_.catalog.zrMBA.hBlock, 0);
    EXPECT_TRUE(p_.catalog.TempCatalogOpen);
    // The choice is made while the first header prints, before the hourglass is set, so the normal
    // shape is the only one that may be recorded.
    for (int16_t shape : pointer_.shapes)
        EXPECT_EQ(shape, platform::DEFAULT_POINTER);  // no hourglass left

    // The next Print asks again and prints the whole catalog.
    pdf_ = root_ / "chosen.pdf";
    // pdf_ and the chooser name the same file, so Printed reads what the user would have chosen.
    chooser.path = pdf_.string();
    w.Menus().mnuFilePrint->trigger();
    EXPECT_EQ(chooser.calls, 2);
    EXPECT_TRUE(boxes_.asked.empty());
    // Two header lines and all three elements: the cancelled print left nothing behind and used
    // nothing up.
    EXPECT_EQ(Lines(Printed()).size(), 5u);
}

TEST_F(CatalogPrintTest, AnErrorRaisedAgainEndsWithThePlatformsReport) {
    FailingPrinter failing(printer_);
    failing.failAt = {1};
    const std::unique_ptr<window::Arklist> window = WindowPrintingTo(failing);
    window::Arklist& w = *window;
    MakeCatalog(1);
    // An answer outside the table gives action code 3.
    boxes_.answers = {0};
    // Called directly: an exception must not cross Qt's signal code.
    EXPECT_THROW(w.PrintCommand(), platform::ProgramEnded);
    // The first box is the program's question and the second the report of the error raised again,
    // which has to name its number.
    ASSERT_EQ(boxes_.asked.size(), 2u);
    EXPECT_EQ(boxes_.asked[0].text, "Printer Error.");
    EXPECT_NE(boxes_.asked[1].text.find("482"), std::string::npos) << boxes_.asked[1].text;
    // The store is freed on this way out too, as it is after Abort.
    EXPECT_EQ(p_.catalog.zrMBA.hBlock, 0);
}

}  // namespace
