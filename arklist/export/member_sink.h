// Where exported members go: a CSV or JSON Lines stream, an SQLite file or
// a PostgreSQL database, all fed the same way.
#pragma once

#include <string_view>

#include "arklist/export/member_row.h"

// The calls come in this order, for any number of catalogs:
//
//   BeginCatalog(path); Add(row)...; EndCatalog();   ...   Finish();
//
// Every row given to Add belongs to the catalog opened last (row.catalogPath
// equals its path) and stays the caller's. A database sink replaces every
// row it held of that catalog in one transaction that EndCatalog commits; a
// catalog that is begun and never ended (a read that failed half-way, the
// sink destroyed) leaves the database as it was. The stream sinks write as
// the rows come and ignore the catalog boundaries beyond keeping the calls
// in order. A call out of this order raises std::logic_error; a failure to
// write raises ExportError, after which the catalog being written is rolled
// back and the sink takes no more calls.
class MemberSink {
  public:
    virtual ~MemberSink() = default;
    virtual void BeginCatalog(std::string_view catalogPath) = 0;
    virtual void Add(const MemberRow& row) = 0;
    virtual void EndCatalog() = 0;
    // Flushes what is buffered; no call may follow.
    virtual void Finish() = 0;
};
