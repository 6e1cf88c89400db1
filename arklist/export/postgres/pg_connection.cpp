#include "arklist/export/postgres/pg_connection.h"

#include <libpq-fe.h>

#include <vector>

#include "arklist/export/export_error.h"

namespace {

std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

PgResult::~PgResult() { PQclear(result_); }

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int PgResult::rows() const { return PQntuples(result_); }

bool PgResult::IsNull(int row, int col) const { return PQgetisnull(result_, row, col) != 0; }

std::string_view PgResult::Value(int row, int col) const {
    return std::string_view(PQgetvalue(result_, row, col),
                            static_cast<size_t>(PQgetlength(result_, row, col)));
}

PgConnection::PgConnection(const std::string& url) : text_(url), shown_(text_.Shown()) {
    if (!text_.Usable())
        throw ExportError(ExportError::Kind::Connection,
                          "The database " + shown_ + " cannot be reached: " + text_.Problem());
    conn_ = PQconnectdbParams(text_.Keywords(), text_.Values(), 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names host and port; it is redacted all the same,
        // should a version of it quote more.
        const std::string message = text_.Redacted(Trimmed(PQerrorMessage(conn_)));
        PQfinish(conn_);
        conn_ = nullptr;
        throw ExportError(ExportError::Kind::Connection,
                          "The database " + shown_ + " cannot be reached: " + message);
    }
    if (PQsetClientEncoding(conn_, "UTF8") != 0) Fail("client encoding UTF8");
    // Notices (a table that already exists) are not the user's business.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::Exec(const char* sql) {
    PgResult r(PQexec(conn_, sql));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("SQL", r.get());
}

PgResult PgConnection::Query(const char* sql,
                             std::initializer_list<std::optional<std::string_view>> params) {
    std::vector<std::string> copies;  // libpq wants NUL-terminated values
    copies.reserve(params.size());
    std::vector<const char*> values;
    for (const auto& p : params) {
        if (p) {
            copies.emplace_back(*p);
            values.push_back(copies.back().c_str());
        } else {
            values.push_back(nullptr);
        }
    }
    PgResult r(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                            nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("statement", r.get());
    return r;
}

void PgConnection::Send(const char* sql) {
    if (!PQsendQuery(conn_, sql)) Fail("statement");
}

void PgConnection::Await(std::string_view what) {
    PgResult first(PQgetResult(conn_));
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
    const ExecStatusType status = PQresultStatus(first.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(what, first.get());
}

void PgConnection::BeginCopy(const char* sql) {
    PgResult r(PQexec(conn_, sql));
    if (PQresultStatus(r.get()) != PGRES_COPY_IN) Fail("COPY", r.get());
    copying_ = true;
}

void PgConnection::CopyData(std::string_view data) {
    if (PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) != 1) Fail("COPY data");
}

void PgConnection::EndCopy() {
    copying_ = false;
    if (PQputCopyEnd(conn_, nullptr) != 1) Fail("end of COPY");
    PgResult r(PQgetResult(conn_));
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) Fail("COPY", r.get());
}

void PgConnection::Rollback() noexcept {
    if (copying_) {
        copying_ = false;
        PQputCopyEnd(conn_, "export abandoned");
        while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
    }
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
}

void PgConnection::Fail(std::string_view what, const pg_result* result) const {
    const std::string message =
        text_.Redacted(Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // A pattern or bound the server cannot use: invalid regular expression,
    // invalid escape sequence, invalid date.
    const std::string_view code = state ? state : "";
    const bool query = code == "2201B" || code == "22025" || code == "22007" || code == "22008";
    throw ExportError(
        query ? ExportError::Kind::Query : ExportError::Kind::Database,
        "The database " + shown_ + " refused the " + std::string(what) + ": " + message);
}
