/*
 * Checks the global memory calls through their public interface, using the test hooks to force
 * refusals, fresh handles on resize and coarser sizes. The handle table, call counts and pending
 * failures are shared by all tests in the process, so a fixture resets the hooks around each test
 * and compares the live block count before and after. Tests get blocks through the fixture, which
 * frees them at the end, and must tell it when a resize changes a handle. A second, parameterized
 * fixture runs the same fault scenarios against each of the four operations that can be made to
 * fail.
 */
#include "win16/globalmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win16/globalmem_testing.h"

namespace {

using globalmem_testing::Op;

// Owns the blocks a test allocates through it. A block left locked at the end refuses to be freed
// and shows up as a live count mismatch in TearDown, so tests have to unlock what they lock.
class GlobalMemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        globalmem_testing::Reset();
        // Reset leaves live blocks alone, so the count is taken as a baseline rather than assumed
        // to be zero.
        liveBefore_ = globalmem_testing::LiveBlocks();
    }
    void TearDown() override {
        for (HGLOBAL h : handles_) GlobalFree(h);
        globalmem_testing::Reset();
        EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_);
    }
    // Allocates a block that the fixture frees at the end.
    HGLOBAL Alloc(DWORD bytes) {
        const HGLOBAL h = GlobalAlloc(GHND, bytes);
        // A failed allocation returns 0, which owns nothing and must not reach the list to be
        // freed.
        if (h != 0) handles_.push_back(h);
        return h;
    }
    // Swaps the handle to be freed after a resize. Without it TearDown would try the dead old
    // handle, and the block under the new one would stay live. Harmless when both are the same.
    void Track(HGLOBAL oldHandle, HGLOBAL newHandle) {
        for (HGLOBAL& h : handles_)
            if (h == oldHandle) h = newHandle;
    }
    // Tests the half-open range [from, to) under a lock of its own. An empty range counts as zero,
    // but a failed lock gives false. The lock goes through GlobalLock, so it adds to the Op::Lock
    // call count.
    static bool AllZero(HGLOBAL h, DWORD from, DWORD to) {
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        bool zero = p != nullptr;
        for (DWORD i = from; zero && i < to; ++i) zero = p[i] == 0;
        GlobalUnlock(h);
        return zero;
    }

    std::vector<HGLOBAL> handles_;
    std::size_t liveBefore_ = 0;
};

TEST_F(GlobalMemTest, AllocGivesZeroFilledBlockOfTheAskedSize) {
    const HGLOBAL h = Alloc(4096);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 4096u);
    EXPECT_TRUE(AllZero(h, 0, 4096));
    EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_ + 1);
}

TEST_F(GlobalMemTest, AllocOfZeroBytesFails) { EXPECT_EQ(GlobalAlloc(GHND, 0), 0); }

// All 100 blocks stay live until TearDown, so a repeated handle would mean two live blocks sharing
// one.
TEST_F(GlobalMemTest, HandlesAreDistinctAndNeverZero) {
    std::vector<HGLOBAL> seen;
    for (int i = 0; i < 100; ++i) {
        const HGLOBAL h = Alloc(16);
        ASSERT_NE(h, 0);
        for (HGLOBAL s : seen) ASSERT_NE(s, h);
        seen.push_back(h);
    }
}

