/*
 * Makes, checks, fills and reads the library's tables in an SQLite database whose connection the
 * caller opens and passes in. The tables must be prepared before an entry is written, and an entry
 * needs the export's catalog and archive rows in place, as it refers to them by number. Reads and
 * removals check the schema first and never create it. Unsigned 64-bit values pass through
 * SQLite's signed integers and are cast back on the way out.
 */
#include "arklist/library/library_sqlite.h"

#include <sqlite3.h>

#include <map>

#include "arklist/engine/search/searched_volumes.h"
#include "arklist/export/export_error.h"
#include "arklist/export/sqlite/sqlite_db.h"
#include "arklist/export/sqlite/sqlite_schema.h"

namespace {

// The export's tables hold the catalogs, archives and members; these add
// what only a library knows. archive_stats points at the export's archive
// rows (catalog_id, archive_no) rather than repeating their paths; an
// archive without members has no such row and no stat, and a re-scan reads
// it again, which costs little. library_catalog_removed follows the
// export's catalog_removed: deleting a catalog's row removes the rest.
constexpr const char* kLibrarySchema = R"sql(
CREATE TABLE library_schema (version INTEGER NOT NULL);
CREATE TABLE library_catalogs (
    catalog_id    INTEGER PRIMARY KEY,
    file_size     INTEGER NOT NULL,
    file_mtime_ns INTEGER NOT NULL,
    bytes         INTEGER NOT NULL,
    searched      INTEGER NOT NULL
);
CREATE TABLE volumes (
    catalog_id  INTEGER NOT NULL,
    volume_no   INTEGER NOT NULL,
    label       TEXT NOT NULL,
    uuid        TEXT NOT NULL,
    fsid        TEXT NOT NULL,
    source      TEXT NOT NULL,
    fstype      TEXT NOT NULL,
    device      TEXT NOT NULL,
    mount_point TEXT NOT NULL,
    size        INTEGER NOT NULL,
    free        INTEGER NOT NULL,
    searched    INTEGER NOT NULL,
    PRIMARY KEY (catalog_id, volume_no)
);
CREATE INDEX volumes_by_uuid ON volumes (uuid);
CREATE TABLE archive_stats (
    catalog_id INTEGER NOT NULL,
    archive_no INTEGER NOT NULL,
    volume_no  INTEGER NOT NULL,
    inode      INTEGER NOT NULL,
    size       INTEGER NOT NULL,
    mtime_ns   INTEGER NOT NULL,
    PRIMARY KEY (catalog_id, archive_no)
) WITHOUT ROWID;
CREATE TRIGGER library_catalog_removed AFTER DELETE ON catalogs BEGIN
    DELETE FROM library_catalogs WHERE catalog_id = old.id;
    DELETE FROM volumes WHERE catalog_id = old.id;
    DELETE FROM archive_stats WHERE catalog_id = old.id;
END;
)sql";

// Looks at tables alone: a view or an index of that name does not count.
bool HasTable(SqliteDb& db, const char* name) {
    SqliteStatement s(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    s.BindText(1, name);
    return s.Step() && s.Int(0) > 0;
}

[[noreturn]] void NotALibrary(SqliteDb& db, const std::string& why) {
    throw ExportError(ExportError::Kind::Database,
                      "The database " + db.shown() + " is not an Arklist library: " + why);
}

// SQLite integers are signed, so a value above 2^63 - 1 is stored as a negative number: 2^64 - 1
// becomes -1. The readers' cast to uint64_t gives the same value back.
int64_t Signed(uint64_t value) { return static_cast<int64_t>(value); }

// Returns only when the highest version recorded is exactly this program's. A newer one has its
// own message, as the file is then sound but not for this program.
void CheckLibraryVersion(SqliteDb& db) {
    // max over an empty table still gives one row, holding NULL, so a step that succeeds does not
    // prove that a version was recorded.
    SqliteStatement s(db, "SELECT max(version) FROM library_schema");
    const int64_t version = s.Step() ? s.Int(0) : 0;
    if (version > kLibrarySchemaVersion)
        NotALibrary(db, "it was written by a newer version of Arklist (library schema " +
                            std::to_string(version) + ")");
    if (version != kLibrarySchemaVersion) NotALibrary(db, "its library tables are damaged");
}

}  // namespace

