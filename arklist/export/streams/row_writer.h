// A writer of one line per member to an output stream, through a buffer of
// its own: the common part of the CSV and JSON Lines writers.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "arklist/export/member_row.h"

class RowWriter {
  public:
    // Appends one member's line, line end included, to the buffer.
    using AppendLine = std::function<void(std::string& out, const MemberRow& row)>;

    // `prologue` (a header line) is written before the first row. The
    // stream stays the caller's and must outlive the writer.
    RowWriter(std::ostream& out, AppendLine append, std::string prologue = {});
    // Hands what is buffered to the stream; a failure then goes unreported:
    // call Flush first.
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void Write(const MemberRow& row);
    // Hands the buffer to the stream and flushes it; raises ExportError
    // (Output) when the stream has failed at any point.
    void Flush();

  private:
    void HandOver();

    std::ostream& out_;
    AppendLine append_;
    std::string buffer_;
};
