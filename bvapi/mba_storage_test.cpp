// Create, free, get and put, through the exports as the program binds them.
#include <climits>

#include "bvapi/mba_test_support.h"
#include "win16/globalmem.h"

namespace mbatest {
namespace {

// Whether bytes [from, to) of the block are all zero.
bool BlockZero(const MBAControl& c, std::size_t from, std::size_t to) {
    // A refused lock gives a null pointer, which makes the result false at once and keeps the loop
    // from reading through it.
    auto* p = static_cast<const uint8_t*>(GlobalLock(c.hBlock));
    bool zero = p != nullptr;
    for (std::size_t i = from; zero && i < to; ++i) zero = p[i] == 0;
    GlobalUnlock(c.hBlock);
    return zero;
}

// Compares the whole control record, keys included, so one check shows that a refused call changed
// no field. The record is packed, so no padding bytes can differ between two equal records.
bool SameBytes(const MBAControl& a, const MBAControl& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using StorageTest = MbaTest;

// The capacity is what fits after 16 bytes of the block are set aside. For 4096 bytes that leaves
// 4080: 40 records of 100, 107 of 38, and 7 of 512, since an eighth would need 4096.
TEST_F(StorageTest, CreateSetsSizeCountAndCapacityFromTheReportedSize) {
    struct Case {
        uint16_t recordSize;
        uint32_t capacity;
    };
    for (const Case k : {Case{100, 40}, Case{512, 7}, Case{1, 4080}, Case{38, 107}}) {
        SCOPED_TRACE(k.recordSize);
        MBAControl init = Control(k.recordSize);
        // Create has to reset this to 0; otherwise get would accept records 1 to 5 of an array
        // that holds none.
        init.count = 5;  // left over by the caller
        MBAControl& c = Open(init);
        EXPECT_EQ(Val(c.blockSize), 4096u);
        EXPECT_EQ(Val(c.capacity), Val(k.capacity));
        EXPECT_EQ(Val(c.count), 0u);
        EXPECT_TRUE(BlockZero(c, 0, 4096));
    }
}

TEST_F(StorageTest, CreateReturnsTheHandleItStores) {
    // Calls the export directly because Open hides the returned handle. The record still lives in
    // arrays_, so TearDown frees the block.
    MBAControl& c = arrays_.emplace_back(Control(10));
    const uint16_t h = Api().MEMORYBLOCKINIT(&c);
    EXPECT_NE(h, 0);
    EXPECT_EQ(h, Val(c.hBlock));
}

// With sizes rounded up to 1000, the 4096 bytes asked for come back as 5000, which gives (5000 -
// 16) / 100 = 49 records. Record 50 is therefore the first that needs a resize.
TEST_F(StorageTest, CapacityFollowsTheSizeTheSystemReportsNotTheSizeAsked) {
    globalmem_testing::SetGranularity(1000);
    MBAControl& c = Open(Control(100));
    EXPECT_EQ(Val(c.blockSize), 5000u);
    EXPECT_EQ(Val(c.capacity), 49u);
    ASSERT_EQ(Put(c, Record(100, "x"), 50), MBA_OK);
    EXPECT_EQ(Val(c.blockSize), 10000u);  // 5000 + 4096, reported as 10000
    EXPECT_EQ(Val(c.capacity), 99u);
}

struct RefusedCreate {
    const char* name;
    MBAControl control;
};

class CreateRefusedTest : public MbaTest, public ::testing::WithParamInterface<RefusedCreate> {};

TEST_P(CreateRefusedTest, ReturnsZeroAndAllocatesNothing) {
    MBAControl c = GetParam().control;
    // Some of the cases would have a key length rewritten if the checks ran in another order, and
    // the comparison with this copy would show it.
    const MBAControl before = c;
    EXPECT_EQ(Api().MEMORYBLOCKINIT(&c), 0);
    EXPECT_TRUE(SameBytes(c, before));
    EXPECT_EQ(globalmem_testing::Calls(Op::Alloc), 0u);
}

// The handle given here is never allocated. Create refuses a nonzero handle before using it, and
// the record stays out of arrays_, so TearDown does not try to free it.
MBAControl WithHandle(MBAControl c, uint16_t h) {
    c.hBlock = h;
    return c;
}

// KeyPastRecord starts at 5 and runs for 6 bytes, so it ends at 11 in a record of 10.
// OpenBeforeKeys has a numeric key of length 0, which must stay 0 because the handle test comes
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateRefusedTest,
    ::testing::Values(
        RefusedCreate{"OpenArray", WithHandle(Control(10), 77)},
        RefusedCreate{"RecordSize0", Control(0)}, RefusedCreate{"RecordSize513", Control(513)},
        RefusedCreate{"NoKeys", Control(10, MBA_SORTED)},
        RefusedCreate{"TextKeyLength0", Control(10, MBA_SORTED, {{MBA_KEY_TEXT, 0, 0}})},
        RefusedCreate{"KeyPastRecord", Control(10, MBA_SORTED, {{MBA_KEY_TEXT, 5, 6}})},
        RefusedCreate{"UnknownKeyType", Control(10, MBA_SORTED, {{0x0200, 0, 2}})},
        // The size is tested before the keys: the numeric length stays 0.
        RefusedCreate{"BadSizeBeforeKeys", Control(0, MBA_SORTED, {{MBA_KEY_INT16, 0, 0}})},
        RefusedCreate{"OpenBeforeKeys",
                      WithHandle(Control(10, MBA_SORTED, {{MBA_KEY_INT32, 0, 0}}), 77)}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The key check works through the keys in order and writes as it goes. Key 0 gets its length of 2
// before key 1, a text key of length 0, makes create fail, and nothing undoes that write.
TEST_F(StorageTest, RefusedKeysKeepTheLengthsAlreadyRewritten) {
    MBAControl c = Control(10, MBA_SORTED, {{MBA_KEY_INT16, 0, 0}, {MBA_KEY_TEXT, 2, 0}});
    EXPECT_EQ(Api().MEMORYBLOCKINIT(&c), 0);
    EXPECT_EQ(Val(c.hBlock), 0);
    EXPECT_EQ(Val(c.keys[0].length), 2);
    EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_);
}

TEST_F(StorageTest, CreateWithANumericKeyOfLengthZeroSucceedsAndRewritesIt) {
    MBAControl& c = Open(Control(10, MBA_SORTED, {{MBA_KEY_INT16, 0, 0}}));
    EXPECT_EQ(Val(c.keys[0].length), 2);
}

TEST_F(StorageTest, UnsortedArrayKeysAreNeitherCheckedNorRewritten) {
    // Bit 2 and up of the flags mean nothing: still unsorted.
    MBAControl init = Control(10, 0xFFFC, {{MBA_KEY_INT32, 0, 0}, {0x0200, 60, 0}});
    // Set by hand because Control takes the count from the list, which has two keys. On a sorted
    // array, this count and the second key's type and offset would go through the key check.
    init.keyCount = 99;
    MBAControl& c = Open(init);
    EXPECT_EQ(Val(c.keyCount), 99);
    EXPECT_EQ(Val(c.keys[0].length), 0);
}

// Create fills in the size, count and capacity only after the allocation succeeds. The failed call
// stores a 0 handle over the 0 already there, so the record stays the same byte for byte.
TEST_F(StorageTest, RefusedAllocationLeavesNoHandleAndTheOtherFields) {
    MBAControl c = Control(10);
    c.blockSize = 11;
    c.count = 12;
    c.capacity = 13;
    MBAControl expected = c;
    globalmem_testing::FailNext(Op::Alloc);
    EXPECT_EQ(Api().MEMORYBLOCKINIT(&c), 0);
    EXPECT_TRUE(SameBytes(c, expected));
}

TEST_F(StorageTest, FreeClearsTheBlockFieldsAndKeepsTheDescription) {
    MBAControl& c =
        Open(Control(20, MBA_SORTED | MBA_NODUPS, {{MBA_KEY_TEXT | MBA_KEY_NOCASE, 0, 12}}));
    ASSERT_EQ(Put(c, Record(20, "A"), 3), MBA_OK);
    EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), 0);
    EXPECT_EQ(Val(c.hBlock), 0);
    EXPECT_EQ(Val(c.blockSize), 0u);
    EXPECT_EQ(Val(c.count), 0u);
    EXPECT_EQ(Val(c.capacity), 0u);
    EXPECT_EQ(Val(c.flags), MBA_SORTED | MBA_NODUPS);
    EXPECT_EQ(Val(c.recordSize), 20);
    EXPECT_EQ(Val(c.keyCount), 1);
    EXPECT_EQ(Val(c.keys[0].length), 12);
    EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_);

