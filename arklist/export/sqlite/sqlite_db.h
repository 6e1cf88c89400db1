// A thin owner of one SQLite connection and its prepared statements that
// turns every failure into ExportError with SQLite's message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteDb {
  public:
    // A ReadOnly connection is used by one thread at a time only.
    enum class Mode { ReadOnly, ReadWriteCreate };
    // Raises ExportError (Connection) when the file cannot be opened.
    SqliteDb(const std::string& path, Mode mode);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    sqlite3* get() const { return db_; }
    const std::string& path() const { return path_; }
    // The path as messages show it: a password it may hold redacted.
    const std::string& shown() const { return shown_; }

    // Runs statements without parameters; raises ExportError (Database).
    void Exec(const char* sql);
    // Ends the open transaction, if any, without a word: for clean-up paths.
    void Rollback() noexcept;
    // Raises ExportError (Database): `what` and SQLite's last message.
    [[noreturn]] void Fail(std::string_view what) const;

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string shown_;  // path_ for messages
};

// A prepared statement. Texts and blobs are bound without a copy: they must
// stay unchanged until the next Step or Reset.
class SqliteStatement {
  public:
    SqliteStatement(SqliteDb& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1; Index gives the number of a named one.
    int Index(const char* name) const;
    void Bind(int i, int64_t value);
    void BindText(int i, std::string_view text);
    void BindBlob(int i, std::string_view bytes);
    void BindNull(int i);

    // True when a row is ready; false when the statement is done.
    bool Step();
    // Step for a statement that gives no row, then Reset.
    void Run();
    void Reset();

    // Columns are numbered from 0.
    bool IsNull(int col) const;
    int64_t Int(int col) const;
    std::string_view Text(int col) const;
    std::string_view Blob(int col) const;

  private:
    SqliteDb& db_;
    sqlite3_stmt* stmt_ = nullptr;
};
