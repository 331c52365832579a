#include "platform/memory.h"

#include <sys/mman.h>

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
  void* block = nullptr;
  // Only the virtual room before the first huge page goes unused, never touched.
  if (::posix_memalign(&block, kHugePage, bytes == 0 ? 1 : bytes) != 0) return nullptr;
  AdviseHugePages(block, bytes);
  return block;
}

}  // namespace velunar::platform
