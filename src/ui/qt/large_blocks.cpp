// The program's own operator new and delete: the standard ones, except that a large block
// starts on a huge page and is advised to be backed by them (see platform/memory.h). The
// results editor takes the room for its whole text in one block and fills all of it at
// once: in pages of 4 KB a 10 MB text cost a page fault each, in a virtual machine a
// quarter of the program's start. A long harvest's lookups in its mention index and box
// also miss the address cache less. Every form is replaced, so that each block goes back
// to the allocator it came from, also under the address sanitizer.

#include <cstdlib>
#include <new>

#include "platform/memory.h"

namespace {

// From this size on a block holds a whole huge page. The text of a large harvest's box and
// the tables of its mention index reach it too.
constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

// Every smaller block comes from malloc's heap, where a freed block's memory is used
// again: the editor's table of line starts grows a sixth at a time while a large text goes
// in, and malloc mapped each step afresh, a page fault every 4 KB. With whole huge pages
// for the large blocks' tails too, the start with a 10 MB results file took 109 ms instead
// of 115 ms (79 ms without the file), with 690 page faults fewer.
[[maybe_unused]] const bool kSmallerBlocksInTheHeap =
    (velunar::platform::MapOnlyBlocksFrom(kLargeBlock), true);

void* Allocate(std::size_t bytes) {
  for (;;) {
    void* block = bytes >= kLargeBlock ? velunar::platform::AllocateInHugePages(bytes)
                                       : std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t bytes) noexcept {
  try {
    return Allocate(bytes);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t bytes) {
  return Allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return Allocate(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes);
}

void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
