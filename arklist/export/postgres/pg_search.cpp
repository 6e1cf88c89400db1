// SearchPostgres: the query is put together from fixed pieces; the pattern
// and the bounds only ever travel as parameters.
#include <libpq-fe.h>

#include <charconv>
#include <vector>

#include "arklist/export/export_error.h"
#include "arklist/export/postgres/pg_connection.h"
#include "arklist/export/postgres/pg_schema.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/text_encoding.h"

namespace {

constexpr const char* kSelect =
    "SELECT m.name, encode(m.name_bytes, 'hex'), a.path, encode(a.path_bytes, 'hex'), m.size, "
    "m.compressed_size, m.crc32, m.method, m.method_name, m.dos_date, m.dos_time, m.flags, "
    "m.comment, a.comment, c.path "
    "FROM members m "
    "JOIN archives a ON a.catalog_id = m.catalog_id AND a.archive_no = m.archive_no "
    "JOIN catalogs c ON c.id = m.catalog_id "
    "WHERE true";
// Byte order, as the SQLite search gives.
constexpr const char* kOrder = " ORDER BY c.path COLLATE \"C\", m.seq";

// A query under construction: fixed SQL pieces and the values of their
// parameters.
class QueryText {
  public:
    explicit QueryText(std::string sql) : sql_(std::move(sql)) {}
    // The next parameter's placeholder, $1, $2, ...
    std::string Param(std::string value) {
        values_.push_back(std::move(value));
        return "$" + std::to_string(values_.size());
    }
    void Add(const std::string& piece) { sql_ += piece; }
    const std::string& sql() const { return sql_; }
    std::vector<const char*> values() const {
        std::vector<const char*> v;
        for (const std::string& s : values_) v.push_back(s.c_str());
        return v;
    }

  private:
    std::string sql_;
    std::vector<std::string> values_;
};

template <typename T>
T Number(std::string_view text) {
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Bytes(std::string_view hex) { return BytesFromHex(hex).value_or(std::string()); }

MemberRow RowOf(const PgResult& r) {
    MemberRow m;
    m.name = r.Value(0, 0);
    m.nameBytes = Bytes(r.Value(0, 1));
    m.archivePath = r.Value(0, 2);
    m.archivePathBytes = Bytes(r.Value(0, 3));
    m.size = Number<uint64_t>(r.Value(0, 4));
    m.compressedSize = Number<uint64_t>(r.Value(0, 5));
    m.crc32 = Number<uint32_t>(r.Value(0, 6));
    m.method = Number<uint16_t>(r.Value(0, 7));
    m.methodName = r.Value(0, 8);
    m.dosDate = Number<uint16_t>(r.Value(0, 9));
    m.dosTime = Number<uint16_t>(r.Value(0, 10));
    m.flags = Number<uint16_t>(r.Value(0, 11));
    m.comment = r.Value(0, 12);
    m.archiveComment = r.Value(0, 13);
    m.catalogPath = r.Value(0, 14);
    return m;
}

// The condition on one column for the query's pattern; `nfc` compares the
// column's text in NFC, as the pattern is. A substring and wildcards carry
// their cases in the expression (CaseExactRegex), so that the server's
// locale has no say in them; a regular expression is the server's own.
std::string PatternCondition(const char* column, const MemberQuery& q, const std::string& param,
                             bool nfc) {
    const std::string c = nfc ? std::string("normalize(") + column + ", NFC)" : column;
    const bool caseBlind = q.kind == SearchKind::Regex && !q.matchCase;
    return c + (caseBlind ? " ~* " : " ~ ") + param;
}

}  // namespace

void SearchPostgres(const std::string& url, const MemberQuery& q, const MemberCallback& found) {
    const DateBounds dates = CheckedDateBounds(q);
    PgConnection db(url);
    CheckPgSchema(db);
    if (EmptySizeRange(q)) return;

    QueryText query(kSelect);
    if (!MatchesEveryName(q)) {
        // normalize() works in a UTF8 database only; another one compares
        // the texts as stored.
        const char* encoding = PQparameterStatus(db.get(), "server_encoding");
        const bool nfc = q.nfc && encoding && std::string_view(encoding) == "UTF8";
        const std::string clean = nfc ? q.nfc(CleanText(q.pattern)) : CleanText(q.pattern);
        std::string value =
            q.kind == SearchKind::Regex ? clean : CaseExactRegex(q.kind, clean, q.matchCase);
        const std::string p = query.Param(std::move(value));
        if (q.alsoArchivePath)
            query.Add(" AND (" + PatternCondition("m.name", q, p, nfc) + " OR " +
                      PatternCondition("a.path", q, p, nfc) + ")");
        else
            query.Add(" AND " + PatternCondition("m.name", q, p, nfc));
    }
    if (q.minSize)
        query.Add(" AND m.size >= " + query.Param(std::to_string(*q.minSize)) + "::numeric");
    if (q.maxSize)
        query.Add(" AND m.size <= " + query.Param(std::to_string(*q.maxSize)) + "::numeric");
    if (dates.from) query.Add(" AND m.modified >= " + query.Param(*dates.from) + "::timestamp");
    if (dates.before) query.Add(" AND m.modified < " + query.Param(*dates.before) + "::timestamp");
    query.Add(kOrder);

    // Rows come one at a time, so that a million matches need no more
    // memory than one.
    const std::vector<const char*> values = query.values();
    if (!PQsendQueryParams(db.get(), query.sql().c_str(), static_cast<int>(values.size()), nullptr,
                           values.data(), nullptr, nullptr, 0) ||
        !PQsetSingleRowMode(db.get()))
        db.Fail("search");
    bool wanted = true;
    while (PGresult* raw = PQgetResult(db.get())) {
        const PgResult r(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE) {
            if (wanted && !found(RowOf(r))) {
                wanted = false;
                // The rest is not needed: ask the server to stop sending it.
                if (PGcancel* cancel = PQgetCancel(db.get())) {
                    char ignored[256];
                    PQcancel(cancel, ignored, sizeof ignored);
                    PQfreeCancel(cancel);
                }
            }
        } else if (status != PGRES_TUPLES_OK && wanted) {
            while (PGresult* rest = PQgetResult(db.get())) PQclear(rest);
            db.Fail("search", raw);
        }
    }
}