    // The same record serves create again at once, and the array is empty.
    EXPECT_NE(Api().MEMORYBLOCKINIT(&c), 0);
    EXPECT_EQ(Val(c.count), 0u);
    // The "A" stored before the free must not show up here: the new block has to come zeroed even
    // if the system hands back the same memory.
    EXPECT_TRUE(BlockZero(c, 0, Val(c.blockSize)));
}

// The first free leaves the handle at 0, which is what the second call reports and what makes
// TearDown skip this record.
TEST_F(StorageTest, SecondFreeReturnsNoHandle) {
    MBAControl& c = Open(Control(20));
    EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), 0);
    EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), MBA_ERR_NO_HANDLE);
}

// GlobalFree returns the handle itself when it fails, and free stores that back and clears the
// block fields only on a 0. The array therefore stays usable, and TearDown can free it for real.
TEST_F(StorageTest, RefusedFreeReturnsTheHandleAndChangesNothing) {
    MBAControl& c = Open(Control(20));
    ASSERT_EQ(Put(c, Record(20, "A"), 2), MBA_OK);
    const MBAControl before = c;
    globalmem_testing::FailNext(Op::Free);
    EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), static_cast<int16_t>(before.hBlock));
    EXPECT_TRUE(SameBytes(c, before));
    EXPECT_EQ(Get(c, 2), Record(20, "A"));
}

