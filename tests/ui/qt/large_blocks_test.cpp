// The program's operator new: large blocks start on a huge page and carry the advice to be
// backed by them to their end; smaller ones are the allocator's own, from its heap.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace velunar {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// The lines of /proc/self/smaps that describe the mapping holding `address`: its range
// line (address, permissions and name) and its VmFlags line.
struct Mapping {
  std::string range;
  std::string flags;
};

Mapping MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  Mapping mapping;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      mapping.range = from <= at && at < to ? line : "";
    } else if (!mapping.range.empty() && line.rfind("VmFlags:", 0) == 0) {
      mapping.flags = line;
      return mapping;
    }
  }
  return {};
}

std::string MappingFlags(const void* address) {
  return MappingOf(address).flags;
}

bool HasHugePageAdvice(const void* address) {
  return MappingFlags(address).find(" hg") != std::string::npos;
}

TEST(LargeBlocks, StartOnAHugePageWithTheAdviceFromTwoMegabytesOn) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
    GTEST_SKIP() << "this system has no huge pages to advise";
  const struct {
    std::size_t bytes;
    bool large;
  } cases[] = {
      {std::size_t{1} << 20, false},
      {(std::size_t{2} << 20) - 1, false},
      {std::size_t{2} << 20, true},
      {std::size_t{9} << 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // As the editor takes its room: a vector of bytes, made and then filled.
    const std::vector<char> block(c.bytes);
    const auto array = std::make_unique<char[]>(c.bytes);
    const char* const starts[] = {block.data(), array.get()};
    for (const char* start : starts) {
      EXPECT_EQ(HasHugePageAdvice(start), c.large) << MappingFlags(start);
      if (c.large) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % kHugePage, 0U);
        // The tail past the last whole huge page is one too.
        EXPECT_TRUE(HasHugePageAdvice(start + c.bytes - 1)) << MappingFlags(start + c.bytes - 1);
      }
    }
  }
}

TEST(LargeBlocks, SmallerBlocksComeFromTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#else
  // Sizes malloc would map on their own by default, as long as it has freed none as large.
  for (const std::size_t bytes : {std::size_t{256} << 10, (std::size_t{2} << 20) - 1}) {
    SCOPED_TRACE(bytes);
    const auto block = std::make_unique<char[]>(bytes);
    EXPECT_NE(MappingOf(block.get()).range.find("[heap]"), std::string::npos)
        << MappingOf(block.get()).range;
  }
#endif
}

TEST(LargeBlocks, ARequestBeyondAllMemoryThrows) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the process on a request this large";
#else
  void* volatile block = nullptr;
  EXPECT_THROW(block = ::operator new (std::size_t{1} << 62), std::bad_alloc);
  EXPECT_EQ(block, nullptr);
#endif
}

}  // namespace
}  // namespace velunar
