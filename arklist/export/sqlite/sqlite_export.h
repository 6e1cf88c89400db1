// The SQLite export: catalogs, archives and members in one database file,
// any number of catalogs side by side (docs/export-database.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "arklist/export/member_sink.h"

// Opens the database at `path`, creating the file and the tables where
// needed (PrepareSqliteSchema). Each catalog is written in one transaction:
// BeginCatalog starts it and removes every row the database held of a
// catalog of that path, EndCatalog adds the name index entries and
// commits. Raises ExportError (Connection) when the file cannot be opened,
// (Database) when it is not an export database or refuses a statement.
std::unique_ptr<MemberSink> MakeSqliteSink(const std::string& path);

class SqliteDb;
// What a user of the export's tables adds to a catalog's transaction: run
// by EndCatalog with the catalog's id, after its rows and before the
// commit, so that it is committed with them or not at all. A raise rolls
// the catalog back.
using SqliteCatalogExtras = std::function<void(SqliteDb& db, int64_t catalogId)>;
std::unique_ptr<MemberSink> MakeSqliteSink(const std::string& path, SqliteCatalogExtras extras);
