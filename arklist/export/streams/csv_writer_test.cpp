/*
 * Checks the CSV output as single lines from AppendCsvRow, as whole documents from CsvWriter and
 * as one table of several catalogs from the sink. Rows are written, parsed back by ParseCsv and
 * compared with the fields FieldsOf derives from the same row, so that quoting is judged by what a
 * reader gets. Where the exact bytes matter (quotes, the formula guard, the sample row), the text
 * itself is compared. The last tests cover the order of sink calls and a stream that has failed.
 */
#include "arklist/export/streams/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "arklist/export/export_columns.h"
#include "arklist/export/export_error.h"
#include "arklist/export/export_test_support.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/dos_stamp.h"

namespace {

using export_test::ParseCsv;
using export_test::SampleRow;
using export_test::TrickyRows;

// The whole document for `rows`. Flush must come before str(): the writer keeps lines in a buffer
// of its own, and a short document would otherwise still be there.
std::string CsvOf(const std::vector<MemberRow>& rows) {
    std::ostringstream out;
    CsvWriter w(out);
    for (const MemberRow& r : rows) w.Write(r);
    w.Flush();
    return out.str();
}

// The fields a reader must get back for `r`, in column order.
std::vector<std::string> FieldsOf(const MemberRow& r) {
    // Flags are 1 and 0 in CSV, not the true and false of the JSON lines.
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    std::string crc;
    AppendCrc32(crc, r.crc32);
    return {CleanText(r.name),
            CleanText(r.archivePath),
            std::to_string(r.size),
            std::to_string(r.compressedSize),
            IsoDateTime(r.dosDate, r.dosTime),
            crc,
            std::to_string(r.method),
            CleanText(r.methodName),
            flag(r.encrypted()),
            flag(r.dataDescriptor()),
            flag(r.utf8()),
            std::to_string(r.flags),
            std::to_string(r.dosDate),
            std::to_string(r.dosTime),
            CleanText(r.comment),
            CleanText(r.archiveComment),
            CleanText(r.catalogPath),
            HexBytes(r.nameBytes),
            HexBytes(r.archivePathBytes)};
}

TEST(CsvWriter, EveryTrickyRowReadsBackFieldForField) {
    for (const auto& c : TrickyRows()) {
        SCOPED_TRACE(c.what);
        // One document per row, so that a broken quote cannot spill into the next case and the
        // trace names the row at fault. The two records are the header and the row.
        const std::string csv = CsvOf({c.row});
        const auto records = ParseCsv(csv);
        ASSERT_TRUE(records.has_value()) << csv;
        ASSERT_EQ(records->size(), 2u);
        EXPECT_EQ((*records)[1], FieldsOf(c.row));
    }
}

TEST(CsvWriter, HeaderNamesTheColumns) {
    // Without any row the flush still has the header to hand over, so an empty export is a table
    // with no lines rather than an empty file.
    const auto records = ParseCsv(CsvOf({}));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0],
              std::vector<std::string>(kExportColumns.begin(), kExportColumns.end()));
}

struct FieldCase {
    const char* what;
    std::string name;
    std::string field;  // the name's field exactly as written
};

// The zero byte case gives its length, 3, because a std::string made from a bare literal would end
// at the zero. Its expected field is split into two literals because b is a hex digit: written
// together, \xBD would take the b into the escape.
const FieldCase kFields[] = {
    {"plain text is not quoted", "a b.txt", "a b.txt"},
    {"comma", "a,b", "\"a,b\""},
    {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"embedded CRLF kept inside quotes", "x\r\ny", "\"x\r\ny\""},
    {"bare LF", "x\ny", "\"x\ny\""},
    {"bare CR", "x\ry", "\"x\ry\""},
    {"semicolon and tab need no quotes", "a;b\tc", "a;b\tc"},
    {"leading and trailing spaces kept", " a ", " a "},
    {"zero byte", std::string("a\0b", 3),
     "a\xEF\xBF\xBD"
     "b"},
};

TEST(CsvWriter, QuotesExactlyTheFieldsThatNeedIt) {
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.what);
        std::string line;
        AppendCsvRow(line, SampleRow(c.name));
        // The comma after the field is compared too, so a field that goes on too long fails: for
        // "a b.txt" the first 8 characters must be the 7 of the name and the comma.
        EXPECT_EQ(line.substr(0, c.field.size() + 1), c.field + ",");
    }
}

