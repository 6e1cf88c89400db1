// The kit's wiring sets every seam of a Program at once, and its recording
// front end keeps what the engine showed.
#include "arklist/engine/catalog/test_services_testing.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/silent_frontend.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/platform/build_library_testing.h"

namespace {

TEST(TestServices, SetEverySeamToTheStandInsAndTheLibrary) {
    testkit::TestServices seams;
    // Left empty because only its address is compared; no library call is made.
    BvApi library;
    const ProgramServices s = seams.For(library);
    EXPECT_EQ(s.frontend, &seams.frontend);
    EXPECT_EQ(s.boxes, &seams.boxes);
    EXPECT_EQ(s.ending, &seams.ending);
    EXPECT_EQ(s.events, &seams.events);
    EXPECT_EQ(s.pointer, &seams.pointer);
    EXPECT_EQ(s.bvapi, &library);
    SilentFrontend window;
    // A front end given by the caller takes the place of the recording one.
    EXPECT_EQ(seams.For(library, &window).frontend, &window);
}

TEST(TestServices, FreeStoresReleasesBothStores) {
    // Stops here with the library's error text, before any store is created through a table that
    // could not be bound.
    ASSERT_EQ(testkit::BuildLibraryError(), "");
    testkit::TestServices seams;
    Program p;
    p.services = seams.For(testkit::BuildLibrary());
    CreateMBA(p);
    CreateTempMBA(p);
    // Both stores must hold a block at this point; otherwise the zero handles checked after the
    // free would prove nothing.
    ASSERT_NE(p.catalog.zrMBA.hBlock, 0);
    ASSERT_NE(p.catalog.zrtMBA.hBlock, 0);
    testkit::FreeStores(p);
    EXPECT_EQ(p.catalog.zrMBA.hBlock, 0);
    EXPECT_EQ(p.catalog.zrtMBA.hBlock, 0);
    testkit::FreeStores(p);  // nothing left to free
    // No box was asked, neither by the creates nor by freeing stores that were already empty.
    EXPECT_TRUE(seams.boxes.asked.empty());
}

TEST(RecordingFrontend, KeepsWhatItWasToldInOrder) {
    testkit::RecordingFrontend f;
    f.MenusBusy();
    f.SetProgressText("File: /a.zip");
    f.MenusIdle();
    f.SetProgressText("done");
    f.WriteSetting("SORT", "1");
    f.WriteSetting("STARTDIR", "/a");
    f.WriteSetting("SORT", "3");
    f.HideList();
    EXPECT_EQ(f.progress, (std::vector<std::string>{"File: /a.zip", "done"}));
    // One entry for each progress text, holding the menu state when it was set: the first came
    // between MenusBusy and MenusIdle, the second after them.
    EXPECT_EQ(f.progressWhileBusy, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.busyCalls, 1);
    EXPECT_EQ(f.idleCalls, 1);
    EXPECT_FALSE(f.listShown);
    // HideList cleared listShown above; filling the first page sets it again.
    f.FillFirstPage();
    EXPECT_TRUE(f.listShown);
    EXPECT_EQ(f.settings, (std::vector<std::string>{"SORT=1", "STARTDIR=/a", "SORT=3"}));
    // SORT was written twice, as 1 and then 3: the list keeps both writes, while the lookup gives
    // the latest.
    EXPECT_EQ(f.Setting("SORT"), "3");
    // The lookup compares whole names: START is only the beginning of STARTDIR, so it finds
    // nothing and gives an empty string.
    EXPECT_EQ(f.Setting("START"), "");
}

}  // namespace
