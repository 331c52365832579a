// FindText, TrimName and IsCharStart against plain walks over the characters.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text_ops.h"
#include "fuzz_check.h"

namespace velunar {
namespace {

// Where each character starts, found by walking from the beginning.
std::vector<bool> CharStarts(std::string_view text) {
  std::vector<bool> starts(text.size(), false);
  // Each step must move at least one byte, or the walk would not end; the bytes stepped over stay
  // false.
  for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) starts[pos] = true;
  return starts;
}

// Positions count from 1, in `start` and in the result: start 5 begins at index 4, and a match at
// index 4 returns 5. A start of 1 or less searches from the first byte.
int FindSlowly(std::string_view haystack, std::string_view needle, int start) {
  const std::vector<bool> starts = CharStarts(haystack);
  // The first bound matters for an empty needle, which passes the second even at the end, where
  // starts[pos] would be out of range. So an empty haystack gives -1 for any needle.
  for (std::size_t pos = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
       pos < haystack.size() && pos + needle.size() <= haystack.size(); ++pos) {
    if (starts[pos] && haystack.substr(pos, needle.size()) == needle) {
      return static_cast<int>(pos + 1);
    }
  }
  return -1;
}

// The name as characters; leading spaces, trailing spaces and a cut lead byte dropped.
Text TrimSlowly(std::string_view name) {
  std::vector<std::string_view> chars;
  for (std::size_t pos = 0; pos < name.size(); pos += CharLength(name, pos)) {
    chars.push_back(name.substr(pos, CharLength(name, pos)));
  }
  // Whole characters are compared, so two A1 bytes belonging to neighbouring characters are not
  // taken for the two-byte space.
  const auto isSpace = [](std::string_view c) { return c == " " || c == "\xA1\xA1"; };
  const auto isCut = [](std::string_view c) { return c.size() == 1 && IsLeadByte(c[0]); };
  std::size_t begin = 0;
  // Spaces and cut bytes come off the end in one loop, in any order: "a", a space and a lone lead
  // byte leave "a".
  std::size_t end = chars.size();
  while (begin < end && isSpace(chars[begin])) ++begin;
  while (end > begin && (isSpace(chars[end - 1]) || isCut(chars[end - 1]))) --end;
  Text out;
  for (std::size_t i = begin; i < end; ++i) out += chars[i];
  return out;
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  // Reaches below 1 and, for short haystacks, past the end.
  const int start = input.ConsumeIntegralInRange(-2, 253);
  const std::string needle = input.ConsumeRandomLengthString();
  const std::string haystack = input.ConsumeRemainingBytesAsString();

  const std::vector<bool> starts = CharStarts(haystack);
  for (std::size_t pos = 0; pos < haystack.size(); ++pos) {
    FUZZ_CHECK(IsCharStart(haystack, pos) == starts[pos]);
  }
  FUZZ_CHECK(FindText(haystack, needle, start) == FindSlowly(haystack, needle, start));

  for (const std::string& name : {needle, haystack}) {
    const Text trimmed = TrimName(name);
    FUZZ_CHECK(trimmed == TrimSlowly(name));
    // Trimming must leave nothing that a second trim would remove.
    FUZZ_CHECK(TrimName(trimmed) == trimmed);
  }
  return 0;
}
