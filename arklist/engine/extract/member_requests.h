// The members a user picked in a member table (member_table.h), as the
// requests of ExtractMembers, one list for each archive that holds some.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "arklist/engine/extract/member_extract.h"
#include "arklist/engine/find/member_table.h"

struct ArchiveRequests {
    uint32_t archive;  // the table's number of the archive
    std::vector<ExtractRequest> requests;
};

// In the order of each archive's first member in `members`. A table that
// kept no stored names gives the shown name as the stored one.
std::vector<ArchiveRequests> RequestsByArchive(const MemberTable& table,
                                               std::span<const uint32_t> members);
