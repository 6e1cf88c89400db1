// Re-sorting the catalog store under a newly chosen sort option, and the
// sort command that chooses one.
#pragma once

#include <cstdint>

struct Program;

// The caption of lblProgress while ReSort runs.
inline constexpr const char* RESORT_TEXT = "reSort in Process. Please Wait!";
// The stop message of a re-sort's sort: the elements keep their old order;
// and the progress line that says so afterwards.
inline constexpr const char* RESORT_STOPPED_TEXT =
    "Sorting canceled by User request: the elements keep their former order.";
inline constexpr const char* RESORT_STOPPED_STATUS =
    "Not re-sorted: the elements in their former order";

// Rebuilds p.catalog.zrMBA in p.settings.SortOption order by inserting every
// element, in its present order, into a fresh temporary store and adopting
// that store. The rebuild is stable: elements equal on every key keep their
// relative order. A store of fewer than two elements is left alone. Runs
// under the hourglass pointer; its sort may be stopped (EndStoreFill with
// RESORT_STOPPED_TEXT), and then the store keeps the elements in their
// former order and the result is false. A failed store call ends the
// program (ReportMBAError).
bool ReSort(Program& p);

// The sort command (item `sortOption` of the Options menu's sort items, and
// the duplicate finder with SORT_NAME). Nothing happens when `sortOption` is
// the option in force already. Otherwise the check marks move,
// p.settings.SortOption is set and written to the settings under "SORT"; for
// any option but SORT_NONE the store is re-sorted with the menus busy and the
// list refilled. SORT_NONE keeps the present order until the next load. A
// re-sort the user stopped puts the former option back (check mark, setting
// and the store's keys) and leaves lblProgress shown with
// RESORT_STOPPED_STATUS.
void ChooseSortOption(Program& p, int16_t sortOption);
