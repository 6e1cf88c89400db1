// Re-sorting the catalog store under a newly chosen sort option, and the
// sort command that chooses one.
#pragma once

#include <cstdint>

struct Program;

// The caption of lblProgress while ReSort runs.
inline constexpr const char* RESORT_TEXT = "reSort in Process. Please Wait!";

// Rebuilds p.catalog.zrMBA in p.settings.SortOption order by inserting every
// element, in its present order, into a fresh temporary store and adopting
// that store. The rebuild is stable: elements equal on every key keep their
// relative order. A store of fewer than two elements is left alone. Runs to
// completion without yielding, under the hourglass pointer. A failed store
// call ends the program (ReportMBAError).
void ReSort(Program& p);

// The sort command (item `sortOption` of the Options menu's sort items, and
// the duplicate finder with SORT_NAME). Nothing happens when `sortOption` is
// the option in force already. Otherwise the check marks move,
// p.settings.SortOption is set and written to the settings under "SORT"; for
// any option but SORT_NONE the store is re-sorted with the menus busy and the
// list refilled. SORT_NONE keeps the present order until the next load.
void ChooseSortOption(Program& p, int16_t sortOption);
