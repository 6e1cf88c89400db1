#include "arklist/engine/resort.h"

#include <string>

#include "arklist/engine/program.h"
#include "arklist/engine/store.h"

void ReSort(Program& p) {
    if (p.zrMBA.count < 2) return;
    p.pointer->SetMousePointer(11);
    p.frontend->SetProgressText(RESORT_TEXT);
    p.frontend->SetProgressVisible(true);

    CreateTempMBA(p);
    const StoreFill fill = BeginStoreFill(p.zrtMBA);
    const int32_t count = static_cast<int32_t>(p.zrMBA.count);
    for (int32_t i = 1; i <= count; ++i) {
        CatalogGet(p, p.zr, i);
        MBAInsert(p, p.zrtMBA, "zrtMBA", p.zr);
    }
    // Sorted once the old catalog is gone: the two stores and the sort's
    // working memory are never held at once.
    AdoptTempMBA(p);
    EndStoreFill(p, p.zrMBA, "zrMBA", fill);

    p.frontend->SetProgressVisible(false);
    p.pointer->SetMousePointer(0);
}

void ChooseSortOption(Program& p, int16_t sortOption) {
    // The check marks always follow SortOption, so "the item is checked
    // already" is this test.
    if (sortOption == p.SortOption) return;
    p.SortOption = sortOption;
    p.frontend->CheckSortItem(sortOption);
    p.frontend->WriteSetting("SORT", std::to_string(sortOption));
    if (sortOption == SORT_NONE) return;

    p.frontend->MenusBusy();
    ReSort(p);
    p.frontend->FillFirstPage();
    p.frontend->MenusIdle();
    p.frontend->UpdateCaption();
}
