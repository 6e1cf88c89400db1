#include "arklist/engine/catalog/resort.h"

#include <string>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"

bool ReSort(Program& p) {
    if (p.catalog.zrMBA.count < 2) return true;
    p.services.pointer->SetMousePointer(platform::HOURGLASS);
    p.services.frontend->SetProgressText(RESORT_TEXT);
    p.services.frontend->SetProgressVisible(true);
    p.services.frontend->SetJobPhase(JobPhase::Copying, 0, p.catalog.zrMBA.count);

    CreateTempMBA(p);
    const StoreFill fill = BeginStoreFill(p.catalog.zrtMBA);
    const int32_t count = static_cast<int32_t>(p.catalog.zrMBA.count);
    ElementRecord element{};
    for (int32_t i = 1; i <= count; ++i) {
        CatalogGet(p, element, i);
        MBAInsert(p, p.catalog.zrtMBA, "zrtMBA", element);
    }
    // Sorted once the old catalog is gone: the two stores and the sort's
    // working memory are never held at once.
    AdoptTempMBA(p);
    const bool sorted = EndStoreFill(p, p.catalog.zrMBA, "zrMBA", fill, RESORT_STOPPED_TEXT);

    if (sorted) p.services.frontend->SetProgressVisible(false);
    p.services.pointer->SetMousePointer(platform::DEFAULT_POINTER);
    return sorted;
}

void ChooseSortOption(Program& p, int16_t sortOption) {
    // The check marks always follow SortOption, so "the item is checked
    // already" is this test.
    if (sortOption == p.settings.SortOption) return;
    const int16_t former = p.settings.SortOption;
    p.settings.SortOption = sortOption;
    p.services.frontend->CheckSortItem(sortOption);
    p.services.frontend->WriteSetting("SORT", std::to_string(sortOption));
    if (sortOption == SORT_NONE) return;

    p.services.frontend->MenusBusy();
    if (!ReSort(p)) {
        // The store holds the elements in the former order, so that order
        // is in force again.
        SetSortKeys(p.catalog.zrMBA, former);
        p.settings.SortOption = former;
        p.services.frontend->CheckSortItem(former);
        p.services.frontend->WriteSetting("SORT", std::to_string(former));
        p.services.frontend->SetProgressText(RESORT_STOPPED_STATUS);
    }
    p.services.frontend->FillFirstPage();
    p.services.frontend->MenusIdle();
    p.services.frontend->UpdateCaption();
}
