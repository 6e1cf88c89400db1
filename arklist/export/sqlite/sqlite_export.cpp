/*
 * Writes catalogs into a SQLite database, each in one transaction. Begin opens it, removes what
 * was stored under the same path and takes a new catalog id; Insert adds a member, and its archive
 * when that is new; End fills the name index, stores the counts, runs the extras and commits. The
 * catalog id, the member counter and the archive numbers are shared by these steps and set anew by
 * Begin. Texts are bound without a copy, so the buffers behind them must last until the statement
 * has run.
 */
#include "arklist/export/sqlite/sqlite_export.h"

#include "arklist/export/archive_numbers.h"
#include "arklist/export/database_sink.h"
#include "arklist/export/export_error.h"
#include "arklist/export/sqlite/sqlite_db.h"
#include "arklist/export/sqlite/sqlite_schema.h"
#include "arklist/export/sqlite/stored_integer.h"
#include "arklist/export/text_encoding.h"

namespace {

// A catalog exported again loses its old row, and with it (the trigger
// catalog_removed) its archives, members and name index entries.
constexpr const char* kRemoveCatalog = "DELETE FROM catalogs WHERE path = ?1";
// Where the catalog is the database's only one, all rows are its rows:
// emptying the tables and the name index at once is far faster than the
// trigger's removal row by row.
constexpr const char* kOthers = "SELECT count(*) FROM catalogs WHERE path <> ?1";
// 'delete-all' is FTS5's command for emptying an index. The row in catalogs stays and is left to
// kRemoveCatalog.
constexpr const char* kRemoveAll =
    "INSERT INTO member_names (member_names) VALUES ('delete-all'); "
    "DELETE FROM members; DELETE FROM archives";
constexpr const char* kAddCatalog =
    "INSERT INTO catalogs (path, exported) "
    "VALUES (?1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now')) RETURNING id";
constexpr const char* kInsertArchive =
    "INSERT INTO archives (catalog_id, archive_no, path, path_bytes, comment) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kInsertMember =
    "INSERT INTO members (id, archive_no, name, stored_name, size, compressed_size, crc32, "
    "method, method_name, dos_date, dos_time, flags, comment) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
// Member ids carry the catalog id in their high half, so one range covers the catalog: for id 3 it
// is 12884901888 to 17179869183. The index rowid is the member's id, which leads from a found name
// back to its member.
constexpr const char* kIndexNames =
    "INSERT INTO member_names (rowid, name) SELECT id, name FROM members "
    "WHERE id BETWEEN ?1 << 32 AND (?1 << 32) | 0xFFFFFFFF";
constexpr const char* kCountCatalog =
    "UPDATE catalogs SET archives = ?2, members = ?3 WHERE id = ?1";

// A catalog holds at most 2^32 - 1 members: seq is the low half of an id.
constexpr int64_t kMaxSeq = 0xFFFFFFFF;

class SqliteSink final : public DatabaseSink {
  public:
    SqliteSink(const std::string& path, SqliteCatalogExtras extras)
        : db_(path, SqliteDb::Mode::ReadWriteCreate),
          schemaReady_(Prepared(db_)),
          extras_(std::move(extras)) {}

    // A sink destroyed in the middle of a catalog leaves nothing of it behind.
    ~SqliteSink() override {
        if (inCatalog()) db_.Rollback();
    }

  private:
    // Returns a value only so that it can initialize a member, ahead of the statements. The page
    // size must be set before the schema is written, as it has no effect on tables that exist; the
    // negative cache size is in KiB, here 64 MiB.
    static bool Prepared(SqliteDb& db) {
        // A new file gets 16 KiB pages, fewer for a million rows; a file
        // that exists keeps its own.
        db.Exec("PRAGMA foreign_keys = ON; PRAGMA cache_size = -65536; PRAGMA page_size = 16384");
        PrepareSqliteSchema(db);
        return true;
    }

    void Rollback() noexcept override { db_.Rollback(); }

    void Begin(std::string_view catalogPath) override {
        // Takes the write lock at once, so that waiting for another writer happens here and the
        // count of other catalogs stays true until the commit.
        db_.Exec("BEGIN IMMEDIATE");
        cleanPath_ = CleanText(catalogPath);
        others_.BindText(1, cleanPath_);
        // Also true for an empty database and for one that holds only this path.
        const bool alone = others_.Step() && others_.Int(0) == 0;
        others_.Reset();
        if (alone) db_.Exec(kRemoveAll);
        removeCatalog_.BindText(1, cleanPath_);
        removeCatalog_.Run();
        addCatalog_.BindText(1, cleanPath_);
        // RETURNING hands the new id out as a row. SQLite has finished the insert by then, so one
        // Step is enough.
        if (!addCatalog_.Step()) db_.Fail("catalog");
        catalogId_ = addCatalog_.Int(0);
        addCatalog_.Reset();
        numbers_.Clear();
        seq_ = 0;
    }

