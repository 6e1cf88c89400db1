// The library's own tables in an SQLite file, beside the export's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/library/library.h"
#include "arklist/library/library_addition.h"

class SqliteDb;

// Creates the export's tables and the library's where the file has none
// (PrepareSqliteSchema); accepts a library of this version. Raises
// ExportError (Database) for one of a newer version or a file that is no
// library; waits up to `busyMs` for another writer.
void PrepareSqliteLibrary(SqliteDb& db, int busyMs);

// Writes the entry of catalog `catalogId`, whose export rows are in the
// open transaction.
void WriteSqliteLibraryEntry(SqliteDb& db, int64_t catalogId, const LibraryAddition& add);

std::vector<LibraryEntry> ReadSqliteLibrary(SqliteDb& db);
std::vector<ArchiveStat> ReadSqliteArchiveStats(SqliteDb& db, const std::string& catalog);
bool RemoveSqliteLibraryEntry(SqliteDb& db, const std::string& catalog);
