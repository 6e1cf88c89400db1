// The search of an export database, an SQLite file or a PostgreSQL
// database, for members by name, archive path, size and date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arklist/export/member_row.h"
#include "arklist/export/search/member_query.h"

// True for a PostgreSQL connection URL (postgresql:// or postgres://);
// every other target is the path of an SQLite file.
bool IsPostgresUrl(std::string_view target);

// Hands every member of the database that matches `q` to `found`, ordered
// by catalog path (byte order) and then as the catalog listed them. The
// rows come back as they were exported, with texts as the export cleaned
// them. Names match by the query's pattern kind, ignoring case unless
// q.matchCase says otherwise: a substring and wildcards in both databases
// by the program's own case folding, as in a catalog (CaseExactRegex); a
// regular expression in RE2 syntax for an SQLite file, in PostgreSQL's own
// syntax for a server (there by the database's case folding). Raises
// ExportError: (Connection) for a database that cannot be opened or
// reached, (Database) for one that holds
// no export, (Query) for a pattern or bound that cannot be used.
void SearchSqlite(const std::string& path, const MemberQuery& q, const MemberCallback& found);
void SearchPostgres(const std::string& url, const MemberQuery& q, const MemberCallback& found);

// SearchPostgres for a PostgreSQL URL, SearchSqlite for anything else.
void SearchDatabase(const std::string& target, const MemberQuery& q, const MemberCallback& found);

// Every match at once.
std::vector<MemberRow> FindInDatabase(const std::string& target, const MemberQuery& q);
