/*
 * Counts by walking the whole store, since the elements of one archive need not be neighbours.
 */
#include "arklist/engine/catalog/archive_elements.h"

#include "arklist/engine/catalog/element_record.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"

int32_t CountArchiveElements(Program& p, int32_t archivePos) {
    // Elements can carry archivePos 0, and without this check they would be counted as one
    // archive.
    if (archivePos < 1) return 0;
    int32_t count = 0;
    ElementRecord element{};
    const auto elements = static_cast<int32_t>(p.catalog.zrMBA.count);
    for (int32_t i = 1; i <= elements; ++i) {
        CatalogGet(p, element, i);
        if (element.archivePos == archivePos) ++count;
    }
    return count;
}
