#include "arklist/export/sqlite/sqlite_schema.h"

#include <string>

#include "arklist/export/export_error.h"
#include "arklist/export/sqlite/sqlite_db.h"

namespace {

// What keeps an export of a million members within seconds:
// - A member's id is its catalog's id times 2^32 plus its place in the
//   catalog (seq): the rows of a catalog lie together in table order, with
//   no index of their own; catalog_id and seq are computed from it.
// - Values that follow from others are computed on reading, not stored:
//   the three flag bits, modified (the rule of IsoDateTime, in SQL), and
//   name_bytes where they are the name's UTF-8 (stored_name holds them only
//   where they differ).
// - No index beyond the keys and the name index: a size or date range
//   over a million members is one pass over the table.
// Sizes are INTEGER, the signed reading of their 64 bits (stored_integer.h);
// member_list shows them unsigned. member_names indexes the names by
// trigrams for substring and pattern queries, an external-content index
// over members that the export keeps in step with the table.
// catalog_removed makes deleting a catalog's row remove its archives,
// members and index entries, whether or not foreign keys are enforced.
constexpr const char* kSchema = R"sql(
CREATE TABLE catalogs (
    id       INTEGER PRIMARY KEY,
    path     TEXT NOT NULL UNIQUE,
    exported TEXT NOT NULL,
    archives INTEGER NOT NULL DEFAULT 0,
    members  INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE archives (
    catalog_id INTEGER NOT NULL REFERENCES catalogs (id) ON DELETE CASCADE,
    archive_no INTEGER NOT NULL,
    path       TEXT NOT NULL,
    path_bytes BLOB,
    comment    TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (catalog_id, archive_no)
);
CREATE TABLE members (
    id              INTEGER PRIMARY KEY,
    catalog_id      INTEGER GENERATED ALWAYS AS (id >> 32) VIRTUAL,
    seq             INTEGER GENERATED ALWAYS AS (id & 0xFFFFFFFF) VIRTUAL,
    archive_no      INTEGER NOT NULL,
    name            TEXT NOT NULL,
    stored_name     BLOB,
    name_bytes      BLOB GENERATED ALWAYS AS (coalesce(stored_name, CAST(name AS BLOB))) VIRTUAL,
    size            INTEGER NOT NULL,
    compressed_size INTEGER NOT NULL,
    crc32           INTEGER NOT NULL,
    method          INTEGER NOT NULL,
    method_name     TEXT NOT NULL,
    dos_date        INTEGER NOT NULL,
    dos_time        INTEGER NOT NULL,
    modified        TEXT GENERATED ALWAYS AS (
        CASE WHEN ((dos_date >> 5) & 15) BETWEEN 1 AND 12
              AND (dos_date & 31) BETWEEN 1 AND
                  CASE (dos_date >> 5) & 15
                      WHEN 2 THEN 28 + (((dos_date >> 9) + 1980) % 4 = 0
                                        AND (((dos_date >> 9) + 1980) % 100 <> 0
                                             OR ((dos_date >> 9) + 1980) % 400 = 0))
                      WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30
                      ELSE 31 END
              AND (dos_time >> 11) <= 23 AND ((dos_time >> 5) & 63) <= 59
              AND (dos_time & 31) <= 29
        THEN printf('%04d-%02d-%02dT%02d:%02d:%02d', (dos_date >> 9) + 1980,
                    (dos_date >> 5) & 15, dos_date & 31, dos_time >> 11,
                    (dos_time >> 5) & 63, (dos_time & 31) * 2)
        END) VIRTUAL,
    flags           INTEGER NOT NULL,
    encrypted       INTEGER GENERATED ALWAYS AS (flags & 1) VIRTUAL,
    data_descriptor INTEGER GENERATED ALWAYS AS ((flags >> 3) & 1) VIRTUAL,
    utf8            INTEGER GENERATED ALWAYS AS ((flags >> 11) & 1) VIRTUAL,
    comment         TEXT NOT NULL DEFAULT ''
);
CREATE VIRTUAL TABLE member_names USING fts5 (
    name, content = 'members', content_rowid = 'id', tokenize = 'trigram',
    detail = none, columnsize = 0
);
INSERT INTO member_names (member_names, rank) VALUES ('hashsize', 16777216);
CREATE TRIGGER catalog_removed AFTER DELETE ON catalogs BEGIN
    INSERT INTO member_names (member_names, rowid, name)
        SELECT 'delete', id, name FROM members
        WHERE id BETWEEN old.id << 32 AND (old.id << 32) | 0xFFFFFFFF;
    DELETE FROM members WHERE id BETWEEN old.id << 32 AND (old.id << 32) | 0xFFFFFFFF;
    DELETE FROM archives WHERE catalog_id = old.id;
END;
CREATE VIEW member_list AS
SELECT c.path AS catalog,
       a.path AS archive,
       m.name,
       CASE WHEN m.size < 0 THEN m.size + 18446744073709551616.0 ELSE m.size END AS size,
       CASE WHEN m.compressed_size < 0 THEN m.compressed_size + 18446744073709551616.0
            ELSE m.compressed_size END AS compressed_size,
       printf('%08X', m.crc32) AS crc32,
       m.modified,
       m.method_name,
       m.encrypted,
       m.comment,
       m.id AS member_id
FROM members m
JOIN archives a ON a.catalog_id = m.catalog_id AND a.archive_no = m.archive_no
JOIN catalogs c ON c.id = m.catalog_id;
)sql";

int UserVersion(SqliteDb& db) {
    SqliteStatement s(db, "PRAGMA user_version");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

bool HasAnyOfOurTables(SqliteDb& db) {
    SqliteStatement s(db,
                      "SELECT count(*) FROM sqlite_schema WHERE name IN "
                      "('catalogs', 'archives', 'members', 'member_names', 'member_list')");
    return s.Step() && s.Int(0) > 0;
}

[[noreturn]] void NotOurs(SqliteDb& db, const std::string& why) {
    throw ExportError(ExportError::Kind::Database,
                      "The database " + db.shown() + " is not an Arklist export: " + why);
}

void CheckVersion(SqliteDb& db, int version) {
    if (version == kSqliteSchemaVersion) return;
    if (version > kSqliteSchemaVersion)
        NotOurs(db, "it was written by a newer version (" + std::to_string(version) + ")");
    NotOurs(db,
            HasAnyOfOurTables(db) ? "it has tables of the same names" : "it has no export tables");
}

}  // namespace

void PrepareSqliteSchema(SqliteDb& db) {
    db.Exec("BEGIN IMMEDIATE");
    try {
        const int version = UserVersion(db);
        if (version == 0 && !HasAnyOfOurTables(db)) {
            db.Exec(kSchema);
            db.Exec(("PRAGMA user_version = " + std::to_string(kSqliteSchemaVersion)).c_str());
        } else {
            CheckVersion(db, version);
        }
        db.Exec("COMMIT");
    } catch (...) {
        db.Rollback();
        throw;
    }
}

void CheckSqliteSchema(SqliteDb& db) { CheckVersion(db, UserVersion(db)); }