// The checks that come before the record number, in their order.
struct EarlyCase {
    const char* name;
    uint16_t hBlock;  // 0, or 1 for the array's own handle
    uint16_t recordSize;
    int32_t recno;
    // One value serves both get and put, so only cases where the two agree belong here. A number
    // above the count does not: get refuses it, while put grows the array.
    int16_t expected;
};

class EarlyCheckTest : public MbaTest, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(EarlyCheckTest, GetAndPutReturnTheFirstFailingCheck) {
    const EarlyCase& k = GetParam();
    MBAControl& c = Open(Control(10));
    ASSERT_EQ(Put(c, Record(10, "A"), 1), MBA_OK);
    const unsigned locksBefore = globalmem_testing::Calls(Op::Lock);
    // The copy shares the block with c, which remains the owner. Changing the copy's handle or
    // record size leaves c fit for TearDown to free.
    MBAControl probe = c;
    if (k.hBlock == 0) probe.hBlock = 0;
    probe.recordSize = k.recordSize;
    const MBAControl before = probe;
    // Longer than the largest record size tried, 513, so that a copy made by mistake would land
    // inside the buffer and be seen.
    std::vector<uint8_t> dest(600, 0xEE);
    EXPECT_EQ(Api().MEMORYBLOCKGET(&probe, dest.data(), k.recno), k.expected);
    EXPECT_EQ(dest, std::vector<uint8_t>(600, 0xEE));
    const std::vector<uint8_t> src(600, 0x55);
    EXPECT_EQ(Api().MEMORYBLOCKPUT(&probe, src.data(), k.recno), k.expected);
    EXPECT_TRUE(SameBytes(probe, before));
    // An unchanged lock count shows that each of these checks returns before the block is touched.
    EXPECT_EQ(globalmem_testing::Calls(Op::Lock), locksBefore);
}

