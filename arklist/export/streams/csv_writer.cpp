/*
 * Turns member rows into CSV lines, appended to a string the caller owns. VisitExportFields hands
 * a row's fields to a CsvLine, which puts the commas between them and ends the line with CRLF.
 * Text fields are cleaned and, where needed, quoted, and the spreadsheet mode also marks text that
 * would start a formula. CsvWriter passes the header and a row function to RowWriter, and
 * MakeCsvSink wraps it as a sink.
 */
#include "arklist/export/streams/csv_writer.h"

#include <charconv>

#include "arklist/export/export_columns.h"
#include "arklist/export/streams/stream_sink.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/dos_stamp.h"

namespace {

bool StartsAFormula(std::string_view text) {
    return !text.empty() && ContainsAnyOf<'=', '+', '-', '@', '\t', '\r'>(text.substr(0, 1));
}

// Cleans the text straight into `out`; only a field that turns out to need
// quotes is copied once more.
void QuotedIfNeeded(std::string& out, std::string_view text, CsvCells cells) {
    const size_t start = out.size();
    // Added before the check for quotes, so it ends up inside them: the text =1,2 becomes "'=1,2".
    if (cells == CsvCells::SpreadsheetSafe && StartsAFormula(text)) out.push_back('\'');
    AppendCleanText(out, text);
    // Looks only at what this call appended, since earlier fields in `out` have commas of their
    // own. A field a"b is taken out again and written as "a""b".
    if (!ContainsAnyOf<',', '"', '\r', '\n'>(std::string_view(out).substr(start))) return;
    const std::string field = out.substr(start);
    out.resize(start);
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// One line, its fields separated as they are added.
class CsvLine {
  public:
    explicit CsvLine(std::string& out, CsvCells cells = CsvCells::Exact)
        : out_(out), cells_(cells) {}
    void Text(std::string_view text) {
        Separate();
        QuotedIfNeeded(out_, text, cells_);
    }
    template <typename T>
    void Number(T value) {
        Separate();
        // A 64-bit integer takes at most 20 characters, sign included, so the buffer cannot run
        // out.
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    }
    void Stamp(uint16_t dosDate, uint16_t dosTime) {
        Separate();
        AppendIsoDateTime(out_, dosDate, dosTime);
    }
    void OptionalHex(std::string_view bytes) { Hex(bytes); }
    void Flag(bool on) {
        Separate();
        out_.push_back(on ? '1' : '0');
    }
    // Neither cleans nor quotes, so the text must hold no comma, quote or line break.
    void Raw(std::string_view text) {
        Separate();
        out_.append(text);
    }
    void Hex(std::string_view bytes) {
        Separate();
        AppendHex(out_, bytes);
    }
    void Crc(uint32_t crc) {
        Separate();
        AppendCrc32(out_, crc);
    }
    void End() { out_.append("\r\n"); }

  private:
    // A flag rather than a look at `out`, which may already hold earlier lines; an empty first
    // field still counts as started.
    void Separate() {
        if (started_) out_.push_back(',');
        started_ = true;
    }
    std::string& out_;
    CsvCells cells_;
    bool started_ = false;
};

}  // namespace

void AppendCsvText(std::string& out, std::string_view text, CsvCells cells) {
    QuotedIfNeeded(out, text, cells);
}

void AppendCsvHeader(std::string& out) {
    CsvLine line(out);
    for (const std::string_view column : kExportColumns) line.Raw(column);
    line.End();
}

void AppendCsvRow(std::string& out, const MemberRow& row, CsvCells cells) {
    CsvLine line(out, cells);
    VisitExportFields(row, line);
    line.End();
}

namespace {

std::string HeaderLine() {
    std::string header;
    AppendCsvHeader(header);
    return header;
}

// RowWriter's row function has no parameter for the cell mode, so each mode has its own wrapper
// and the constructor picks one.
void AppendExactRow(std::string& out, const MemberRow& row) { AppendCsvRow(out, row); }

void AppendSpreadsheetSafeRow(std::string& out, const MemberRow& row) {
    AppendCsvRow(out, row, CsvCells::SpreadsheetSafe);
}

}  // namespace

CsvWriter::CsvWriter(std::ostream& out, CsvCells cells)
    : RowWriter(out, cells == CsvCells::Exact ? AppendExactRow : AppendSpreadsheetSafeRow,
                HeaderLine()) {}

std::unique_ptr<MemberSink> MakeCsvSink(std::ostream& out, CsvCells cells) {
    return std::make_unique<StreamSink<CsvWriter>>(out, cells);
}
