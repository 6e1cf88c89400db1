// The members of a member table (member_table.h) as the export library's
// rows (member_row.h), for the writers and the formats they share.
#pragma once

#include <cstdint>
#include <string>

#include "arklist/engine/find/member_table.h"
#include "arklist/export/member_row.h"

// Member `m` of `table` as a row from `catalogPath`. The stored name's
// bytes are there only when the table kept them (MemberTableReading's
// keepStoredNames); the archive's comment stays empty, as the catalog
// keeps none.
MemberRow MemberRowOf(const MemberTable& table, uint32_t m, const std::string& catalogPath);
