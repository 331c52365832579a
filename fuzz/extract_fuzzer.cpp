// ExtractAllBetween with fuzzed source, markers and options.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string_view>

#include "base/text_ops.h"
#include "fuzz_check.h"
#include "text/extract.h"

namespace velunar {
namespace {

// A marker whose bytes the search must find as they are: ASCII that is neither a letter
// (matching ignores case) nor one of the characters that stay special in a pattern, and CJK
// ideographs (no case, two bytes whose second is no digit).
bool IsPlainMarker(const Text& marker) {
  if (!fuzz::IsCleanProgramText(marker)) return false;
  for (const char16_t c : ToUtf16(marker, Charset::kProgram)) {
    const bool ascii = c < 0x80 && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') &&
                       std::u16string_view(u".^$|\\").find(c) == std::u16string_view::npos;
    if (!ascii && !(c >= 0x4E00 && c <= 0x9FA5)) return false;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void Check(const Text& source, const Text& left, const Text& right, const ExtractOptions& options) {
  TextArray items = {"left over"};
  const int count = ExtractAllBetween(source, left, right, items, options);
  FUZZ_CHECK(count == static_cast<int>(items.size()));
  TextArray fresh;
  ExtractAllBetween(source, left, right, fresh, options);
  FUZZ_CHECK(fresh == items);
  if (options.maxLength < 0) FUZZ_CHECK(items.empty());

  // With a limit, the right marker is added only when the left one is not.
  const bool withRight = options.includeRight && (options.maxLength == 0 || !options.includeLeft);
  const Text head = (options.includeLeft ? left : Text()) + options.prefix;
  const Text tail = options.suffix + (withRight ? right : Text());
  const bool plain = !left.empty() && IsPlainMarker(left) && IsPlainMarker(right) &&
                     fuzz::IsCleanProgramText(source);
  int from = 1;
  for (const Text& item : items) {
    FUZZ_CHECK(item.size() >= head.size() + tail.size());
    FUZZ_CHECK(StartsWith(item, head) && EndsWith(item, tail));
    const Text captured = item.substr(head.size(), item.size() - head.size() - tail.size());
    FUZZ_CHECK(captured.find('\n') == Text::npos);
    if (options.maxLength > 0) FUZZ_CHECK(captured.size() <= std::size_t(options.maxLength));
    if (!plain || options.maxLength != 0) continue;

    // Each item stands in the source after the one before, and ends at the first right
    // marker after its left one.
    const Text match = left + captured + right;
    const int at = FindText(source, match, from);
    FUZZ_CHECK(at > 0);
    FUZZ_CHECK(FindText(captured + right, right) == static_cast<int>(captured.size()) + 1 ||
               (right.empty() && captured.empty()));
    from = at + static_cast<int>(match.size());
  }
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  ExtractOptions options;
  options.maxLength = input.ConsumeIntegralInRange(-1, 30);
  options.includeLeft = input.ConsumeBool();
  options.includeRight = input.ConsumeBool();
  const Text left = TextFromBytes(input.ConsumeRandomLengthString());
  const Text right = TextFromBytes(input.ConsumeRandomLengthString());
  options.prefix = TextFromBytes(input.ConsumeRandomLengthString());
  options.suffix = TextFromBytes(input.ConsumeRandomLengthString());
  const Text source = TextFromBytes(input.ConsumeRemainingBytesAsString());
  Check(source, left, right, options);
  return 0;
}
