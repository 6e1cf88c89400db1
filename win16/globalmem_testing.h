// Test hooks of the movable global memory: make chosen calls fail, change
// how the system answers, and look at what is live. Not for the program.
#pragma once

#include <cstddef>

#include "win16/win16.h"

namespace globalmem_testing {

enum class Op { Alloc, ReAlloc, Lock, Free };

// Makes the `nth` call of `op` from now on fail (1 = the very next call);
// that one call fails as a refusal of the system would, then calls succeed
// again. 0 cancels a pending failure of `op`.
void FailNth(Op op, unsigned nth);
inline void FailNext(Op op) { FailNth(op, 1); }

// Number of calls of `op` made since the last Reset, failed ones included.
unsigned Calls(Op op);

// Blocks allocated and not yet freed.
std::size_t LiveBlocks();
// Current lock count of `mem`; 0 for a bad handle.
unsigned LockCount(HGLOBAL mem);

// When on, every successful resize hands out a new handle (the old one
// becomes invalid), as the system is free to do.
void NewHandleOnResize(bool on);
// Sizes are reported rounded up to a multiple of `bytes` (1 = exact), as a
// system with an allocation grain does; the extra bytes are real and zero.
void SetGranularity(DWORD bytes);

// Cancels pending failures, zeroes the call counts and restores exact sizes
// and stable handles. Live blocks stay live.
void Reset();

}  // namespace globalmem_testing
