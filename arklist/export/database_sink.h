// The common part of the database sinks: the order of the calls, and one
// transaction per catalog that any failure rolls back.
#pragma once

#include <string_view>

#include "arklist/export/member_sink.h"
#include "arklist/export/sink_order.h"

class DatabaseSink : public MemberSink {
  public:
    void BeginCatalog(std::string_view catalogPath) final {
        order_.Begin(catalogPath);
        Guarded([&] { Begin(catalogPath); });
    }
    void Add(const MemberRow& row) final {
        order_.Add(row);
        Guarded([&] { Insert(row); });
    }
    void EndCatalog() final {
        order_.End();
        Guarded([&] { End(); });
    }
    void Finish() final { order_.Finish(); }

  protected:
    // Starts the catalog's transaction and removes its old rows.
    virtual void Begin(std::string_view catalogPath) = 0;
    virtual void Insert(const MemberRow& row) = 0;
    // Writes what is left and commits.
    virtual void End() = 0;
    // Ends the transaction without a word.
    virtual void Rollback() noexcept = 0;

    // For the destructor of a sink: a catalog begun and never ended is
    // rolled back there.
    bool inCatalog() const { return order_.inCatalog(); }

  private:
    // A failure rolls the catalog back and ends the sink's use.
    template <typename F>
    void Guarded(F&& f) {
        try {
            f();
        } catch (...) {
            Rollback();
            order_.Break();
            throw;
        }
    }

    SinkOrder order_;
};
