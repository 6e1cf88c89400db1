// Movable global memory: numbered handles to zero-filled blocks that may move
// when resized. Handles are 16-bit and never 0.
#pragma once

#include <cstddef>

#include "win16/win16.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

extern "C" {
// Allocates a block of `bytes` bytes (always zero-filled here); 0 on failure.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Resizes the block; added bytes are zero-filled. The block may move and the
// result may be a new handle; 0 on failure (the old block is then untouched).
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
// Pins the block and returns its address; nullptr for a bad handle or when refused.
void* GlobalLock(HGLOBAL mem);
// Releases one lock; TRUE while the block is still locked.
BOOL GlobalUnlock(HGLOBAL mem);
// The block's size in bytes as the system reports it; 0 for a bad handle.
DWORD GlobalSize(HGLOBAL mem);
// 0 when freed, the handle itself when refused.
HGLOBAL GlobalFree(HGLOBAL mem);
}
