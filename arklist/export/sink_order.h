// Keeps the calls on a MemberSink in their one allowed order.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "arklist/export/member_row.h"

class SinkOrder {
  public:
    void Begin(std::string_view catalogPath) {
        NotBroken();
        Require(state_ == State::Between, "BeginCatalog inside a catalog or after Finish");
        state_ = State::InCatalog;
        catalog_.assign(catalogPath);
    }
    void Add(const MemberRow& row) const {
        NotBroken();
        Require(state_ == State::InCatalog, "Add outside BeginCatalog/EndCatalog");
        Require(row.catalogPath == catalog_, "Add of a row of another catalog");
    }
    void End() {
        NotBroken();
        Require(state_ == State::InCatalog, "EndCatalog without BeginCatalog");
        state_ = State::Between;
    }
    void Finish() {
        NotBroken();
        Require(state_ == State::Between, "Finish inside a catalog or twice");
        state_ = State::Finished;
    }
    // After a failure the sink takes no more calls: its catalog was rolled
    // back and the caller has been told.
    void Break() { broken_ = true; }
    bool inCatalog() const { return state_ == State::InCatalog; }
    const std::string& catalog() const { return catalog_; }

  private:
    void NotBroken() const { Require(!broken_, "call after a failure"); }
    enum class State { Between, InCatalog, Finished };
    static void Require(bool ok, const char* what) {
        if (!ok) throw std::logic_error(std::string("MemberSink: ") + what);
    }
    State state_ = State::Between;
    std::string catalog_;
    bool broken_ = false;
};
