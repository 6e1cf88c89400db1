/*
 * Checks a query's date bounds and tells when its pattern or size range settles the matter without
 * a comparison.
 */
#include "arklist/export/search/member_query.h"

#include "arklist/export/export_error.h"
#include "arklist/text/dos_stamp.h"

namespace {

// A bound not given stays unset and raises nothing.
std::optional<std::string> Checked(const std::optional<std::string>& bound) {
    if (!bound) return std::nullopt;
    auto normalized = NormalizeDateBound(*bound);
    if (!normalized)
        throw ExportError(ExportError::Kind::Query,
                          "Not a date: \"" + *bound + "\" (YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS)");
    return normalized;
}

}  // namespace

DateBounds CheckedDateBounds(const MemberQuery& q) {
    return {Checked(q.modifiedFrom), Checked(q.modifiedBefore)};
}

bool MatchesEveryName(const MemberQuery& q) { return q.pattern.empty(); }

bool EmptySizeRange(const MemberQuery& q) {
    // Equal bounds are not empty, as both are inclusive: 5 to 5 holds size 5.
    return q.minSize && q.maxSize && *q.minSize > *q.maxSize;
}
