/*
 * Runs the checked store calls against a fake memory block array and compares the exact fatal
 * report, the keys each sort order sets, and which store holds a block after create, free and
 * adopt. A TestProgram records the message boxes asked, and its ending throws
 * platform::ProgramEnded, so a test can catch a call that does not return and then look at the box
 * it showed. FakeArray's state is static and therefore shared by the tests, so one that makes it
 * fail has to undo that.
 */
#include "arklist/engine/catalog/store.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/engine_test_support.h"

namespace {

using enginetest::FakeArray;
using enginetest::TestProgram;

TEST(ReportMBAError, WorkedExampleGivesFourLines) {
    MBAControl mba{};
    mba.hBlock = 0x2A6E;
    mba.blockSize = 8192;
    mba.recordSize = 38;
    mba.count = 215;
    mba.capacity = 215;
    // Sets only flags, keyCount and keys, so the sizes and counts filled in above stay; F:1, SC:2
    // and the two Sort lines of the report come from this call. The handle and KF are printed in
    // hex, KP and KL in decimal.
    ASSERT_TRUE(SetSortKeys(mba, SORT_NAME));
    EXPECT_EQ(MBAErrorText(-3, "INSERT", "zrMBA", mba),
              "MBA error: -3 in INSERT of zrMBA  (Resize/Out of Memory)\n"
              "GH:2A6E GS:8192 F:1 S:38 C:215 M:215 SC:2\n"
              "Sort: 0 KF:1010 KP:0 KL:12\n"
              "Sort: 1 KF:1010 KP:12 KL:12");
}

TEST(ReportMBAError, NamesEveryStatusCode) {
    const char* names[] = {"No Handle",           "GlobalLock",       "Resize/Out of Memory",
                           "Invalid Record Size", "Bad Rec# Get/Put", "Key Ptr or Length",
                           "Dups Not Allowed",    "Key Not Found",    "Max Sort Keys",
                           "Bad Sort Type"};
    // Code -1 maps to names[0] and -10 to names[9]; the checks after the loop take the neighbours
    // on both sides, 0 and -11, and a positive code.
    for (int code = -1; code >= -10; --code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(MBAErrorName(code), names[-code - 1]);
    }
    EXPECT_EQ(MBAErrorName(0), "Unknown");
    EXPECT_EQ(MBAErrorName(-11), "Unknown");
    EXPECT_EQ(MBAErrorName(5), "Unknown");
}

TEST(ReportMBAError, ShowsTheReportWithStopIconAndEnds) {
    TestProgram t;
    MBAControl mba{};
    // With keyCount 0 the report has no Sort lines and ends after SC:0 without a line feed.
    mba.hBlock = 0xFFFF;
    EXPECT_THROW(ReportMBAError(t.p, -5, "GET", "zrtMBA", mba), platform::ProgramEnded);
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text,
              "MBA error: -5 in GET of zrtMBA  (Bad Rec# Get/Put)\n"
              "GH:FFFF GS:0 F:0 S:0 C:0 M:0 SC:0");
    EXPECT_EQ(t.boxes.asked[0].flags, platform::mb::ICONSTOP);
    EXPECT_EQ(t.boxes.asked[0].title, "ARKLIST [Memory Block Array]");
}

TEST(CreateMBA, FailedInitReportsCodeZeroAsUnknown) {
    TestProgram t;
    t.p.settings.SortOption = SORT_DATE;
    // Makes the fake refuse the INIT call. The report then shows handle 0 but F:1 and SC:3, which
    // holds only if the keys are set before the library is called.
    FakeArray::failInit = 1;
    EXPECT_THROW(CreateMBA(t.p), platform::ProgramEnded);
    // Reset because the flag is static: left at 1, it would make later tests fail to create their
    // stores. EXPECT_THROW does not leave the test when it fails, so this line is still reached.
    FakeArray::failInit = 0;
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text,
              "MBA error: 0 in INIT of zrMBA  (Unknown)\n"
              "GH:0 GS:0 F:1 S:38 C:0 M:0 SC:3\n"
              "Sort: 0 KF:20 KP:24 KL:2\n"
              "Sort: 1 KF:1010 KP:0 KL:12\n"
              "Sort: 2 KF:1010 KP:12 KL:12");
}

