#include "arklist/export/sqlite/sqlite_db.h"

#include <sqlite3.h>

#include "arklist/export/export_error.h"
#include "arklist/export/postgres/connection_url.h"

// A file name that is in truth a PostgreSQL connection text (find --db
// takes anything but a postgresql:// URL for a file) keeps its password out
// of the messages as well.
SqliteDb::SqliteDb(const std::string& path, Mode mode)
    : path_(path), shown_(ConnectionText(path).Redacted(path)) {
    // A reading connection lives within one call on one thread, so it goes
    // without SQLite's per-call lock (a quarter of reading every member).
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // The system's SQLite takes a name that begins with "file:" for a URI,
    // which would open a file that no check of the name has seen (a FIFO,
    // whose open waits for a writer) and let its query change the open. As
    // "./file:..." it is the file of that name, as on every other name.
    const std::string opened = path.starts_with("file:") ? "./" + path : path;
    const int rc = sqlite3_open_v2(opened.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw ExportError(ExportError::Kind::Connection,
                          "The database " + shown_ + " cannot be opened: " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another writer (a second export) holds the file only briefly.
    sqlite3_busy_timeout(db_, 10000);
}

SqliteDb::~SqliteDb() { sqlite3_close_v2(db_); }

void SqliteDb::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("SQL");
}

void SqliteDb::Rollback() noexcept {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDb::Fail(std::string_view what) const {
    throw ExportError(ExportError::Kind::Database, "The database " + shown_ + " refused the " +
                                                       std::string(what) + ": " +
                                                       sqlite3_errmsg(db_));
}

SqliteStatement::SqliteStatement(SqliteDb& db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        db.Fail("statement");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

int SqliteStatement::Index(const char* name) const {
    return sqlite3_bind_parameter_index(stmt_, name);
}

void SqliteStatement::Bind(int i, int64_t value) {
    if (sqlite3_bind_int64(stmt_, i, value) != SQLITE_OK) db_.Fail("value");
}

void SqliteStatement::BindText(int i, std::string_view text) {
    if (sqlite3_bind_text64(stmt_, i, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) !=
        SQLITE_OK)
        db_.Fail("text");
}

void SqliteStatement::BindBlob(int i, std::string_view bytes) {
    // A zero-length blob, not NULL, for an empty text.
    if (sqlite3_bind_blob64(stmt_, i, bytes.empty() ? "" : bytes.data(), bytes.size(),
                            SQLITE_STATIC) != SQLITE_OK)
        db_.Fail("bytes");
}

void SqliteStatement::BindNull(int i) {
    if (sqlite3_bind_null(stmt_, i) != SQLITE_OK) db_.Fail("value");
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.Fail("statement");
}

void SqliteStatement::Run() {
    while (Step()) {
    }
    Reset();
}

void SqliteStatement::Reset() { sqlite3_reset(stmt_); }

bool SqliteStatement::IsNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

int64_t SqliteStatement::Int(int col) const { return sqlite3_column_int64(stmt_, col); }

std::string_view SqliteStatement::Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string_view();
}

std::string_view SqliteStatement::Blob(int col) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string_view();
}
