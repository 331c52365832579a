#include "platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace velunar::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void AdviseHugePages(void* block, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::uintptr_t last = (start + bytes) & ~std::uintptr_t{kHugePage - 1};
  // A system without huge pages refuses the advice, and the pages stay small.
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* AllocateInHugePages(std::size_t bytes) {
  // Only the virtual room before the first huge page goes unused, never touched.
  const std::size_t room = (std::max<std::size_t>(bytes, 1) + kHugePage - 1) & ~(kHugePage - 1);
  if (room < bytes) return nullptr;
  void* block = nullptr;
  if (::posix_memalign(&block, kHugePage, room) != 0) return nullptr;
  AdviseHugePages(block, room);
  return block;
}

void MapOnlyBlocksFrom(std::size_t bytes) {
  // malloc weighs a block with its header and rounding, up to 32 bytes more.
  const auto threshold = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX / 4) + 32);
  ::mallopt(M_MMAP_THRESHOLD, threshold);
  // As malloc does when it moves the threshold itself: free memory at the heap's end is
  // given back only beyond twice that, or a large block freed there and made again, as a
  // page's conversions do, would cost fresh pages each time.
  ::mallopt(M_TRIM_THRESHOLD, 2 * threshold);
}

}  // namespace velunar::platform
