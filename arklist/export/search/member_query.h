// What a database search asks for: a name pattern and optional ranges.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/export/member_row.h"
#include "arklist/export/search/search_pattern.h"

struct MemberQuery {
    std::string pattern{};  // empty: every name, whatever the kind (MatchesEveryName)
    SearchKind kind = SearchKind::Substring;
    bool alsoArchivePath = false;  // a member matches too when its archive's path does
    bool matchCase = false;        // false: upper and lower case are alike (SearchPattern)
    // The Unicode normalization (NFC) the pattern and the texts are matched
    // in, so that an accented letter stored precomposed and one stored as a
    // letter and a combining accent match alike; the caller's, as this
    // library has no Unicode tables of its own. Null matches them as
    // stored. PostgreSQL normalizes the texts itself (normalize(), in a
    // UTF8 database).
    std::string (*nfc)(std::string_view) = nullptr;

    std::optional<uint64_t> minSize{}, maxSize{};  // uncompressed size, both inclusive

    // Last-modified stamps compared as local time, as stored: on or after
    // `modifiedFrom`, before `modifiedBefore`. Each in a form that
    // NormalizeDateBound takes; a member whose stamp is invalid is outside
    // every date range.
    std::optional<std::string> modifiedFrom{}, modifiedBefore{};
};

// Receives the matching members one at a time, in the search's order;
// returning false ends the search.
using MemberCallback = std::function<bool(const MemberRow&)>;

// The date bounds of `q` in their full form; raises ExportError (Query)
// for a bound NormalizeDateBound refuses.
struct DateBounds {
    std::optional<std::string> from, before;
};
DateBounds CheckedDateBounds(const MemberQuery& q);

// True when the pattern of `q` leaves the names out of the search: an empty
// pattern matches every name, of whatever kind it is, as it does in the
// Find window and in a search of catalogs. (An empty glob would otherwise
// match only empty names.)
bool MatchesEveryName(const MemberQuery& q);

// True when the size range of `q` holds no size at all (min above max).
bool EmptySizeRange(const MemberQuery& q);