// What a spreadsheet would take for a formula (OWASP's list) gets a ' in
// front when asked; by default every text is written as it is.
TEST(CsvWriter, SpreadsheetSafeCellsStartFormulasWithAQuote) {
    // The ' belongs to the field, so it stands inside the quotes where there are any: a CR forces
    // quotes and gives "' and then the CR, while a tab needs none and gives ' and then the tab. A
    // sign further inside the text changes nothing.
    const struct {
        const char* what;
        std::string text, exact, safe;  // the field as written
    } cases[] = {
        {"equals", "=HYPERLINK(\"http://x\",\"y\")", "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"plus", "+1.txt", "+1.txt", "'+1.txt"},
        {"minus", "-rf.txt", "-rf.txt", "'-rf.txt"},
        {"at", "@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
        {"tab", "\t=1", "\t=1", "'\t=1"},
        {"carriage return", "\r=1", "\"\r=1\"", "\"'\r=1\""},
        {"inside the text", "a=b-c+d@e", "a=b-c+d@e", "a=b-c+d@e"},
        {"plain", "readme.txt", "readme.txt", "readme.txt"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemberRow r = SampleRow(c.text);
        // The same text goes into the name and the comment, so that the guard is checked in the
        // first column and in a later one.
        r.comment = c.text;
        for (const CsvCells cells : {CsvCells::Exact, CsvCells::SpreadsheetSafe}) {
            const std::string& field = cells == CsvCells::Exact ? c.exact : c.safe;
            std::string line;
            AppendCsvRow(line, r, cells);
            EXPECT_EQ(line.substr(0, field.size() + 1), field + ",");
            // The comment has no fixed position in the line, so it is found by its neighbours:
            // dos_time, 24591 in the sample row, before it and the empty archive comment after it.
            // For "+1.txt" in the safe mode this looks for ,24591,'+1.txt,, in the line.
            EXPECT_NE(line.find(",24591," + field + ",,"), std::string::npos)
                << line;  // the comment
        }
    }
    // The numbers, the hex and the stamp are never formulas.
    std::string safe, exact;
    // No text of this row starts with a formula sign, so the two modes may differ only if the
    // guard touched a column that is not a text.
    AppendCsvRow(safe, SampleRow("a"), CsvCells::SpreadsheetSafe);
    AppendCsvRow(exact, SampleRow("a"));
    EXPECT_EQ(safe, exact);
}

TEST(CsvWriter, WritesTheSampleRowExactly) {
    MemberRow r = SampleRow("DOCS/README.TXT");
    // The flags come out as 1 + 2048 = 2049, and as 1,0,1 in the three columns before. The stamp
    // is the sample row's: 7713 is 15 * 512 + 1 * 32 + 1, the first of January 1995, and 24591 is
    // 12 * 2048 + 15, twelve o'clock and 15 steps of two seconds.
    r.flags = kFlagEncrypted | kFlagUtf8;
    r.nameBytes = "DOCS/README.TXT";
    // Path bytes that are set fill archive_hex, the last column; the byte 9A is not valid UTF-8
    // and so shows only as hex.
    r.archivePathBytes = "\x9A";
    std::string line;
    AppendCsvRow(line, r);
    EXPECT_EQ(
        line,
        "DOCS/README.TXT,/srv/zips/TOOLS.ZIP,1234,567,1995-01-01T12:00:30,1C291CA3,8,Deflated,"
        "1,0,1,2049,7713,24591,,,/cat/one.ARK,444f43532f524541444d452e545854,9a\r\n");
}

TEST(CsvWriter, EveryRecordEndsInCrlfAndManyRowsStayApart) {
    std::vector<MemberRow> rows;
    // The rows are then repeated by an index modulo 17, which is in range only if TrickyRows gives
    // at least 17 rows; with fewer, the first repeat would read past the end.
    for (const auto& c : TrickyRows()) rows.push_back(c.row);
    // Enough rows to pass the writer's buffer several times.
    while (rows.size() < 5000) rows.push_back(rows[rows.size() % 17]);
    const std::string csv = CsvOf(rows);
    const auto records = ParseCsv(csv);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), rows.size() + 1);
    // Comparing a sample is enough here, since the record count already shows that no row was
    // split or joined: with 5000 rows these are the indexes 0, 997 and so on up to 4985. Record 0
    // is the header, so row i is record i + 1.
    for (size_t i = 0; i < rows.size(); i += 997) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*records)[i + 1], FieldsOf(rows[i]));
    }
}

TEST(CsvSink, SeveralCatalogsMakeOneTable) {
    std::ostringstream out;
    auto sink = MakeCsvSink(out);
    sink->BeginCatalog("/cat/one.ARK");
    sink->Add(SampleRow("a", "/cat/one.ARK"));
    sink->EndCatalog();
    sink->BeginCatalog("/cat/two.ARK");
    sink->Add(SampleRow("b", "/cat/two.ARK"));
    sink->Add(SampleRow("c", "/cat/two.ARK"));
    sink->EndCatalog();
    sink->Finish();
    const auto records = ParseCsv(out.str());
    ASSERT_TRUE(records.has_value());
    // One header and three rows; a header repeated for the second catalog would make five.
    ASSERT_EQ(records->size(), 4u);
    EXPECT_EQ((*records)[1][0], "a");
    EXPECT_EQ((*records)[3][0], "c");
    // Index 16, counted from 0, is the catalog column, as in FieldsOf.
    EXPECT_EQ((*records)[3][16], "/cat/two.ARK");
}

// A refused call must leave the state as it was: after the refusals below, the open catalog can
// still be ended and the sink finished.
TEST(CsvSink, RefusesCallsOutOfOrder) {
    std::ostringstream out;
    auto sink = MakeCsvSink(out);
    EXPECT_THROW(sink->Add(SampleRow("a")), std::logic_error);
    EXPECT_THROW(sink->EndCatalog(), std::logic_error);
    sink->BeginCatalog("/cat/one.ARK");
    EXPECT_THROW(sink->BeginCatalog("/cat/two.ARK"), std::logic_error);
    // The row names another catalog than the open one, which is refused as well.
    EXPECT_THROW(sink->Add(SampleRow("a", "/cat/two.ARK")), std::logic_error);
    EXPECT_THROW(sink->Finish(), std::logic_error);
    sink->EndCatalog();
    sink->Finish();
    EXPECT_THROW(sink->BeginCatalog("/cat/one.ARK"), std::logic_error);
}

TEST(CsvWriter, AFailedStreamIsReported) {
    std::ostringstream out;
    // The stream has failed before the first byte. Write does not report that; it only fills the
    // buffer, and the error is left to Flush.
    out.setstate(std::ios::badbit);
    CsvWriter w(out);
    w.Write(SampleRow("a"));
    try {
        w.Flush();
        // Reached only when Flush returns without raising.
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.kind(), ExportError::Kind::Output);
    }
}

}  // namespace
