/*
 * Reduces the catalog to the elements whose name occurs more than once. It needs the store in name
 * order, so it offers a re-sort first, then compares each record with the one before it and
 * collects the runs of equal names in the temporary store. If there are any, that store replaces
 * the catalog and is sorted there; otherwise the catalog stays as it is.
 */
#include "arklist/engine/duplicates.h"

#include <cstring>

#include "arklist/engine/program.h"
#include "arklist/engine/resort.h"
#include "arklist/engine/store.h"

std::string DuplicatesFoundText(uint32_t duplicates, uint32_t elements) {
    return std::to_string(duplicates) + " duplicates found in " + std::to_string(elements) +
           " elements";
}

void FindDuplicates(Program& p) {
    namespace mb = platform::mb;
    if (!p.TempCatalogOpen && !p.CatalogFileOpen) {
        p.boxes->MsgBox("No Catalog file is open", mb::ICONEXCLAMATION, p.AppTitle);
        return;
    }
    if (p.zrMBA.count < 2) return;
    if (p.SortOption != SORT_NAME) {
        const int16_t answer = p.boxes->MsgBox(
            "Information is not sorted by Element Name.\nShould I Re-Sort and continue?",
            mb::YESNO + mb::ICONQUESTION, p.AppTitle);
        if (answer == mb::IDNO) return;
        ChooseSortOption(p, SORT_NAME);
    }

    // Created after the re-sort, because the store takes its keys from the SortOption in force
    // now.
    CreateTempMBA(p);
    p.pointer->SetMousePointer(11);
    // The store is in name order, so equal names are neighbours; inRun says
    // that the element before the current one is in the result already.
    ElementRecord previous{};
    bool inRun = false;
    const StoreFill fill = BeginStoreFill(p.zrtMBA);
    const int32_t count = static_cast<int32_t>(p.zrMBA.count);
    // Starts at 2 because each record is compared with the one before it and record numbers begin
    // at 1.
    for (int32_t i = 2; i <= count; ++i) {
        CatalogGet(p, p.zr, i);
        CatalogGet(p, previous, i - 1);
        // Compares all 12 bytes of the element name and nothing else, so equal names in different
        // archives count as duplicates.
        if (std::memcmp(p.zr.elementName, previous.elementName, sizeof p.zr.elementName) == 0) {
            // The first of a run is added only when its second is found. For A A A B, i = 2 adds
            // records 1 and 2, i = 3 adds record 3, and i = 4 ends the run; the count is 3.
            if (!inRun) MBAInsert(p, p.zrtMBA, "zrtMBA", previous);
            MBAInsert(p, p.zrtMBA, "zrtMBA", p.zr);
            inRun = true;
        } else {
            inRun = false;
        }
    }
    p.pointer->SetMousePointer(0);

    if (p.zrtMBA.count > 0) {
        // Both counts are read before the adoption, after which zrMBA.count is the number of
        // duplicates.
        p.frontend->SetProgressText(DuplicatesFoundText(p.zrtMBA.count, p.zrMBA.count));
        p.frontend->SetProgressVisible(true);
        // Sorted once the full catalog is gone, as the re-sort does.
        AdoptTempMBA(p);
        // Ends the fill begun on zrtMBA, now under the name of the store that holds its records.
        EndStoreFill(p, p.zrMBA, "zrMBA", fill);
        p.DupsShown = true;
        p.frontend->FillFirstPage();
        p.frontend->SetRecordCountText(std::to_string(p.zrMBA.count));
    } else {
        FreeTempMBA(p);
        p.boxes->MsgBox("No duplicates found", mb::ICONEXCLAMATION, p.AppTitle);
        p.DupsShown = false;
    }
    p.frontend->UpdateCaption();
}