    void Insert(const MemberRow& row) override {
        // Checked before the counter grows: one more would carry into the catalog id's half of the
        // member id.
        if (seq_ == kMaxSeq)
            throw ExportError(ExportError::Kind::Database,
                              "A catalog of more than 4294967295 members cannot be exported.");
        // Comes first, so that the archive's row exists before a member refers to it.
        const int64_t archiveNo = ArchiveOf(row);
        SqliteStatement& s = insertMember_;
        // The first member of catalog 3 gets 3 << 32 | 1 = 12884901889.
        s.Bind(1, catalogId_ << 32 | ++seq_);
        s.Bind(2, archiveNo);
        name_.clear();
        AppendCleanText(name_, row.name);
        s.BindText(3, name_);
        // The raw bytes are stored only where they differ from the clean name; NULL says that the
        // name is already exact.
        if (row.nameBytes == name_)
            s.BindNull(4);
        else
            s.BindBlob(4, row.nameBytes);
        // Sizes are unsigned 64-bit numbers and SQLite's integers are signed, hence the
        // conversion.
        s.Bind(5, StoredInteger(row.size));
        s.Bind(6, StoredInteger(row.compressedSize));
        s.Bind(7, row.crc32);
        s.Bind(8, row.method);
        // The method name and the comment need a buffer each, as both stay bound until Run.
        BindClean(s, 9, methodName_, row.methodName);
        s.Bind(10, row.dosDate);
        s.Bind(11, row.dosTime);
        s.Bind(12, row.flags);
        BindClean(s, 13, comment_, row.comment);
        s.Run();
    }

    void End() override {
        indexNames_.Bind(1, catalogId_);
        indexNames_.Run();
        countCatalog_.Bind(1, catalogId_);
        countCatalog_.Bind(2, static_cast<int64_t>(numbers_.count()));
        // The counter starts at 0 and grows by one per member, so it is also the number of
        // members.
        countCatalog_.Bind(3, seq_);
        countCatalog_.Run();
        // Empty when the sink was made without extras. A raise here comes before the commit, so
        // the catalog can still be rolled back.
        if (extras_) extras_(db_, catalogId_);
        db_.Exec("COMMIT");
    }

    static void BindClean(SqliteStatement& s, int i, std::string& scratch, std::string_view text) {
        scratch.clear();
        AppendCleanText(scratch, text);
        s.BindText(i, scratch);
    }

    // A new archive gets its row at once.
    int64_t ArchiveOf(const MemberRow& row) {
        bool isNew = false;
        const auto number = static_cast<int64_t>(numbers_.Of(row, isNew));
        if (isNew) {
            SqliteStatement& s = insertArchive_;
            s.Bind(1, catalogId_);
            s.Bind(2, number);
            // These locals outlive the Run below, and the next new archive binds its own texts
            // before it runs.
            const std::string path = CleanText(row.archivePath);
            const std::string comment = CleanText(row.archiveComment);
            s.BindText(3, path);
            if (row.archivePathBytes.empty())
                s.BindNull(4);
            else
                s.BindBlob(4, row.archivePathBytes);
            s.BindText(5, comment);
            s.Run();
        }
        return number;
    }

    // The order of these members matters: the connection is opened first and, as destruction runs
    // backwards, closed only after the statements are finalized.
    SqliteDb db_;
    bool schemaReady_;  // set up before the statements below are prepared
    SqliteCatalogExtras extras_;
    SqliteStatement others_{db_, kOthers};
    SqliteStatement removeCatalog_{db_, kRemoveCatalog};
    SqliteStatement addCatalog_{db_, kAddCatalog};
    SqliteStatement insertArchive_{db_, kInsertArchive};
    SqliteStatement insertMember_{db_, kInsertMember};
    SqliteStatement indexNames_{db_, kIndexNames};
    SqliteStatement countCatalog_{db_, kCountCatalog};

    std::string cleanPath_;
    int64_t catalogId_ = 0;
    int64_t seq_ = 0;
    ArchiveNumbers numbers_;
    std::string name_, methodName_, comment_;
};

}  // namespace

std::unique_ptr<MemberSink> MakeSqliteSink(const std::string& path) {
    return std::make_unique<SqliteSink>(path, nullptr);
}

std::unique_ptr<MemberSink> MakeSqliteSink(const std::string& path, SqliteCatalogExtras extras) {
    return std::make_unique<SqliteSink>(path, std::move(extras));
}
