// PageItemsBetween against the search it stands in for: the whole page made program text
// and searched with the pattern engine must give the same items in the same order. The
// first byte picks the declared charset, the rest is the page.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/charset.h"
#include "fuzz_check.h"
#include "text/extract.h"
#include "text/page_items.h"
#include "text/page_text.h"

namespace {

constexpr std::array<std::string_view, 8> kCharsets = {
    "", "utf-8", "UTF8", "unicode-1-1-utf-8", "gbk", "gb18030", "iso-8859-1", "utf-16le"};
constexpr std::string_view kMarker = "主题作者:";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  if (size == 0) return 0;
  const std::string_view charset = kCharsets[data[0] % kCharsets.size()];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  TextArray whole;
  ExtractAllBetween(PageText(body, charset),
                    FromUtf16(ToUtf16(kMarker, Charset::kUtf8), Charset::kProgram), "\"", whole);
  FUZZ_CHECK(PageItemsBetween(body, charset, kMarker, '"') == whole);
  return 0;
}
