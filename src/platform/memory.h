#pragma once

#include <cstddef>

namespace velunar::platform {

// Huge pages, where the system grants them on request: a large block filled at once then
// costs a page fault for every 2 MB instead of every 4 KB, which in a virtual machine can
// be most of the filling. Linux only; the Windows build has no caller.

// Asks the system to back the whole huge pages inside `block` with huge pages. Only
// advice: the block and its content stay as they are.
void AdviseHugePages(void* block, std::size_t bytes);

// A block of `bytes` that std::free takes back, starting on a huge page and advised as
// above up to the end of its last huge page, so that its tail is one too; nullptr when
// there is no memory for it.
void* AllocateInHugePages(std::size_t bytes);

// Has malloc map blocks of `bytes` and more on their own, and take every smaller block
// from its heap, where the memory of a freed block is used again. By default it maps
// every block from 128 KB up afresh until it has freed one of that size, so a table that
// grows a step at a time got fresh memory, a page fault every 4 KB, at every step.
void MapOnlyBlocksFrom(std::size_t bytes);

}  // namespace velunar::platform
