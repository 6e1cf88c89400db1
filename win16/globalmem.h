// Movable global memory: numbered handles to blocks that may move when
// resized. Handles are 16-bit, never 0 and below 0x8000 (at most 32767 live
// blocks); a handle stays valid until the
// block is freed (or, when the system so chooses, until a resize returns a
// new one, which replaces it).
//
// Blocks are always zero-filled, whatever the flags say. The calls are for
// the program's one thread; the state behind them is not locked.
#pragma once

#include <cstddef>

#include "win16/win16.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

extern "C" {
// Allocates a block of `bytes` bytes, zero-filled; 0 on failure (also for a
// request of 0 bytes, or when every handle is in use).
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Resizes the block to `bytes` (not 0); bytes added at the end are
// zero-filled, the rest keep their contents. The block may move and the
// result may be a new handle, which then replaces `mem`. 0 on failure: a bad
// handle, a locked block, or no memory; the old block is then untouched.
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
// Pins the block and returns its address, valid until the matching unlock;
// nullptr for a bad handle or when refused. Locks nest.
void* GlobalLock(HGLOBAL mem);
// Releases one lock; TRUE while the block is still locked afterwards,
// FALSE when it is now unlocked (or was not locked, or the handle is bad).
BOOL GlobalUnlock(HGLOBAL mem);
// The block's size in bytes as the system reports it (at least the size
// asked for); 0 for a bad handle.
DWORD GlobalSize(HGLOBAL mem);
// 0 when freed; the handle itself when refused (a bad handle or a locked
// block), the block then untouched.
HGLOBAL GlobalFree(HGLOBAL mem);
}
