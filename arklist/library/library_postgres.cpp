/*
 * Keeps what a library knows beyond the export (a catalog file's size and time, its disks, its
 * archives' stat) in PostgreSQL tables tied to the export's rows by catalog id. A write first
 * makes or checks the tables on a connection of its own, then hands the export's sink a callback
 * that adds the entry for each catalog id it is given. Reads and removals check the schema before
 * they touch a row and create nothing. A removal deletes the catalogs row alone and leaves the
 * rest to the triggers.
 */
#include "arklist/library/library_postgres.h"

#include <charconv>
#include <map>

#include "arklist/engine/search/searched_volumes.h"
#include "arklist/export/export_error.h"
#include "arklist/export/postgres/pg_connection.h"
#include "arklist/export/postgres/pg_export.h"
#include "arklist/export/postgres/pg_schema.h"
#include "arklist/export/text_encoding.h"

namespace {

// The tables of library_sqlite.cpp, in PostgreSQL's types; the export's
// trigger catalog_removed is followed by library_catalog_removed.
constexpr const char* kLibrarySchema = R"sql(
CREATE TABLE library_catalogs (
    catalog_id    integer PRIMARY KEY,
    file_size     bigint NOT NULL,
    file_mtime_ns bigint NOT NULL,
    bytes         numeric(20) NOT NULL,
    searched      bigint NOT NULL
);
CREATE TABLE volumes (
    catalog_id  integer NOT NULL,
    volume_no   integer NOT NULL,
    label       text NOT NULL,
    uuid        text NOT NULL,
    fsid        text NOT NULL,
    source      text NOT NULL,
    fstype      text NOT NULL,
    device      text NOT NULL,
    mount_point text NOT NULL,
    size        bigint NOT NULL,
    free        bigint NOT NULL,
    searched    bigint NOT NULL,
    PRIMARY KEY (catalog_id, volume_no)
);
CREATE INDEX volumes_by_uuid ON volumes (uuid);
CREATE TABLE archive_stats (
    catalog_id integer NOT NULL,
    archive_no integer NOT NULL,
    volume_no  integer NOT NULL,
    inode      bigint NOT NULL,
    size       bigint NOT NULL,
    mtime_ns   bigint NOT NULL,
    PRIMARY KEY (catalog_id, archive_no)
);
CREATE FUNCTION library_catalog_removed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM library_catalogs WHERE catalog_id = OLD.id;
    DELETE FROM volumes WHERE catalog_id = OLD.id;
    DELETE FROM archive_stats WHERE catalog_id = OLD.id;
    RETURN OLD;
END $$;
CREATE TRIGGER library_catalog_removed AFTER DELETE ON catalogs
    FOR EACH ROW EXECUTE FUNCTION library_catalog_removed();
)sql";

// Every library writer takes the same lock to make the tables once.
constexpr const char* kLock = "SELECT pg_advisory_xact_lock(7201306)";

// The mark that tells a library's table from another program's: a fixed text followed by the
// schema version, kept as the comment on library_catalogs.
std::string Expected() { return kLibraryTableComment + std::to_string(kLibrarySchemaVersion); }

// Gives three kinds of answer: empty when there is no table, "none" when the table has no comment,
// else the comment. The word "none" keeps a foreign table from looking like an absent one, which
// PreparePgLibrary would try to create.
std::string LibraryComment(PgConnection& db) {
    // to_regclass gives NULL for a missing table where a plain reference would raise an error, and
    // an error would abort the transaction PreparePgLibrary has open.
    const PgResult r = db.Query(
        "SELECT to_regclass('library_catalogs') IS NOT NULL, "
        "coalesce(obj_description(to_regclass('library_catalogs'), 'pg_class'), '')",
        {});
    if (r.Value(0, 0) != "t") return {};
    const std::string comment(r.Value(0, 1));
    return comment.empty() ? "none" : comment;
}

[[noreturn]] void NotALibrary(PgConnection& db, const std::string& why) {
    throw ExportError(ExportError::Kind::Database,
                      "The database " + db.shown() + " is not an Arklist library: " + why);
}

// Returns only on an exact match of text and version; every other comment ends in an ExportError,
// whose wording depends on how much of the mark is there.
void CheckComment(PgConnection& db, const std::string& comment) {
    if (comment == Expected()) return;
    if (comment.empty()) NotALibrary(db, "it has no library tables");
    const std::string prefix = kLibraryTableComment;
    if (comment.rfind(prefix, 0) == 0)
        NotALibrary(db, "it was written by a newer version of Arklist (" + comment + ")");
    NotALibrary(db, "it has a table library_catalogs of another kind (" + comment + ")");
}