// The timeout is set first so that the statements after it wait for another writer rather than
// fail at once. The export's tables come next, as the library's trigger is attached to catalogs.
void PrepareSqliteLibrary(SqliteDb& db, int busyMs) {
    sqlite3_busy_timeout(db.get(), busyMs);
    PrepareSqliteSchema(db);
    // Takes the write lock before looking for the tables. With a plain BEGIN two writers could
    // both find them missing and both try to create them; here the second waits, at most busyMs,
    // and then finds them made.
    db.Exec("BEGIN IMMEDIATE");
    try {
        if (!HasTable(db, "library_schema")) {
            // Without library_schema, tables of these names belong to something else. They are
            // refused before the CREATE statements would run into them.
            if (HasTable(db, "volumes") || HasTable(db, "archive_stats") ||
                HasTable(db, "library_catalogs"))
                NotALibrary(db, "it has tables of the same names");
            db.Exec(kLibrarySchema);
            // The version is written in the transaction that makes the tables, so no other
            // connection finds a library without one.
            db.Exec(("INSERT INTO library_schema VALUES (" + std::to_string(kLibrarySchemaVersion) +
                     ")")
                        .c_str());
        } else {
            CheckLibraryVersion(db);
        }
        db.Exec("COMMIT");
    } catch (...) {
        // Takes back tables already created and frees the write lock before the error goes on to
        // the caller.
        db.Rollback();
        throw;
    }
}