// The negative numbers matter because both calls convert the number to unsigned. Without the test
// for less than 1, -1 would become 4294967295 and put would try to grow that far.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyCheckTest,
    ::testing::Values(EarlyCase{"NoHandle", 0, 10, 1, MBA_ERR_NO_HANDLE},
                      EarlyCase{"NoHandleBeforeSize", 0, 0, 0, MBA_ERR_NO_HANDLE},
                      EarlyCase{"RecordSize0", 1, 0, 1, MBA_ERR_RECORD_SIZE},
                      EarlyCase{"RecordSize513", 1, 513, 1, MBA_ERR_RECORD_SIZE},
                      EarlyCase{"SizeBeforeNumber", 1, 513, 0, MBA_ERR_RECORD_SIZE},
                      EarlyCase{"Record0", 1, 10, 0, MBA_ERR_RECORD_NUMBER},
                      EarlyCase{"RecordNegative", 1, 10, -1, MBA_ERR_RECORD_NUMBER},
                      EarlyCase{"RecordMin", 1, 10, INT32_MIN, MBA_ERR_RECORD_NUMBER}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(StorageTest, RecordSizesOneAnd512AreAccepted) {
    for (uint16_t size : {uint16_t(1), uint16_t(512)}) {
        SCOPED_TRACE(size);
        MBAControl& c = Open(Control(size));
        const std::vector<uint8_t> rec = Record(size, "Z", 0, 0x5A);
        EXPECT_EQ(Put(c, rec, 1), MBA_OK);
        EXPECT_EQ(Get(c, 1), rec);
    }
}

// The block has room for 408 records of 10 bytes, so record 6 lies well inside it. The count alone
// is what refuses it.
TEST_F(StorageTest, GetReachesRecordCountAndNotOneMore) {
    MBAControl& c = Open(Control(10));
    for (int32_t n = 1; n <= 5; ++n) ASSERT_EQ(Put(c, Record(10, std::to_string(n)), n), MBA_OK);
    EXPECT_EQ(Get(c, 5), Record(10, "5"));
    std::vector<uint8_t> dest(10, 0xEE);
    EXPECT_EQ(Api().MEMORYBLOCKGET(&c, dest.data(), 6), MBA_ERR_RECORD_NUMBER);
    EXPECT_EQ(dest, std::vector<uint8_t>(10, 0xEE));
}

TEST_F(StorageTest, PutBeyondCountRaisesItAndTheGapReadsAsZero) {
    MBAControl& c = Open(Control(10));
    // The nonzero fill would show in record 6 if a put wrote past the end of its own record.
    for (int32_t n = 1; n <= 5; ++n) ASSERT_EQ(Put(c, Record(10, "r", 0, 0x11), n), MBA_OK);
    ASSERT_EQ(Put(c, Record(10, "last"), 8), MBA_OK);
    EXPECT_EQ(Val(c.count), 8u);
    EXPECT_EQ(Get(c, 6), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(Get(c, 7), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(Get(c, 8), Record(10, "last"));
}

// The first put goes straight to record 4 of an empty array, which sets the count to 4. Put only
// ever raises the count, so writing record 2 leaves it there.
TEST_F(StorageTest, PutBelowCountOverwritesAndKeepsTheCount) {
    MBAControl& c = Open(Control(10));
    ASSERT_EQ(Put(c, Record(10, "a"), 4), MBA_OK);
    ASSERT_EQ(Put(c, Record(10, "b"), 2), MBA_OK);
    EXPECT_EQ(Val(c.count), 4u);
    EXPECT_EQ(Get(c, 2), Record(10, "b"));
}

TEST_F(StorageTest, PutFarBeyondCapacityGrowsOneStepPerResize) {
    MBAControl& c = Open(Control(100));
    ASSERT_EQ(Put(c, Record(100, "far"), 200), MBA_OK);
    // 200 records need 20016 bytes: 4096 grown four times to 20480.
    EXPECT_EQ(globalmem_testing::Calls(Op::ReAlloc), 4u);
    EXPECT_EQ(Val(c.blockSize), 20480u);
    EXPECT_EQ(Val(c.capacity), 204u);
    EXPECT_EQ(Val(c.count), 200u);
    EXPECT_EQ(Get(c, 200), Record(100, "far"));
    // Each resize asks for zeroed memory, so everything before and after record 200 must read as
    // zero, including the parts added by the earlier steps.
    EXPECT_TRUE(BlockZero(c, 0, 199 * 100));
    EXPECT_TRUE(BlockZero(c, 200 * 100, Val(c.blockSize)));
}

// Every resize, one record after another: 4096 bytes a step up to 64 KB
// (the steps the tests above count), then the largest whole number of
// 4096-byte steps within an eighth of the size.
TEST_F(StorageTest, LargeBlocksGrowByAnEighthInWholeSteps) {
    // Records of 512 bytes are smaller than any growth step, so one put causes at most one resize
    // and each step can be checked by itself.
    MBAControl& c = Open(Control(512));
    uint32_t size = c.blockSize;
    unsigned resizes = 0;
    for (int32_t n = 1; size < (4u << 20); ++n) {
        ASSERT_EQ(Put(c, Record(512, "x"), n), MBA_OK);
        if (Val(c.blockSize) == size) continue;
        SCOPED_TRACE(size);
        const uint32_t step = c.blockSize - size;
        EXPECT_EQ(step % 4096, 0u);
        if (size < 65536) {
            EXPECT_EQ(step, 4096u);
        } else {
            // At 73728 bytes an eighth is 9216, which rounds down to a step of 8192. The two
            // checks together say that the step is within the eighth and less than 4096 short of
            // it.
            EXPECT_LE(step, size / 8);
            EXPECT_GT(step + 4096, size / 8);
        }
        EXPECT_EQ(Val(c.capacity), (c.blockSize - 16) / 512);
        EXPECT_EQ(globalmem_testing::Calls(Op::ReAlloc), ++resizes) << "one resize a step";
        size = c.blockSize;
    }
}

TEST_F(StorageTest, AMillionCatalogRecordsTakeFewResizesAndLittleSpare) {
    MBAControl& c = Open(Control(38));
    ASSERT_EQ(Put(c, Record(38, "last"), 1000000), MBA_OK);
    // 4096 bytes a step would take 9,277 resizes.
    EXPECT_EQ(globalmem_testing::Calls(Op::ReAlloc), 71u);
    EXPECT_EQ(Val(c.blockSize), 39989248u);
    EXPECT_EQ(Val(c.capacity), (39989248u - 16) / 38);
    // The last resize starts from a size below the 38000016 bytes needed and adds at most an
    // eighth of that size, so the spare room stays under an eighth of the need.
    EXPECT_LE(Val(c.blockSize), 38000016u + 38000016u / 8);
    EXPECT_EQ(Get(c, 1000000), Record(38, "last"));
}

// The third of four resizes fails. Grow changes the record only after a resize succeeds, so the
// size stays at 12288 from the first two, and put returns before it raises the count.
TEST_F(StorageTest, RefusedGrowthKeepsTheStepsThatSucceeded) {
    MBAControl& c = Open(Control(100));
    ASSERT_EQ(Put(c, Record(100, "one"), 1), MBA_OK);
    globalmem_testing::FailNth(Op::ReAlloc, 3);
    EXPECT_EQ(Put(c, Record(100, "far"), 200), MBA_ERR_RESIZE);
    EXPECT_EQ(Val(c.blockSize), 4096u + 2 * 4096u);
    EXPECT_EQ(GlobalSize(c.hBlock), Val(c.blockSize));
    EXPECT_EQ(Val(c.capacity), (c.blockSize - 16) / 100);
    EXPECT_EQ(Val(c.count), 1u);
    EXPECT_TRUE(BlockZero(c, 100, Val(c.blockSize)));
    EXPECT_EQ(Get(c, 1), Record(100, "one"));
}

TEST_F(StorageTest, RefusedLockDuringGetLeavesTheDestination) {
    MBAControl& c = Open(Control(10));
    ASSERT_EQ(Put(c, Record(10, "a"), 1), MBA_OK);
    const MBAControl before = c;
    std::vector<uint8_t> dest(10, 0xEE);
    globalmem_testing::FailNext(Op::Lock);
    EXPECT_EQ(Api().MEMORYBLOCKGET(&c, dest.data(), 1), MBA_ERR_LOCK);
    EXPECT_EQ(dest, std::vector<uint8_t>(10, 0xEE));
    EXPECT_TRUE(SameBytes(c, before));
}

// Record 50 needs 5016 bytes, so the block grows once to 8192. Put raises the count before it
// locks the block, so after the failure record 50 counts as present and reads as zeros.
TEST_F(StorageTest, RefusedLockDuringPutKeepsGrowthAndRaisedCount) {
    MBAControl& c = Open(Control(100));
    ASSERT_EQ(Put(c, Record(100, "a"), 5), MBA_OK);
    globalmem_testing::FailNext(Op::Lock);
    EXPECT_EQ(Put(c, Record(100, "b"), 50), MBA_ERR_LOCK);
    EXPECT_EQ(Val(c.blockSize), 8192u);
    EXPECT_EQ(Val(c.capacity), 81u);
    EXPECT_EQ(Val(c.count), 50u);
    EXPECT_EQ(Get(c, 50), std::vector<uint8_t>(100, 0));  // not written
}

// The first put grows the block to 65536 bytes, room for 655 records. Record 656 then forces
// another resize, so records 650 to 655 must also survive the growth. Each record has its own text
// and fill, which would reveal a mix-up.
TEST_F(StorageTest, RecordsStraddlingA64KBoundaryReadBackWhole) {
    MBAControl& c = Open(Control(100));
    // Record 656 covers bytes 65500 to 65599 of the block.
    for (int32_t n = 650; n <= 660; ++n)
        ASSERT_EQ(Put(c, Record(100, "rec" + std::to_string(n), 0, uint8_t(n)), n), MBA_OK);
    ASSERT_GT(Val(c.blockSize), 65600u);
    for (int32_t n = 650; n <= 660; ++n)
        EXPECT_EQ(Get(c, n), Record(100, "rec" + std::to_string(n), 0, uint8_t(n))) << n;
}

// Reaching record 100 takes two resizes, from 4096 to 12288, and each may return a new handle.
// Grow has to store it every time, or the next call would use a handle that no longer exists.
TEST_F(StorageTest, AHandleThatChangesOnResizeIsFollowed) {
    globalmem_testing::NewHandleOnResize(true);
    MBAControl& c = Open(Control(100));
    const uint16_t first = c.hBlock;
    ASSERT_EQ(Put(c, Record(100, "a"), 1), MBA_OK);
    ASSERT_EQ(Put(c, Record(100, "b"), 100), MBA_OK);
    EXPECT_NE(Val(c.hBlock), first);
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(Get(c, 1), Record(100, "a"));
    EXPECT_EQ(Get(c, 100), Record(100, "b"));
    EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_ + 1);
}

// A count or capacity written by hand beyond the block must not reach
// memory outside it.
TEST_F(StorageTest, CountWrittenBeyondTheBlockIsRefusedNotRead) {
    MBAControl& c = Open(Control(100));
    c.count = 1000;
    std::vector<uint8_t> dest(100, 0xEE);
    EXPECT_EQ(Api().MEMORYBLOCKGET(&c, dest.data(), 1000), MBA_ERR_RECORD_NUMBER);
    EXPECT_EQ(dest, std::vector<uint8_t>(100, 0xEE));
    // Record 40 ends at byte 4000, inside the 4096, so it is still readable. The raised count lets
    // it through, and the check against the real block size decides.
    EXPECT_EQ(Get(c, 40), std::vector<uint8_t>(100, 0));
}

// With the capacity already at 1000, the growth loop never runs. The check against the size the
// system reports then stops the put, before the count is raised.
TEST_F(StorageTest, CapacityWrittenBeyondTheBlockMakesPutFailNotWriteOutside) {
    MBAControl& c = Open(Control(100));
    c.capacity = 1000;
    EXPECT_EQ(Put(c, Record(100, "x"), 1000), MBA_ERR_RESIZE);
    EXPECT_EQ(Val(c.count), 0u);
}

TEST_F(StorageTest, ArraysAreIndependent) {
    MBAControl& a = Open(Control(10));
    // Opening a second array leaves the reference to the first valid, because arrays_ is a deque
    // and adding at its end does not move the elements.
    MBAControl& b = Open(Control(20));
    ASSERT_EQ(Put(a, Record(10, "a"), 1), MBA_OK);
    ASSERT_EQ(Put(b, Record(20, "b"), 1), MBA_OK);
    EXPECT_NE(Val(a.hBlock), Val(b.hBlock));
    EXPECT_EQ(Get(a, 1), Record(10, "a"));
    EXPECT_EQ(Get(b, 1), Record(20, "b"));
}

TEST_F(StorageTest, WepAlwaysReturnsOne) {
    EXPECT_EQ(Api().WEP(0), 1);
    EXPECT_EQ(Api().WEP(1), 1);
}

}  // namespace
}  // namespace mbatest
