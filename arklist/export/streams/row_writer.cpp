#include "arklist/export/streams/row_writer.h"

#include "arklist/export/export_error.h"

namespace {

// The buffer goes to the stream once it holds this much.
constexpr size_t kChunk = 1 << 16;

}  // namespace

RowWriter::RowWriter(std::ostream& out, AppendLine append, std::string prologue)
    : out_(out), append_(append), buffer_(std::move(prologue)) {
    buffer_.reserve(kChunk + 4096);
}

RowWriter::~RowWriter() { HandOver(); }

void RowWriter::Write(const MemberRow& row) {
    append_(buffer_, row);
    if (buffer_.size() >= kChunk) HandOver();
}

void RowWriter::Flush() {
    HandOver();
    out_.flush();
    if (!out_.good())
        throw ExportError(ExportError::Kind::Output, "The export could not be written.");
}

// A stream that has failed stays failed, for Flush to report.
void RowWriter::HandOver() {
    if (!buffer_.empty() && out_.good())
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}
