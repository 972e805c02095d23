#pragma once

// Movable global memory blocks, as the print dialogs hand device names and modes around: a block
// is reached through its handle, locked to get its address, and counts its locks.
#include "hostapi/win/WinTypes.h"

#include <cstddef>

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

// Null when bytes is 0 and the block is not movable.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's address, the lock count raised; null for an unknown handle.
void* GlobalLock(HGLOBAL block);
// Lowers the lock count; TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
// The lock count in the low byte; GMEM_INVALID_HANDLE (0x8000) for an unknown handle.
UINT GlobalFlags(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null when freed; the handle back when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);

namespace velmar::win {

int LiveGlobalBlockCount();

} // namespace velmar::win