TEST_F(GlobalMemTest, ReAllocKeepsContentsAndZeroFillsTheAddedBytes) {
    HGLOBAL h = Alloc(4096);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    // A nonzero fill, so that kept bytes cannot be mistaken for zero-filled ones.
    std::memset(p, 0xAB, 4096);
    GlobalUnlock(h);

    const HGLOBAL g = GlobalReAlloc(h, 8192, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(g, 0);
    Track(h, g);
    EXPECT_EQ(GlobalSize(g), 8192u);
    p = static_cast<unsigned char*>(GlobalLock(g));
    for (DWORD i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0xAB) << i;
    GlobalUnlock(g);
    EXPECT_TRUE(AllZero(g, 4096, 8192));
}

// Small and large blocks live in different storage; every resize, across
// the line both ways, shrinking and growing again, keeps the bytes that fit
// and gives zero bytes past them.
TEST_F(GlobalMemTest, ResizesOfLargeBlocksKeepTheBytesAndZeroFillTheRest) {
    // The line between the two storages is 1 MB (1u << 20). The first round resizes 4096 to 4096,
    // then 2 MB moves from the heap to mapped pages, 100 moves back, and (1 MB - 1) to 1 MB
    // crosses by a single byte. Going from 5 MB + 123 to 3 MB + 7 and then 8 MB + 1 leaves old
    // bytes in the last kept page, which the growth has to clear.
    const DWORD sizes[] = {
        4096, 2u << 20,       (5u << 20) + 123, (3u << 20) + 7, (8u << 20) + 1,
        100,  (3u << 20) + 5, (1u << 20) - 1,   1u << 20,       (1u << 20) + 4097};
    HGLOBAL h = Alloc(sizes[0]);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(AllZero(h, 0, sizes[0]));
    DWORD size = sizes[0];
    unsigned char pattern = 1;
    for (const DWORD next : sizes) {
        SCOPED_TRACE(next);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        // The period 251 does not divide a page: 4096 % 251 is 80, so bytes shifted by one
        // 4096-byte page would not match. The pattern start changes each round, so leftovers of
        // the previous round do not match either.
        for (DWORD i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(pattern + i % 251);
        GlobalUnlock(h);
        const HGLOBAL g = GlobalReAlloc(h, next, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ASSERT_NE(g, 0);
        Track(h, g);
        h = g;
        ASSERT_EQ(GlobalSize(h), next);
        p = static_cast<unsigned char*>(GlobalLock(h));
        const DWORD kept = std::min(size, next);
        bool same = true;
        for (DWORD i = 0; same && i < kept; ++i)
            same = p[i] == static_cast<unsigned char>(pattern + i % 251);
        GlobalUnlock(h);
        EXPECT_TRUE(same);
        EXPECT_TRUE(AllZero(h, kept, next));
        size = next;
        ++pattern;
    }
}

TEST_F(GlobalMemTest, ReAllocOfALockedBlockIsRefused) {
    const HGLOBAL h = Alloc(64);
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 128, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(h), 64u);
    GlobalUnlock(h);
    // The result needs no Track: with NewHandleOnResize off, a resize returns the same handle.
    EXPECT_NE(GlobalReAlloc(h, 128, GMEM_MOVEABLE), 0);
}

TEST_F(GlobalMemTest, NewHandleOnResizeInvalidatesTheOldOne) {
    globalmem_testing::NewHandleOnResize(true);
    const HGLOBAL h = Alloc(32);
    static_cast<unsigned char*>(GlobalLock(h))[5] = 7;
    GlobalUnlock(h);
    const HGLOBAL g = GlobalReAlloc(h, 64, GMEM_MOVEABLE);
    ASSERT_NE(g, 0);
    Track(h, g);
    EXPECT_NE(g, h);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(g))[5], 7);
    GlobalUnlock(g);
    // A resize moves the block to another slot without counting as an allocation, so there is
    // still just one more live block.
    EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_ + 1);
}

TEST_F(GlobalMemTest, GranularityRoundsTheReportedSizeUp) {
    globalmem_testing::SetGranularity(32);
    const HGLOBAL h = Alloc(100);
    // 100 rounds up to the next multiple of 32: (100 + 31) / 32 = 4, times 32 = 128.
    EXPECT_EQ(GlobalSize(h), 128u);
    EXPECT_TRUE(AllZero(h, 0, 128));
}

TEST_F(GlobalMemTest, LocksNestAndUnlockReportsWhetherStillLocked) {
    const HGLOBAL h = Alloc(16);
    void* a = GlobalLock(h);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(globalmem_testing::LockCount(h), 2u);
    // The count goes 2 to 1 (TRUE, still locked), then 1 to 0 (FALSE). The third unlock finds 0
    // and leaves it there instead of wrapping around.
    EXPECT_EQ(GlobalUnlock(h), TRUE);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(globalmem_testing::LockCount(h), 0u);
}

TEST_F(GlobalMemTest, FreeReturnsZeroAndTheHandleIsThenBad) {
    // Allocated directly rather than through the fixture, because the test frees the block itself.
    const HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalFree(h), h);
}

