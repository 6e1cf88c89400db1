// The kit's library is the program's binding of the build's libbvapi.so:
// the same table, every export set, bound once.
#include "arklist/platform/build_library_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

TEST(BuildLibrary, IsTheTableTheProgramsBindingFills) {
    ASSERT_EQ(testkit::BuildLibraryError(), "");
    BvApi bound;
    std::string error;
    ASSERT_TRUE(LoadBvApi(ARKLIST_BIN_DIR, bound, error)) << error;
    // One dlopen handle and one address per export: the tables are equal
    // byte for byte, whatever exports the binding's table holds.
    EXPECT_EQ(std::memcmp(&bound, &testkit::BuildLibrary(), sizeof(BvApi)), 0);
    EXPECT_NE(testkit::BuildLibrary().MEMORYBLOCKSORT, nullptr);
    EXPECT_NE(testkit::BuildLibrary().BVSPRINTDLG, nullptr);
    UnloadBvApi(bound);
}

// The table holds the exports' pointers and the library's handle, nothing
// else: an export that the binding's table leaves out stays nullptr here.
TEST(BuildLibrary, SetsEverySlotOfTheTable) {
    ASSERT_EQ(testkit::BuildLibraryError(), "");
    static_assert(sizeof(BvApi) % sizeof(void*) == 0);
    void* slots[sizeof(BvApi) / sizeof(void*)];
    std::memcpy(slots, &testkit::BuildLibrary(), sizeof slots);
    for (size_t i = 0; i < std::size(slots); ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
}

TEST(BuildLibrary, IsBoundOnce) {
    EXPECT_EQ(&testkit::BuildLibrary(), &testkit::RequiredBuildLibrary());
    EXPECT_NE(testkit::BuildLibrary().library, nullptr);
}

}  // namespace
