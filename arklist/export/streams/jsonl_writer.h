// Members as JSON Lines: one JSON object per member and line (LF), with the
// keys of kExportColumns in that order. Texts are cleaned to valid UTF-8
// (AppendCleanText) and escaped: the quote, the backslash, every control
// character below U+0020 and U+2028/U+2029 (which JavaScript reads as line
// ends); everything else is written as it is. Sizes are JSON numbers up to
// 2^64-1 (a reader must keep 64-bit integers to read the largest exactly),
// crc32 a string of eight hex digits, the flags booleans, an invalid date
// null, archive_hex null where the path's bytes are its text.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "arklist/export/member_row.h"
#include "arklist/export/member_sink.h"
#include "arklist/export/streams/row_writer.h"

// Appends one text as a JSON string, cleaned and escaped as the lines' are.
void AppendJsonText(std::string& out, std::string_view text);

// Appends one member's line, the LF included.
void AppendJsonLine(std::string& out, const MemberRow& row);

// Writes each row's line to `out` (RowWriter).
class JsonLinesWriter : public RowWriter {
  public:
    explicit JsonLinesWriter(std::ostream& out);
};

// A MemberSink over a JsonLinesWriter on `out`.
std::unique_ptr<MemberSink> MakeJsonLinesSink(std::ostream& out);