TEST_F(GlobalMemTest, FreeOfALockedBlockIsRefused) {
    const HGLOBAL h = Alloc(16);
    GlobalLock(h);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalSize(h), 16u);
    GlobalUnlock(h);
}

TEST_F(GlobalMemTest, BadHandlesAreAnsweredWithoutHarm) {
    // 0 is never handed out and 0xFFFF lies above the 0x8000 limit of the table. 12345 is in the
    // valid range but names no live block here.
    for (HGLOBAL bad : {HGLOBAL(0), HGLOBAL(0xFFFF), HGLOBAL(12345)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalUnlock(bad), FALSE);
        EXPECT_EQ(GlobalReAlloc(bad, 32, GMEM_MOVEABLE), 0);
    }
}

// One parameter set: the operation to make fail, and the label it gets in the test name.
struct FaultCase {
    const char* name;
    Op op;
};

class GlobalMemFaultTest : public GlobalMemTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    // Runs the operation once on `h`; true when it succeeded.
    bool Run(Op op, HGLOBAL& h) {
        // Each case makes exactly one counted call of `op`, which the call arithmetic in the tests
        // below relies on.
        switch (op) {
            case Op::Alloc: {
                const HGLOBAL n = Alloc(16);
                return n != 0;
            }
            case Op::ReAlloc: {
                const HGLOBAL n = GlobalReAlloc(h, GlobalSize(h) + 16, GMEM_MOVEABLE);
                if (n == 0) return false;
                Track(h, n);
                // Passed back through the reference, so the next Run resizes the current block and
                // not a replaced handle.
                h = n;
                return true;
            }
            case Op::Lock:
                if (GlobalLock(h) == nullptr) return false;
                GlobalUnlock(h);
                return true;
            case Op::Free: {
                // Frees a block of its own, so `h` survives for further runs. If the free is
                // refused, the block goes to the fixture for TearDown to release.
                const HGLOBAL n = GlobalAlloc(GHND, 16);
                if (GlobalFree(n) == 0) return true;
                handles_.push_back(n);
                return false;
            }
        }
        return false;
    }
};

TEST_P(GlobalMemFaultTest, TheNthCallFailsOnceAndOnlyThatOne) {
    HGLOBAL h = Alloc(16);
    // Taken after the setup allocation, which already counts as a call when the operation is
    // Alloc.
    const unsigned before = globalmem_testing::Calls(GetParam().op);
    // The countdown runs 3, 2, 1, 0: the third call brings it to 0 and fails, and the fourth finds
    // 0, meaning nothing pending. The refused call is counted too, hence before + 4.
    globalmem_testing::FailNth(GetParam().op, 3);
    EXPECT_TRUE(Run(GetParam().op, h));
    EXPECT_TRUE(Run(GetParam().op, h));
    EXPECT_FALSE(Run(GetParam().op, h));
    EXPECT_TRUE(Run(GetParam().op, h));
    EXPECT_EQ(globalmem_testing::Calls(GetParam().op), before + 4);
}

TEST_P(GlobalMemFaultTest, FailNextThenCancelLeavesTheCallWorking) {
    HGLOBAL h = Alloc(16);
    globalmem_testing::FailNext(GetParam().op);
    // Overwrites the pending 1 with 0 before any call has used it up.
    globalmem_testing::FailNth(GetParam().op, 0);
    EXPECT_TRUE(Run(GetParam().op, h));
}

TEST_F(GlobalMemTest, RefusedReAllocLeavesTheOldBlockIntact) {
    const HGLOBAL h = Alloc(64);
    // Marks the last byte of the 64, to show that the refused resize left the contents in place.
    static_cast<unsigned char*>(GlobalLock(h))[63] = 9;
    GlobalUnlock(h);
    globalmem_testing::FailNext(Op::ReAlloc);
    EXPECT_EQ(GlobalReAlloc(h, 128, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(h))[63], 9);
    GlobalUnlock(h);
}

// Runs both fault tests once per operation, eight in all. The last argument names each instance
// after its case instead of its index, so the names must stay unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Ops, GlobalMemFaultTest,
                         ::testing::Values(FaultCase{"Alloc", Op::Alloc},
                                           FaultCase{"ReAlloc", Op::ReAlloc},
                                           FaultCase{"Lock", Op::Lock},
                                           FaultCase{"Free", Op::Free}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
