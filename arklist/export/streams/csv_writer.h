// Members as CSV after RFC 4180: a header line of kExportColumns, one line
// per member, CRLF line ends. A field that holds a comma, a double quote, a
// CR or an LF is quoted, its quotes doubled; no other field is. Texts are
// cleaned to valid UTF-8 (AppendCleanText); the stored bytes are in the hex
// columns name_hex and archive_hex (archive_hex empty where the path's bytes
// are its text). Booleans are 1 and 0, an invalid date an empty field.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "arklist/export/member_row.h"
#include "arklist/export/member_sink.h"
#include "arklist/export/streams/row_writer.h"

// How texts go into cells. Exact: as they are, so that the data stay
// exact. SpreadsheetSafe: a text that a spreadsheet would take for a
// formula (it starts with =, +, -, @, a tab or a CR, OWASP's list) gets a
// ' in front, which a spreadsheet shows as text and which is then part of
// the field for any other reader.
enum class CsvCells { Exact, SpreadsheetSafe };

// Appends the header line or one member's line, CRLF included.
void AppendCsvHeader(std::string& out);
// Appends one text field, cleaned and quoted where it needs quotes.
void AppendCsvText(std::string& out, std::string_view text, CsvCells cells = CsvCells::Exact);
void AppendCsvRow(std::string& out, const MemberRow& row, CsvCells cells = CsvCells::Exact);

// Writes the header line, then each row, to `out` (RowWriter).
class CsvWriter : public RowWriter {
  public:
    explicit CsvWriter(std::ostream& out, CsvCells cells = CsvCells::Exact);
};

// A MemberSink over a CsvWriter on `out`: several catalogs make one table.
std::unique_ptr<MemberSink> MakeCsvSink(std::ostream& out, CsvCells cells = CsvCells::Exact);
