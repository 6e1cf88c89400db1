#include "arklist/engine/catalog/sort_orders.h"

namespace {

// SortOption is the row number, so that a lookup is an index.
constexpr bool RowsAreNumberedByOption() {
    for (size_t i = 0; i < kSortOrders.size(); ++i) {
        if (kSortOrders[i].option != static_cast<int16_t>(i)) return false;
    }
    return true;
}
static_assert(RowsAreNumberedByOption());

}  // namespace

const SortOrder* SortOrderOf(int16_t sortOption) {
    if (sortOption < 0 || sortOption >= SORT_ORDER_COUNT) return nullptr;
    return &kSortOrders[static_cast<size_t>(sortOption)];
}
