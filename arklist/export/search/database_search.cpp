/*
 * Sends a search to the PostgreSQL or the SQLite code by the target's prefix alone.
 */
#include "arklist/export/search/database_search.h"

bool IsPostgresUrl(std::string_view target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

void SearchDatabase(const std::string& target, const MemberQuery& q, const MemberCallback& found) {
    if (IsPostgresUrl(target))
        SearchPostgres(target, q, found);
    else
        SearchSqlite(target, q, found);
}

std::vector<MemberRow> FindInDatabase(const std::string& target, const MemberQuery& q) {
    std::vector<MemberRow> rows;
    SearchDatabase(target, q, [&](const MemberRow& row) {
        rows.push_back(row);
        // False would end the search early.
        return true;
    });
    return rows;
}
