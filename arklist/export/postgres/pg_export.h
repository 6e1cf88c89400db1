// The PostgreSQL export: the schema of the SQLite export in a database that
// several machines share (docs/export-database.md).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "arklist/export/member_sink.h"

// Connects with `url` as given (PgConnection) and creates what is missing
// of the schema (PreparePgSchema). Each catalog is one transaction:
// BeginCatalog starts it and removes every row the database held of a
// catalog of that path, the members go in by COPY as they come, EndCatalog
// writes the archives and commits. Two machines exporting the same catalog
// at once take turns. Raises ExportError (Connection) when the server
// cannot be reached, (Database) when it refuses; messages never show the
// password of the URL. `trigramIndex`, where given, is set to whether the
// database has the trigram index on member names (the pg_trgm extension was
// there or could be created; without it a search scans).
std::unique_ptr<MemberSink> MakePostgresSink(const std::string& url, bool* trigramIndex = nullptr);

class PgConnection;
// What a user of the export's tables adds to a catalog's transaction: run
// in the transaction that puts the catalog in place (step 2), with the new
// catalog's id, before its commit. A raise rolls the catalog back.
using PgCatalogExtras = std::function<void(PgConnection& db, const std::string& catalogId)>;
std::unique_ptr<MemberSink> MakePostgresSink(const std::string& url, PgCatalogExtras extras);
