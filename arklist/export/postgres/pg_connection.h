// A thin owner of one libpq connection and its results that turns every
// failure into ExportError. Messages name the database as ConnectionText
// shows it and carry libpq's and the server's words with every password of
// the text redacted, never the text as given.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/export/postgres/connection_url.h"

struct pg_conn;
struct pg_result;

class PgResult {
  public:
    explicit PgResult(pg_result* result = nullptr) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    pg_result* get() const { return result_; }
    int rows() const;
    bool IsNull(int row, int col) const;
    // Text form of a value; empty for NULL.
    std::string_view Value(int row, int col) const;

  private:
    pg_result* result_;
};

class PgConnection {
  public:
    // Connects with what libpq reads from `url` (a URL or a key=value list;
    // libpq reads the password, a service file or PGPASSWORD as it does for
    // every client), with connect_timeout kDefaultConnectTimeout unless it
    // sets one, and UTF-8 as the client encoding. Raises ExportError
    // (Connection), also for a text that is not usable (ConnectionText).
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* get() const { return conn_; }
    // The URL as messages show it.
    const std::string& shown() const { return shown_; }

    // Runs statements without parameters; raises ExportError (Database).
    void Exec(const char* sql);
    // One statement with text parameters ($1, $2, ...; nullopt is NULL);
    // raises ExportError (Database).
    PgResult Query(const char* sql, std::initializer_list<std::optional<std::string_view>> params);

    // A statement without parameters sent without waiting for it (so that
    // several connections' servers work at once), then its outcome;
    // Await raises ExportError (Database) naming `what`.
    void Send(const char* sql);
    void Await(std::string_view what);

    // COPY ... FROM STDIN: start, hand over data in any pieces, end.
    void BeginCopy(const char* sql);
    void CopyData(std::string_view data);
    void EndCopy();

    // Abandons a COPY under way and ends the open transaction, if any,
    // without a word: for clean-up paths.
    void Rollback() noexcept;
    // Raises ExportError (Database) with `what` and the server's message
    // (`result`'s where there is one, else the connection's).
    [[noreturn]] void Fail(std::string_view what, const pg_result* result = nullptr) const;

  private:
    ConnectionText text_;
    pg_conn* conn_ = nullptr;
    std::string shown_;
    bool copying_ = false;
};
