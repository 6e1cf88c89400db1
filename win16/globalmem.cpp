#include "win16/globalmem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win16/globalmem_testing.h"

namespace {

struct Block {
    unsigned char* data = nullptr;  // nullptr: the handle is free
    DWORD size = 0;
    unsigned locks = 0;
    bool mapped = false;  // pages of its own (Map), else the C library's heap
};

// Blocks from this size on get pages of their own: the system hands them
// out zeroed and grows them in place or by moving the pages, so a large
// block that grows is neither copied nor cleared byte by byte.
constexpr DWORD kMapFrom = 1u << 20;

size_t PageRounded(DWORD size) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return (static_cast<size_t>(size) + page - 1) / page * page;
}

// Zeroed storage for `size` bytes; nullptr when the system refuses it.
unsigned char* Storage(DWORD size, bool& mapped) {
    mapped = size >= kMapFrom;
    if (!mapped) return static_cast<unsigned char*>(std::calloc(size, 1));
    void* p = ::mmap(nullptr, PageRounded(size), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
}

void Release(const Block& b) {
    if (b.mapped)
        ::munmap(b.data, PageRounded(b.size));
    else
        std::free(b.data);
}

// `b`'s bytes in storage for `size` bytes, the bytes past its old size
// zero; nullptr (and `b` untouched) when the system refuses.
unsigned char* Resized(const Block& b, DWORD size, bool& mapped) {
    mapped = size >= kMapFrom;
    if (mapped && b.mapped) {
        void* p = ::mremap(b.data, PageRounded(b.size), PageRounded(size), MREMAP_MAYMOVE);
        if (p == MAP_FAILED) return nullptr;
        // New pages come zeroed; what lay past the old size in its last
        // page may not (a block that shrank and grows again).
        auto* data = static_cast<unsigned char*>(p);
        if (size > b.size) {
            const size_t kept = std::min(PageRounded(b.size), static_cast<size_t>(size));
            std::memset(data + b.size, 0, kept - b.size);
        }
        return data;
    }
    if (!mapped && !b.mapped) {
        auto* data = static_cast<unsigned char*>(std::realloc(b.data, size));
        if (data != nullptr && size > b.size) std::memset(data + b.size, 0, size - b.size);
        return data;
    }
    // Between the heap and pages of its own: a new home, the bytes copied.
    bool newMapped = false;
    unsigned char* data = Storage(size, newMapped);
    if (data == nullptr) return nullptr;
    std::memcpy(data, b.data, std::min(b.size, size));
    Release(b);
    return data;
}

constexpr unsigned kOps = 4;
// Handle 0 is never used; handles stay below 0x8000 so that one passed back
// through a signed 16-bit result (a refused free) still reads as positive.
constexpr std::size_t kHandles = 0x8000;

struct State {
    // Indexed by handle; grown on demand up to kHandles entries.
    std::vector<Block> blocks = std::vector<Block>(1);
    // Where the search for a free handle starts: handing them out in turn
    // keeps a stale handle from naming a fresh block at once.
    std::size_t nextHandle = 1;
    std::size_t live = 0;
    unsigned failIn[kOps] = {};
    unsigned calls[kOps] = {};
    bool newHandleOnResize = false;
    DWORD granularity = 1;
};

State& S() {
    static State state;
    return state;
}

// Counts the call and tells whether the fault injection refuses it.
bool Refused(globalmem_testing::Op op) {
    State& s = S();
    const auto i = static_cast<unsigned>(op);
    ++s.calls[i];
    if (s.failIn[i] == 0) return false;
    return --s.failIn[i] == 0;
}

Block* Find(HGLOBAL mem) {
    State& s = S();
    if (mem == 0 || mem >= s.blocks.size() || s.blocks[mem].data == nullptr) return nullptr;
    return &s.blocks[mem];
}

// The size reported for a request; 0 when rounding up would pass 4 GB.
DWORD Rounded(DWORD bytes) {
    const DWORD grain = S().granularity;
    const unsigned long long up =
        (static_cast<unsigned long long>(bytes) + grain - 1) / grain * grain;
    return up > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(up);
}

// A free handle, or 0 when all are in use.
HGLOBAL TakeHandle() {
    State& s = S();
    for (std::size_t tried = 1; tried < kHandles; ++tried) {
        const std::size_t h = s.nextHandle;
        s.nextHandle = h + 1 < kHandles ? h + 1 : 1;
        if (h >= s.blocks.size()) s.blocks.resize(h + 1);
        if (s.blocks[h].data == nullptr) return static_cast<HGLOBAL>(h);
    }
    return 0;
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT /*flags*/, DWORD bytes) {
    if (Refused(globalmem_testing::Op::Alloc) || bytes == 0) return 0;
    const DWORD size = Rounded(bytes);
    if (size == 0) return 0;
    const HGLOBAL h = TakeHandle();
    if (h == 0) return 0;
    bool mapped = false;
    unsigned char* data = Storage(size, mapped);
    if (data == nullptr) return 0;
    S().blocks[h] = Block{data, size, 0, mapped};
    ++S().live;
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT /*flags*/) {
    if (Refused(globalmem_testing::Op::ReAlloc) || bytes == 0) return 0;
    Block* b = Find(mem);
    // A locked block is pinned: moving it would leave its holder's address dangling.
    if (b == nullptr || b->locks != 0) return 0;
    const DWORD size = Rounded(bytes);
    if (size == 0) return 0;
    HGLOBAL h = mem;
    if (S().newHandleOnResize) {
        h = TakeHandle();
        if (h == 0) return 0;
        b = Find(mem);  // the table may have grown
    }
    bool mapped = false;
    unsigned char* data = Resized(*b, size, mapped);
    if (data == nullptr) return 0;
    const Block moved{data, size, 0, mapped};
    if (h != mem) S().blocks[mem] = Block{};
    S().blocks[h] = moved;
    return h;
}

void* GlobalLock(HGLOBAL mem) {
    if (Refused(globalmem_testing::Op::Lock)) return nullptr;
    Block* b = Find(mem);
    if (b == nullptr) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    Block* b = Find(mem);
    if (b == nullptr || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks != 0 ? TRUE : FALSE;
}

DWORD GlobalSize(HGLOBAL mem) {
    const Block* b = Find(mem);
    return b == nullptr ? 0 : b->size;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    if (Refused(globalmem_testing::Op::Free)) return mem;
    Block* b = Find(mem);
    if (b == nullptr || b->locks != 0) return mem;
    Release(*b);
    *b = Block{};
    --S().live;
    return 0;
}

}  // extern "C"

namespace globalmem_testing {

void FailNth(Op op, unsigned nth) { S().failIn[static_cast<unsigned>(op)] = nth; }

unsigned Calls(Op op) { return S().calls[static_cast<unsigned>(op)]; }

std::size_t LiveBlocks() { return S().live; }

unsigned LockCount(HGLOBAL mem) {
    const Block* b = Find(mem);
    return b == nullptr ? 0 : b->locks;
}

void NewHandleOnResize(bool on) { S().newHandleOnResize = on; }

void SetGranularity(DWORD bytes) { S().granularity = bytes == 0 ? 1 : bytes; }

void Reset() {
    State& s = S();
    for (unsigned i = 0; i < kOps; ++i) s.failIn[i] = s.calls[i] = 0;
    s.newHandleOnResize = false;
    s.granularity = 1;
}

}  // namespace globalmem_testing
