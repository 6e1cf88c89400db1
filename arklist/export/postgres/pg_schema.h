// The tables of a PostgreSQL export: those of the SQLite export, with
// PostgreSQL's types (docs/export-database.md describes them).
#pragma once

class PgConnection;

// The columns of members and of each table that holds a slice of it, as in
// CREATE TABLE: the export makes its tables from this text, not LIKE
// members, which would lock members while they fill.
extern const char* const kPgMemberColumns;

// The schema version, kept as the comment of the catalogs table.
inline constexpr int kPgSchemaVersion = 1;

// Creates what is missing, under a lock, so that several machines may
// start at once: the tables and indexes, and the trigram index on the
// names where the pg_trgm extension exists or may be created. Returns
// false when the trigram index could not be made (the search then scans).
// Raises ExportError (Database) for tables of another version or of
// someone else.
bool PreparePgSchema(PgConnection& db);

// Raises ExportError (Database) unless the tables are there at this
// version; changes nothing.
void CheckPgSchema(PgConnection& db);
