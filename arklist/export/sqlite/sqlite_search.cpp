// SearchSqlite: the query is put together from fixed pieces; the pattern
// and the bounds only ever travel as bound values.
#include <sqlite3.h>

#include <algorithm>

#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/sqlite/sqlite_db.h"
#include "arklist/export/sqlite/sqlite_schema.h"
#include "arklist/export/sqlite/stored_integer.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/case_fold.h"
#include "arklist/text/utf8.h"

namespace {

constexpr const char* kSelect =
    "SELECT m.name, m.name_bytes, a.path, a.path_bytes, m.size, m.compressed_size, m.crc32, "
    "m.method, m.method_name, m.dos_date, m.dos_time, m.flags, m.comment, a.comment, c.path "
    "FROM members m "
    "JOIN archives a ON a.catalog_id = m.catalog_id AND a.archive_no = m.archive_no "
    "JOIN catalogs c ON c.id = m.catalog_id "
    "WHERE 1";
constexpr const char* kOrder = " ORDER BY c.path, m.id";

// The name index narrows the rows first where the pattern names literals;
// arklist_match then decides.
constexpr const char* kByIndex =
    " AND m.id IN (SELECT rowid FROM member_names WHERE member_names MATCH :index)";
constexpr const char* kByName = " AND arklist_match(m.name)";
constexpr const char* kByNameOrArchive = " AND (arklist_match(m.name) OR arklist_match(a.path))";
// Sizes are stored as the signed reading of their bits (stored_integer.h):
// an unsigned range maps to one signed range, or, where it spans 2^63, to
// the two ends of the signed line.
constexpr const char* kSizeRange = " AND m.size BETWEEN :lo AND :hi";
constexpr const char* kSizeRangeAcross2e63 = " AND (m.size >= :lo OR m.size <= :hi)";
constexpr const char* kModifiedFrom = " AND m.modified >= :from";
constexpr const char* kModifiedBefore = " AND m.modified < :before";

// What arklist_match compares: the pattern, and the normalization the
// texts are brought into first (none when null).
struct Matcher {
    const SearchPattern& pattern;
    std::string (*nfc)(std::string_view);
};

// Below U+0300 (bytes under CC) every text is its own NFC form.
bool MayNeedNormalizing(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0xCC) return true;
    return false;
}

void Match(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* matcher = static_cast<const Matcher*>(sqlite3_user_data(ctx));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto size = static_cast<size_t>(sqlite3_value_bytes(argv[0]));
    if (!text) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const std::string_view stored(text, size);
    if (matcher->nfc && MayNeedNormalizing(stored)) {
        sqlite3_result_int(ctx, matcher->pattern.Matches(matcher->nfc(stored)));
    } else {
        sqlite3_result_int(ctx, matcher->pattern.Matches(stored));
    }
}

// The runs of the literals that a name holds as they are in whatever form
// its accents are stored: the index holds the stored names' trigrams. Those
// are the ASCII characters, but for the three that NFC makes of other
// characters (K of the Kelvin sign, ";" of the Greek question mark, "`" of
// the Greek varia; k too, as the index ignores case).
std::vector<std::string> RunsInEveryForm(const std::vector<std::string>& literals) {
    std::vector<std::string> runs;
    const auto keep = [&](std::string& run) {
        if (run.size() >= 3) runs.push_back(run);
        run.clear();
    };
    for (const std::string& literal : literals) {
        std::string run;
        for (const char c : literal) {
            if (static_cast<unsigned char>(c) < 0x80 && c != 'K' && c != 'k' && c != ';' &&
                c != '`') {
                run.push_back(c);
            } else {
                keep(run);
            }
        }
        keep(run);
    }
    return runs;
}

// Each form that a character of a literal may take in a name that holds
// the literal, as a case-blind search sees it, less those the index is
// sure to fold alike: the index folds A-Z as the program does, but it folds
// other letters by tables of its own, which do not fold every letter as the
// program does (the dotted capital I is not "i" there), so each of their
// cases is looked up.
std::vector<std::string> FormsOf(std::string_view character) {
    const char32_t code = DecodeUtf8At(character, 0).code;
    const char32_t folded = FoldCodePoint(code);
    std::vector<std::string> forms{std::string(character)};
    const auto add = [&](char32_t c) {
        if (c == code || (c < 0x80 && (code < 0x80))) return;
        std::string form;
        AppendUtf8(form, c);
        forms.push_back(form);
    };
    add(folded);
    for (const char32_t c : OtherCasesOf(folded)) add(c);
    return forms;
}

