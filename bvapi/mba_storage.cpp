// Create, free, grow, get and put: the block storage of the array.
#include <algorithm>
#include <cstring>

#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"
#include "win16/globalmem.h"

namespace mba {

void TakeBlockSize(MBAControl& c) {
    c.blockSize = GlobalSize(c.hBlock);
    c.capacity = c.blockSize >= kBlockReserve ? (c.blockSize - kBlockReserve) / c.recordSize : 0;
}

bool BlockHolds(const MBAControl& c, uint32_t recno) {
    const uint64_t end = static_cast<uint64_t>(recno) * c.recordSize;
    return end <= GlobalSize(c.hBlock);
}

uint32_t GrowthStep(uint32_t blockSize) {
    // Growing by a share of the size keeps the number of resizes (and of
    // copies, where the system has to move the block) logarithmic in the
    // final size, while a large block never carries more than an eighth of
    // itself unused.
    const uint32_t step = std::max(kGrowthStep, blockSize / 8 / kGrowthStep * kGrowthStep);
    const uint32_t room = UINT32_MAX - blockSize;
    // A sum that wrapped would make the resize shrink the block.
    if (step <= room) return step;
    return kGrowthStep <= room ? kGrowthStep : 0;
}

uint16_t Grow(MBAControl& c) {
    if (c.hBlock == 0 || !RecordSizeValid(c)) return 0;
    const uint32_t step = GrowthStep(c.blockSize);
    if (step == 0) return 0;
    const HGLOBAL h = GlobalReAlloc(c.hBlock, c.blockSize + step, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (h == 0) return 0;
    c.hBlock = h;
    TakeBlockSize(c);
    return h;
}

bool GrowTo(MBAControl& c, uint64_t records) {
    while (c.capacity < records)
        if (Grow(c) == 0) return false;
    return true;
}

}  // namespace mba

using namespace mba;

extern "C" {

uint16_t MEMORYBLOCKINIT(MBAControl* c) {
    if (c->hBlock != 0 || !RecordSizeValid(*c) || KeyCheck(*c) != 0) return 0;
    c->hBlock = GlobalAlloc(GHND, kGrowthStep);
    if (c->hBlock == 0) return 0;
    TakeBlockSize(*c);
    c->count = 0;
    return c->hBlock;
}

int16_t MEMORYBLOCKFREE(MBAControl* c) {
    if (c->hBlock == 0) return MBA_ERR_NO_HANDLE;
    c->hBlock = GlobalFree(c->hBlock);
    if (c->hBlock == 0) {
        c->blockSize = 0;
        c->count = 0;
        c->capacity = 0;
    }
    // The refused handle goes back in the export's signed 16-bit result, so
    // a handle above 0x7FFF reads as negative.
    return static_cast<int16_t>(c->hBlock);
}

int16_t MEMORYBLOCKGET(MBAControl* c, void* dest, int32_t recno) {
    if (c->hBlock == 0) return MBA_ERR_NO_HANDLE;
    if (!RecordSizeValid(*c)) return MBA_ERR_RECORD_SIZE;
    if (recno < 1 || static_cast<uint32_t>(recno) > c->count || !BlockHolds(*c, recno))
        return MBA_ERR_RECORD_NUMBER;
    auto* base = static_cast<const uint8_t*>(GlobalLock(c->hBlock));
    if (base == nullptr) return MBA_ERR_LOCK;
    std::memcpy(dest, base + RecordOffset(*c, recno), c->recordSize);
    GlobalUnlock(c->hBlock);
    return MBA_OK;
}

int16_t MEMORYBLOCKPUT(MBAControl* c, const void* src, int32_t recno) {
    if (c->hBlock == 0) return MBA_ERR_NO_HANDLE;
    if (!RecordSizeValid(*c)) return MBA_ERR_RECORD_SIZE;
    if (recno < 1) return MBA_ERR_RECORD_NUMBER;
    const auto n = static_cast<uint32_t>(recno);
    if (!GrowTo(*c, n) || !BlockHolds(*c, n)) return MBA_ERR_RESIZE;
    if (c->count < n) c->count = n;
    auto* base = static_cast<uint8_t*>(GlobalLock(c->hBlock));
    if (base == nullptr) return MBA_ERR_LOCK;
    std::memcpy(base + RecordOffset(*c, n), src, c->recordSize);
    GlobalUnlock(c->hBlock);
    return MBA_OK;
}

}  // extern "C"
