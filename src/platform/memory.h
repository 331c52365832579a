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
// above; nullptr when there is no memory for it.
void* AllocateInHugePages(std::size_t bytes);

}  // namespace velunar::platform