// A trigram as FTS5 tokens: each of its forms quoted, joined by OR.
void AppendTrigram(std::string& query, const std::string (&characters)[3]) {
    std::vector<std::string> forms{""};
    for (const std::string& character : characters) {
        std::vector<std::string> longer;
        for (const std::string& head : forms)
            for (const std::string& form : FormsOf(character)) longer.push_back(head + form);
        forms = std::move(longer);
    }
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    if (forms.size() > 1) query.push_back('(');
    for (size_t i = 0; i < forms.size(); ++i) {
        if (i > 0) query.append(" OR ");
        query.push_back('"');
        for (const char c : forms[i]) {
            if (c == '"') query.push_back('"');
            query.push_back(c);
        }
        query.push_back('"');
    }
    if (forms.size() > 1) query.push_back(')');
}

// An FTS5 query that every name holding all the literals matches: each
// trigram of each literal, in each of its forms. The index is built without
// positions, so the trigrams are looked up separately; arklist_match
// checks their order.
std::string IndexQuery(const std::vector<std::string>& literals) {
    std::string query;
    for (const std::string& literal : literals) {
        std::vector<size_t> starts;
        for (size_t i = 0; i < literal.size(); ++i)
            if ((static_cast<unsigned char>(literal[i]) & 0xC0) != 0x80) starts.push_back(i);
        starts.push_back(literal.size());
        for (size_t k = 0; k + 3 < starts.size(); ++k) {
            if (!query.empty()) query.append(" AND ");
            const auto at = [&](size_t n) {
                return literal.substr(starts[k + n], starts[k + n + 1] - starts[k + n]);
            };
            AppendTrigram(query, {at(0), at(1), at(2)});
        }
    }
    return query;
}

MemberRow RowOf(const SqliteStatement& s) {
    MemberRow r;
    r.name = s.Text(0);
    r.nameBytes = s.Blob(1);
    r.archivePath = s.Text(2);
    r.archivePathBytes = s.Blob(3);
    r.size = FromStoredInteger(s.Int(4));
    r.compressedSize = FromStoredInteger(s.Int(5));
    r.crc32 = static_cast<uint32_t>(s.Int(6));
    r.method = static_cast<uint16_t>(s.Int(7));
    r.methodName = s.Text(8);
    r.dosDate = static_cast<uint16_t>(s.Int(9));
    r.dosTime = static_cast<uint16_t>(s.Int(10));
    r.flags = static_cast<uint16_t>(s.Int(11));
    r.comment = s.Text(12);
    r.archiveComment = s.Text(13);
    r.catalogPath = s.Text(14);
    return r;
}

}  // namespace

void SearchSqlite(const std::string& path, const MemberQuery& q, const MemberCallback& found) {
    const DateBounds dates = CheckedDateBounds(q);
    SearchPattern pattern(q.kind, q.nfc ? q.nfc(CleanText(q.pattern)) : q.pattern, q.matchCase);
    const Matcher matcher{pattern, q.nfc};
    SqliteDb db(path, SqliteDb::Mode::ReadOnly);
    CheckSqliteSchema(db);
    if (EmptySizeRange(q)) return;
    if (sqlite3_create_function_v2(db.get(), "arklist_match", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<Matcher*>(&matcher), Match, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        db.Fail("search function");

    const bool everyName = MatchesEveryName(q);
    const std::string index = q.alsoArchivePath
                                  ? ""
                                  : IndexQuery(q.nfc ? RunsInEveryForm(pattern.requiredLiterals())
                                                     : pattern.requiredLiterals());
    const int64_t lo = StoredInteger(q.minSize.value_or(0));
    const int64_t hi = StoredInteger(q.maxSize.value_or(UINT64_MAX));

    std::string sql = kSelect;
    if (!index.empty()) sql += kByIndex;
    if (!everyName) sql += q.alsoArchivePath ? kByNameOrArchive : kByName;
    if (q.minSize || q.maxSize) sql += lo <= hi ? kSizeRange : kSizeRangeAcross2e63;
    if (dates.from) sql += kModifiedFrom;
    if (dates.before) sql += kModifiedBefore;
    sql += kOrder;

    SqliteStatement s(db, sql);
    if (!index.empty()) s.BindText(s.Index(":index"), index);
    if (q.minSize || q.maxSize) {
        s.Bind(s.Index(":lo"), lo);
        s.Bind(s.Index(":hi"), hi);
    }
    if (dates.from) s.BindText(s.Index(":from"), *dates.from);
    if (dates.before) s.BindText(s.Index(":before"), *dates.before);
    while (s.Step())
        if (!found(RowOf(s))) return;
}
