#include "arklist/engine/catalog/archive_elements.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/store.h"

namespace {

TEST(CountArchiveElements, CountsTheElementsOfOneArchiveRecord) {
    enginetest::TestProgram t;
    CreateMBA(t.p);
    // Three archives' records at 17, 300 and 900; the duplicate finder may
    // leave the elements of one archive apart from each other.
    for (const int32_t archive : {17, 300, 17, 900, 17, 300}) {
        ElementRecord e{};
        e.archivePos = archive;
        CatalogInsert(t.p, e);
    }
    const struct {
        int32_t archivePos;
        int32_t count;
    } cases[] = {{17, 3}, {300, 2}, {900, 1}, {18, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archivePos);
        EXPECT_EQ(CountArchiveElements(t.p, c.archivePos), c.count);
    }
}

TEST(CountArchiveElements, AnEmptyCatalogHoldsNone) {
    enginetest::TestProgram t;
    CreateMBA(t.p);
    EXPECT_EQ(CountArchiveElements(t.p, 17), 0);
}

}  // namespace