// Opens no transaction of its own, so inside the caller's the entry is kept or undone together
// with the catalog it describes.
void WriteSqliteLibraryEntry(SqliteDb& db, int64_t catalogId, const LibraryAddition& add) {
    SqliteStatement entry(db,
                          "INSERT INTO library_catalogs (catalog_id, file_size, file_mtime_ns, "
                          "bytes, searched) VALUES (?1, ?2, ?3, ?4, ?5)");
    entry.Bind(1, catalogId);
    entry.Bind(2, add.fileSize);
    entry.Bind(3, add.fileMtimeNs);
    entry.Bind(4, Signed(add.bytes));
    entry.Bind(5, add.searchedAt);
    entry.Run();
    // A catalog without searched disks has only its row in library_catalogs, and later reads show
    // it with an empty list of volumes.
    if (!add.searched) return;

    SqliteStatement volume(db,
                           "INSERT INTO volumes (catalog_id, volume_no, label, uuid, fsid, source, "
                           "fstype, device, mount_point, size, free, searched) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    int64_t no = 0;
    for (const platform::Volume& v : add.searched->volumes) {
        volume.Bind(1, catalogId);
        // The first disk gets number 1, while ArchiveStat counts its disks from 0; the stats below
        // add 1 to agree.
        volume.Bind(2, ++no);
        volume.BindText(3, v.label);
        volume.BindText(4, v.uuid);
        volume.BindText(5, v.fsid);
        volume.BindText(6, platform::VolumeSourceName(v.source));
        volume.BindText(7, v.fsType);
        volume.BindText(8, v.device);
        volume.BindText(9, v.mountPoint);
        volume.Bind(10, Signed(v.size));
        volume.Bind(11, Signed(v.free));
        volume.Bind(12, v.searched);
        volume.Run();
    }

    // Archive numbers by path, compared byte by byte. path_bytes is taken where it is set, else
    // the bytes of the text, so a path that is not valid UTF-8 is found as well. Blobs bring the
    // bytes over unchanged, with no need for hex.
    std::map<std::string, int64_t, std::less<>> numbers;
    SqliteStatement archives(
        db,
        "SELECT archive_no, coalesce(path_bytes, CAST(path AS BLOB)) FROM archives "
        "WHERE catalog_id = ?1");
    archives.Bind(1, catalogId);
    while (archives.Step()) numbers.emplace(std::string(archives.Blob(1)), archives.Int(0));
    // Two stats of one path lead to the same archive number. The later one then replaces the
    // earlier, where a plain INSERT would fail on the primary key and lose the whole entry.
    SqliteStatement stat(db,
                         "INSERT OR REPLACE INTO archive_stats (catalog_id, archive_no, volume_no, "
                         "inode, size, mtime_ns) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const ArchiveStat& a : add.searched->archives) {
        const auto it = numbers.find(a.path);
        // No number means that the export has no row for this archive, so there is nothing for a
        // stat to refer to.
        if (it == numbers.end()) continue;
        stat.Bind(1, catalogId);
        stat.Bind(2, it->second);
        stat.Bind(3, static_cast<int64_t>(a.volume) + 1);
        stat.Bind(4, Signed(a.inode));
        stat.Bind(5, Signed(a.size));
        stat.Bind(6, a.mtimeNs);
        stat.Run();
    }
}

// Tests for the table before reading the version, so that a plain export database gets a clear
// message and not an SQL error.
void CheckSqliteLibrary(SqliteDb& db) {
    CheckSqliteSchema(db);
    if (!HasTable(db, "library_schema")) NotALibrary(db, "it has no library tables");
    CheckLibraryVersion(db);
}

// Lists the catalogs first and notes each one's position by id, then gives each disk to its
// catalog.
std::vector<LibraryEntry> ReadSqliteLibrary(SqliteDb& db) {
    CheckSqliteLibrary(db);
    std::vector<LibraryEntry> entries;
    std::map<int64_t, size_t> byId;
    // A catalog with no row in library_catalogs is listed all the same, with 0 for bytes and times
    // and a file size of -1, which cannot be mistaken for an empty file.
    SqliteStatement s(db,
                      "SELECT c.id, c.path, c.archives, c.members, coalesce(l.bytes, 0), "
                      "coalesce(l.searched, 0), coalesce(l.file_size, -1), "
                      "coalesce(l.file_mtime_ns, 0) FROM catalogs c "
                      "LEFT JOIN library_catalogs l ON l.catalog_id = c.id ORDER BY c.path");
    while (s.Step()) {
        LibraryEntry e;
        e.catalog = s.Text(1);
        e.archives = static_cast<uint64_t>(s.Int(2));
        e.members = static_cast<uint64_t>(s.Int(3));
        e.bytes = static_cast<uint64_t>(s.Int(4));
        e.searched = s.Int(5);
        e.fileSize = s.Int(6);
        e.fileMtimeNs = s.Int(7);
        // A position stays right when the vector grows and moves its entries; a pointer to the
        // entry would not.
        byId[s.Int(0)] = entries.size();
        entries.push_back(std::move(e));
    }
    // Within a catalog the disks must come in volume_no order, as an archive's volume index counts
    // along this list.
    SqliteStatement v(db,
                      "SELECT catalog_id, label, uuid, fsid, source, fstype, device, mount_point, "
                      "size, free, searched FROM volumes ORDER BY catalog_id, volume_no");
    while (v.Step()) {
        const auto it = byId.find(v.Int(0));
        if (it == byId.end()) continue;
        platform::Volume volume;
        volume.label = v.Text(1);
        volume.uuid = v.Text(2);
        volume.fsid = v.Text(3);
        // An unknown source name falls back to Fsid, and the disk is still listed.
        volume.source =
            platform::VolumeSourceNamed(v.Text(4)).value_or(platform::VolumeSource::Fsid);
        volume.fsType = v.Text(5);
        volume.device = v.Text(6);
        volume.mountPoint = v.Text(7);
        volume.size = static_cast<uint64_t>(v.Int(8));
        volume.free = static_cast<uint64_t>(v.Int(9));
        volume.searched = v.Int(10);
        entries[it->second].volumes.push_back(std::move(volume));
    }
    return entries;
}

// Goes from the catalog's path to its stats and from there to the archives rows for the paths. An
// unknown catalog gives no rows, so an empty list and no error.
std::vector<ArchiveStat> ReadSqliteArchiveStats(SqliteDb& db, const std::string& catalog) {
    CheckSqliteLibrary(db);
    std::vector<ArchiveStat> stats;
    SqliteStatement s(
        db,
        "SELECT coalesce(a.path_bytes, CAST(a.path AS BLOB)), s.volume_no, s.inode, "
        "s.size, s.mtime_ns FROM catalogs c "
        "JOIN archive_stats s ON s.catalog_id = c.id "
        "JOIN archives a ON a.catalog_id = s.catalog_id AND a.archive_no = s.archive_no "
        "WHERE c.path = ?1");
    s.BindText(1, catalog);
    while (s.Step()) {
        // The path is copied into a string, as SQLite's blob is valid only until the next step.
        // The disk number goes back to an index: 1 becomes 0.
        stats.push_back(ArchiveStat{.path = std::string(s.Blob(0)),
                                    .volume = static_cast<size_t>(s.Int(1) - 1),
                                    .inode = static_cast<uint64_t>(s.Int(2)),
                                    .size = static_cast<uint64_t>(s.Int(3)),
                                    .mtimeNs = s.Int(4)});
    }
    return stats;
}

// Deletes the catalogs row alone; the triggers take the rows that hang on it within the same
// statement, so they go together or not at all.
bool RemoveSqliteLibraryEntry(SqliteDb& db, const std::string& catalog) {
    CheckSqliteLibrary(db);
    SqliteStatement s(db, "DELETE FROM catalogs WHERE path = ?1");
    s.BindText(1, catalog);
    s.Run();
    // sqlite3_changes leaves out rows deleted by triggers, so this is true just when the catalog
    // itself was there. It must be read before another statement changes rows on this connection.
    return sqlite3_changes(db.get()) > 0;
}