// The offsets follow the 38-byte record: element name at 0, zip name at 12, date at 24, length at
// 26. Date and length orders break ties by name, then zip name, so they have three keys.
TEST(CreateMBA, SetsTheKeysOfEachSortOption) {
    struct Case {
        int16_t sort;
        uint16_t flags;
        uint16_t keyCount;
        MBAKey keys[3];
    } cases[] = {
        {SORT_NONE, 0, 0, {}},
        {SORT_NAME, 1, 2, {{0x1010, 0, 12}, {0x1010, 12, 12}}},
        {SORT_ZIP, 1, 2, {{0x1010, 12, 12}, {0x1010, 0, 12}}},
        {SORT_DATE, 1, 3, {{0x0020, 24, 2}, {0x1010, 0, 12}, {0x1010, 12, 12}}},
        {SORT_LENGTH, 1, 3, {{0x0040, 26, 4}, {0x1010, 0, 12}, {0x1010, 12, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        TestProgram t;
        t.p.settings.SortOption = c.sort;
        CreateMBA(t.p);
        EXPECT_NE(t.p.catalog.zrMBA.hBlock, 0);
        EXPECT_EQ(t.p.catalog.zrMBA.recordSize, 38);
        EXPECT_EQ(t.p.catalog.zrMBA.flags, c.flags);
        // An assertion that stops the test, since the loop below indexes both key arrays up to
        // this count.
        ASSERT_EQ(t.p.catalog.zrMBA.keyCount, c.keyCount);
        for (int i = 0; i < c.keyCount; ++i) {
            EXPECT_EQ(t.p.catalog.zrMBA.keys[i].type, c.keys[i].type);
            EXPECT_EQ(t.p.catalog.zrMBA.keys[i].offset, c.keys[i].offset);
            EXPECT_EQ(t.p.catalog.zrMBA.keys[i].length, c.keys[i].length);
        }
        FreeMBA(t.p);
        EXPECT_EQ(t.p.catalog.zrMBA.hBlock, 0);
    }
}

TEST(CreateMBA, InvalidSortOptionNamesTheCreatorAndEnds) {
    struct Case {
        void (*create)(Program&);
        const char* text;
    } cases[] = {{&CreateMBA, "Invalid SortOption in CreateMBA"},
                 {&CreateTempMBA, "Invalid SortOption in CreateTempMBA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestProgram t;
        // A value that names no order. The box has the plain program title, without the "[Memory
        // Block Array]" suffix, because no library call has failed.
        t.p.settings.SortOption = 5;
        EXPECT_THROW(c.create(t.p), platform::ProgramEnded);
        ASSERT_EQ(t.boxes.asked.size(), 1u);
        EXPECT_EQ(t.boxes.asked[0].text, c.text);
        EXPECT_EQ(t.boxes.asked[0].flags, platform::mb::ICONSTOP);
        EXPECT_EQ(t.boxes.asked[0].title, "ARKLIST");
    }
}

TEST(CreateMBA, FreesThePreviousBlockFirst) {
    TestProgram t;
    CreateMBA(t.p);
    // Kept aside because the second CreateMBA overwrites the control record. The check below
    // relies on the fake giving the second block a different handle.
    const uint16_t first = t.p.catalog.zrMBA.hBlock;
    CreateMBA(t.p);
    EXPECT_EQ(FakeArray::blocks().count(first), 0u);
    FreeMBA(t.p);
}

TEST(FreeMBA, WithoutBlockMakesNoLibraryCall) {
    TestProgram t;
    // Replaces the library's free with one that fails the test, so a call made for a store with
    // hBlock 0 shows up.
    t.api.MEMORYBLOCKFREE = [](MBAControl*) -> int16_t {
        ADD_FAILURE() << "MEMORYBLOCKFREE called";
        return -1;
    };
    FreeMBA(t.p);
    FreeTempMBA(t.p);
    EXPECT_TRUE(t.boxes.asked.empty());
}

TEST(FreeMBA, RefusedFreeIsFatal) {
    TestProgram t;
    t.p.catalog.zrtMBA.hBlock = 0xFFFF;  // a handle the array does not know
    EXPECT_THROW(FreeTempMBA(t.p), platform::ProgramEnded);
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    // rfind with position 0 can match only at the start, so this compares the first line and
    // leaves the rest of the report open.
    EXPECT_EQ(t.boxes.asked[0].text.rfind("MBA error: -1 in FREE of zrtMBA  (No Handle)\n", 0), 0u);
}

TEST(AdoptTempMBA, MovesTheBlockToTheCatalogStore) {
    TestProgram t;
    CreateMBA(t.p);
    const uint16_t old = t.p.catalog.zrMBA.hBlock;
    // The two stores get different orders, so that keys[0].offset 12 (zip name first) after the
    // adoption proves that the whole control record was copied, not just the handle.
    t.p.settings.SortOption = SORT_ZIP;
    CreateTempMBA(t.p);
    ElementRecord e{};
    e.fileLength = 42;
    MBAInsert(t.p, t.p.catalog.zrtMBA, "zrtMBA", e);
    // Read before the adoption, which leaves zrtMBA with handle 0.
    const uint16_t temp = t.p.catalog.zrtMBA.hBlock;
    AdoptTempMBA(t.p);
    EXPECT_EQ(FakeArray::blocks().count(old), 0u);
    EXPECT_EQ(t.p.catalog.zrMBA.hBlock, temp);
    EXPECT_EQ(t.p.catalog.zrMBA.count, 1u);
    EXPECT_EQ(t.p.catalog.zrMBA.keys[0].offset, 12);
    EXPECT_EQ(t.p.catalog.zrtMBA.hBlock, 0);
    ElementRecord back{};
    CatalogGet(t.p, back, 1);
    // The plus passes a copy of the value: EXPECT_EQ takes references, and a 4-byte field at
    // offset 26 is not aligned for one.
    EXPECT_EQ(+back.fileLength, 42);
    FreeMBA(t.p);
}

TEST(CatalogGet, BadRecordNumberIsFatal) {
    TestProgram t;
    CreateMBA(t.p);
    ElementRecord e{};
    // A new store holds no records, so even 1, the lowest record number, is out of range.
    EXPECT_THROW(CatalogGet(t.p, e, 1), platform::ProgramEnded);
    ASSERT_EQ(t.boxes.asked.size(), 1u);
    EXPECT_EQ(t.boxes.asked[0].text.rfind("MBA error: -5 in GET of zrMBA  (Bad Rec# Get/Put)", 0),
              0u);
}

}  // namespace