// The export's tables must come first, as the library's trigger is attached to its catalogs table.
// On a database that is a library already this only checks the mark.
void PreparePgLibrary(PgConnection& db) {
    PreparePgSchema(db);
    db.Exec("BEGIN");
    try {
        // The lock comes before the look at the comment. A second writer waits here until the
        // first commits, then finds the table and goes to the check rather than to a second
        // CREATE. The lock ends with the transaction, by COMMIT or by rollback.
        db.Exec(kLock);
        const std::string comment = LibraryComment(db);
        if (comment.empty()) {
            db.Exec(kLibrarySchema);
            // COMMENT takes no query parameters, so the text is built into the statement. It
            // shares the transaction with the CREATE statements, so no other connection sees the
            // table without its mark.
            db.Exec(("COMMENT ON TABLE library_catalogs IS '" + Expected() + "'").c_str());
        } else {
            CheckComment(db, comment);
        }
        db.Exec("COMMIT");
    } catch (...) {
        // PostgreSQL undoes CREATE statements too, so a failure halfway leaves none of the
        // library's tables behind.
        db.Rollback();
        throw;
    }
}

// The check for readers and removals: a database without the tables is refused here, not turned
// into a library.
void CheckPgLibrary(PgConnection& db) {
    CheckPgSchema(db);
    CheckComment(db, LibraryComment(db));
}

// Two overloads keep an unsigned total from passing through a signed type. The bytes column is
// numeric(20) because the largest uint64_t, 18446744073709551615, has 20 digits; the bigint
// columns are signed, so callers cast sizes and inodes first.
std::string Text(int64_t v) { return std::to_string(v); }
std::string Text(uint64_t v) { return std::to_string(v); }

// Parses without regard to the locale. Text that does not parse leaves the value at 0, with no
// error raised.
template <typename T>
T Number(std::string_view text) {
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Runs on the sink's connection, so its rows stand or fall with the catalog's. The catalog's
// archives rows must be there already, as the stats are numbered by them. The inserts are plain,
// so a leftover entry under the same id would fail on the primary key.
void WritePgLibraryEntry(PgConnection& db, const std::string& id, const LibraryAddition& add) {
    db.Query(
        "INSERT INTO library_catalogs (catalog_id, file_size, file_mtime_ns, bytes, searched) "
        "VALUES ($1, $2, $3, $4, $5)",
        {id, Text(add.fileSize), Text(add.fileMtimeNs), Text(add.bytes), Text(add.searchedAt)});
    // Without searched disks the catalog still gets its entry, but no volumes and no stats.
    if (!add.searched) return;
    int64_t no = 0;
    // Disks are numbered from 1 in list order. The stats below depend on it: an archive with
    // volume index 0 belongs to volume_no 1.
    for (const platform::Volume& v : add.searched->volumes) {
        db.Query(
            "INSERT INTO volumes (catalog_id, volume_no, label, uuid, fsid, source, fstype, "
            "device, mount_point, size, free, searched) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)",
            {id, Text(++no), v.label, v.uuid, v.fsid, platform::VolumeSourceName(v.source),
             v.fsType, v.device, v.mountPoint, Text(static_cast<int64_t>(v.size)),
             Text(static_cast<int64_t>(v.free)), Text(v.searched)});
    }
    // Finds an archive's number by its path. The keys are the path's bytes in hex, so that paths
    // which are not valid UTF-8 compare exactly as well: path_bytes where it is set, else the
    // text.
    std::map<std::string, std::string, std::less<>> numbers;
    {
        const PgResult r = db.Query(
            "SELECT archive_no, encode(coalesce(path_bytes, convert_to(path, 'UTF8')), 'hex') "
            "FROM archives WHERE catalog_id = $1",
            {id});
        for (int i = 0; i < r.rows(); ++i)
            numbers.emplace(std::string(r.Value(i, 1)), std::string(r.Value(i, 0)));
    }
    static const char kHex[] = "0123456789abcdef";
    for (const ArchiveStat& a : add.searched->archives) {
        std::string hex;
        // The loop must give the same lower case hex as encode does: "/a" becomes 2f61. The
        // unsigned type matters, as a byte such as 0xe9 would be negative in a signed char and
        // index before the start of kHex.
        for (unsigned char c : a.path) {
            hex.push_back(kHex[c >> 4]);
            hex.push_back(kHex[c & 15]);
        }
        const auto it = numbers.find(hex);
        // An archive the export wrote no row for has no number to hang a stat on.
        if (it == numbers.end()) continue;
        db.Query(
            "INSERT INTO archive_stats (catalog_id, archive_no, volume_no, inode, size, "
            "mtime_ns) VALUES ($1, $2, $3, $4, $5, $6)",
            {id, it->second, Text(static_cast<int64_t>(a.volume) + 1),
             Text(static_cast<int64_t>(a.inode)), Text(static_cast<int64_t>(a.size)),
             Text(a.mtimeNs)});
    }
}

}  // namespace

// The first connection is closed before the sink is made. A database that is not a library is
// therefore refused here, before any catalog is sent.
std::unique_ptr<MemberSink> MakePostgresLibrarySink(const std::string& url,
                                                    const LibraryAddition& add) {
    {
        PgConnection db(url);
        PreparePgLibrary(db);
    }
    return MakePostgresSink(
        url, [&add](PgConnection& db, const std::string& id) { WritePgLibraryEntry(db, id, add); });
}

