// The MemberSink over a stream writer (CsvWriter, JsonLinesWriter): rows go
// to the writer as they come, catalogs one after another into one output.
#pragma once

#include <ostream>

#include "arklist/export/member_sink.h"
#include "arklist/export/sink_order.h"

template <typename Writer>
class StreamSink final : public MemberSink {
  public:
    // `options` go to the writer after the stream.
    template <typename... Options>
    explicit StreamSink(std::ostream& out, Options... options) : writer_(out, options...) {}
    void BeginCatalog(std::string_view catalogPath) override { order_.Begin(catalogPath); }
    void Add(const MemberRow& row) override {
        order_.Add(row);
        writer_.Write(row);
    }
    void EndCatalog() override { order_.End(); }
    void Finish() override {
        order_.Finish();
        writer_.Flush();
    }

  private:
    SinkOrder order_;
    Writer writer_;
};
