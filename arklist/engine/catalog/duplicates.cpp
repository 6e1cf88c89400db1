/*
 * Walks the name-ordered catalog store once, compares each element with the one before it, and
 * copies whole runs of equal names into the temporary store. That store then either replaces the
 * catalog or is freed, so a stopped or fruitless search leaves the catalog's elements in place.
 */
#include "arklist/engine/catalog/duplicates.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/event_poll.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/catalog/store.h"

std::string DuplicatesFoundText(uint32_t duplicates, uint32_t elements) {
    return std::to_string(duplicates) + " duplicates found in " + std::to_string(elements) +
           " elements";
}

namespace {

// The name field has a fixed width and is padded with blanks, so an empty name is one made of
// blanks alone.
bool ElementNameEmpty(const ElementRecord& e) {
    return std::all_of(std::begin(e.elementName), std::end(e.elementName),
                       [](char c) { return c == ' '; });
}

}  // namespace

void FindDuplicates(Program& p) {
    namespace mb = platform::mb;
    if (!p.catalog.TempCatalogOpen && !p.catalog.CatalogFileOpen) {
        p.services.boxes->MsgBox("No Catalog file is open", mb::ICONEXCLAMATION, p.values.AppTitle);
        return;
    }
    if (p.catalog.zrMBA.count < 2) return;
    if (p.settings.SortOption != SORT_NAME) {
        const int16_t answer = p.services.boxes->MsgBox(
            "Information is not sorted by Element Name.\nShould I Re-Sort and continue?",
            mb::YESNO + mb::ICONQUESTION, p.values.AppTitle);
        if (answer == mb::IDNO) return;
        ChooseSortOption(p, SORT_NAME);
        // A re-sort the user stopped leaves equal names apart, and only
        // neighbours would be found.
        if (p.settings.SortOption != SORT_NAME) return;
    }

    CreateTempMBA(p);
    p.services.frontend->MenusBusy();
    JobCancel cancel = CancelOf(p);
    // Cleared before the walk, so that only a stop requested from here on ends it.
    cancel.Clear();
    p.services.pointer->SetMousePointer(platform::HOURGLASS);
    // The store is in name order, so equal names are neighbours; inRun says
    // that the element before the current one is in the result already.
    ElementRecord current{};
    ElementRecord previous{};
    bool inRun = false;
    const StoreFill fill = BeginStoreFill(p.catalog.zrtMBA);
    const int32_t count = static_cast<int32_t>(p.catalog.zrMBA.count);
    bool stopped = false;
    bool barShown = false;
    p.services.frontend->SetJobPhase(JobPhase::FindingDuplicates, 0, count);
    for (int32_t i = 2; i <= count; ++i) {
        if (i % 4096 == 0) {
            p.services.frontend->SetJobPhase(JobPhase::FindingDuplicates, i, count);
            // The product is taken in 64 bits, since i * 100 would overflow 32 bits beyond
            // 21,474,836 elements. Catalogs with fewer than 4096 elements never reach this line.
            p.services.frontend->SetProgressBar(static_cast<int>(int64_t{i} * 100 / count));
            barShown = true;
        }
        // Events are handled before the stop is checked, so a request that arrives in this poll
        // ends the walk at once.
        PollEvents(p);
        stopped = cancel.Requested();
        if (stopped) break;
        CatalogGet(p, current, i);
        CatalogGet(p, previous, i - 1);
        // A folder entry's name is empty; it names no file, so it is no
        // copy of another entry, nor of another folder.
        if (!ElementNameEmpty(current) && std::memcmp(current.elementName, previous.elementName,
                                                      sizeof current.elementName) == 0) {
            // The first match of a run also adds the element before it. For A, B, B, B the step at
            // i = 3 inserts two elements and the step at i = 4 one, so the run is stored once and
            // whole.
            if (!inRun) MBAInsert(p, p.catalog.zrtMBA, "zrtMBA", previous);
            MBAInsert(p, p.catalog.zrtMBA, "zrtMBA", current);
            inRun = true;
        } else {
            inRun = false;
        }
    }
    p.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
    if (barShown) p.services.frontend->SetProgressBar(-1);

    if (stopped) {
        FreeTempMBA(p);
        p.services.frontend->SetProgressText(DUPLICATES_STOPPED_STATUS);
        p.services.frontend->SetProgressVisible(true);
    } else if (p.catalog.zrtMBA.count > 0) {
        // The text is built before the temporary store is adopted, because afterwards zrMBA.count
        // is the number of duplicates and the catalog's full count is gone.
        p.services.frontend->SetProgressText(
            DuplicatesFoundText(p.catalog.zrtMBA.count, p.catalog.zrMBA.count));
        p.services.frontend->SetProgressVisible(true);
        // Sorted once the full catalog is gone, as the re-sort does.
        AdoptTempMBA(p);
        EndStoreFill(p, p.catalog.zrMBA, "zrMBA", fill);
        p.catalog.DupsShown = true;
        p.services.frontend->FillFirstPage();
        p.services.frontend->SetRecordCountText(std::to_string(p.catalog.zrMBA.count));
    } else {
        FreeTempMBA(p);
        p.services.boxes->MsgBox("No duplicates found", mb::ICONEXCLAMATION, p.values.AppTitle);
        p.catalog.DupsShown = false;
    }
    p.services.frontend->MenusIdle();
    p.services.frontend->UpdateCaption();
}
