// The tables of an SQLite export (docs/export-database.md describes them).
#pragma once

class SqliteDb;

// The schema version kept in PRAGMA user_version.
inline constexpr int kSqliteSchemaVersion = 1;

// Creates the tables, indexes and the name index where the database has
// none yet (a new file included); accepts a database that holds them at
// this version. Raises ExportError (Database) for a database of another
// version, or one that has a table of these names of its own.
void PrepareSqliteSchema(SqliteDb& db);

// Raises ExportError (Database) unless the database holds the tables at
// this version; changes nothing.
void CheckSqliteSchema(SqliteDb& db);