// Reads catalogs and disks in two queries and joins them here by catalog id.
std::vector<LibraryEntry> ReadPostgresLibrary(const std::string& url) {
    PgConnection db(url);
    CheckPgLibrary(db);
    std::vector<LibraryEntry> entries;
    std::map<std::string, size_t, std::less<>> byId;
    // One snapshot for both queries: an add committed in between shows in
    // neither or both.
    db.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // The left join keeps a catalog that has no library entry; its file size is then -1, which no
    // real file has. Sorting the UTF-8 bytes makes the order independent of the database's
    // collation: "B" comes before "a".
    const PgResult c = db.Query(
        "SELECT c.id, c.path, c.archives, c.members, coalesce(l.bytes, 0), "
        "coalesce(l.searched, 0), coalesce(l.file_size, -1), coalesce(l.file_mtime_ns, 0) "
        "FROM catalogs c LEFT JOIN library_catalogs l ON l.catalog_id = c.id "
        "ORDER BY convert_to(c.path, 'UTF8')",
        {});
    for (int i = 0; i < c.rows(); ++i) {
        LibraryEntry e;
        e.catalog = c.Value(i, 1);
        e.archives = Number<uint64_t>(c.Value(i, 2));
        e.members = Number<uint64_t>(c.Value(i, 3));
        e.bytes = Number<uint64_t>(c.Value(i, 4));
        e.searched = Number<int64_t>(c.Value(i, 5));
        e.fileSize = Number<int64_t>(c.Value(i, 6));
        e.fileMtimeNs = Number<int64_t>(c.Value(i, 7));
        // Holds positions, not pointers, as the vector may move its entries while it grows.
        byId.emplace(std::string(c.Value(i, 0)), entries.size());
        entries.push_back(std::move(e));
    }
    // The order by volume_no matters: an ArchiveStat names its disk by position in this list.
    const PgResult v = db.Query(
        "SELECT catalog_id, label, uuid, fsid, source, fstype, device, mount_point, size, free, "
        "searched FROM volumes ORDER BY catalog_id, volume_no",
        {});
    db.Exec("COMMIT");
    for (int i = 0; i < v.rows(); ++i) {
        const auto it = byId.find(v.Value(i, 0));
        if (it == byId.end()) continue;
        platform::Volume volume;
        volume.label = v.Value(i, 1);
        volume.uuid = v.Value(i, 2);
        volume.fsid = v.Value(i, 3);
        // A source name this program does not know reads as Fsid, so one odd row does not make the
        // whole library unreadable.
        volume.source =
            platform::VolumeSourceNamed(v.Value(i, 4)).value_or(platform::VolumeSource::Fsid);
        volume.fsType = v.Value(i, 5);
        volume.device = v.Value(i, 6);
        volume.mountPoint = v.Value(i, 7);
        volume.size = Number<uint64_t>(v.Value(i, 8));
        volume.free = Number<uint64_t>(v.Value(i, 9));
        volume.searched = Number<int64_t>(v.Value(i, 10));
        entries[it->second].volumes.push_back(std::move(volume));
    }
    return entries;
}

// The stats hold only numbers, so the join with archives brings back each path. A catalog the
// library does not hold gives an empty list.
std::vector<ArchiveStat> ReadPostgresArchiveStats(const std::string& url,
                                                  const std::string& catalog) {
    PgConnection db(url);
    CheckPgLibrary(db);
    const PgResult r = db.Query(
        "SELECT encode(coalesce(a.path_bytes, convert_to(a.path, 'UTF8')), 'hex'), s.volume_no, "
        "s.inode, s.size, s.mtime_ns FROM catalogs c "
        "JOIN archive_stats s ON s.catalog_id = c.id "
        "JOIN archives a ON a.catalog_id = s.catalog_id AND a.archive_no = s.archive_no "
        "WHERE c.path = $1",
        {catalog});
    std::vector<ArchiveStat> stats;
    for (int i = 0; i < r.rows(); ++i) {
        std::optional<std::string> path = BytesFromHex(r.Value(i, 0));
        // A path that does not decode from hex drops its row alone.
        if (!path) continue;
        // Turns the stored disk number back into an index: volume_no 1 is volumes[0].
        stats.push_back(ArchiveStat{.path = std::move(*path),
                                    .volume = Number<size_t>(r.Value(i, 1)) - 1,
                                    .inode = Number<uint64_t>(r.Value(i, 2)),
                                    .size = Number<uint64_t>(r.Value(i, 3)),
                                    .mtimeNs = Number<int64_t>(r.Value(i, 4))});
    }
    return stats;
}

// RETURNING gives a row for the deleted catalog, so the result is false when the library did not
// hold it.
bool RemovePostgresLibraryEntry(const std::string& url, const std::string& catalog) {
    PgConnection db(url);
    CheckPgLibrary(db);
    const PgResult r = db.Query("DELETE FROM catalogs WHERE path = $1 RETURNING id", {catalog});
    return r.rows() > 0;
}
