// The program's operator new: large blocks start on a huge page and carry the advice to be
// backed by them; smaller ones are the allocator's own.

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

// The VmFlags of the mapping that holds `address`, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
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
      }
    }
  }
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
