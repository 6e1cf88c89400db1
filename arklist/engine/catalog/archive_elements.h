// The elements of the catalog that one archive holds.
#pragma once

#include <cstdint>

struct Program;

// How many elements of the catalog store have `archivePos` as theirs: the
// members of the archive whose archive record stands there (1-based; 0 or
// less counts none). One store read per element.
int32_t CountArchiveElements(Program& p, int32_t archivePos);
