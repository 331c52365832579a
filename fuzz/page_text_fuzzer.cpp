// PageText on fuzzed bodies and declared charsets.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "base/charset.h"
#include "base/text_ops.h"
#include "fuzz_check.h"
#include "text/page_text.h"

namespace velunar {
namespace {

// Names servers send, in the spellings they use, and a few the converter does not know.
constexpr std::array<std::string_view, 14> kCharsets = {
    "",           "utf-8",        "UTF-8", "utf8",      "gbk",      "GB2312",          "gb18030",
    "iso-8859-1", "windows-1252", "big5",  "shift_jis", "utf-16le", "no-such-charset", "x"};

bool IsProgramCodePage(std::string_view charset) {
  const std::string lowered = fuzz::LowerAscii(charset);
  return lowered == "gbk" || lowered == "gb2312" || lowered == "gb18030";
}

// Bytes taken as they are unless the body holds a meta tag near its top.
bool MayDeclareCharset(const ByteString& body) {
  return fuzz::LowerAscii(std::string_view(body).substr(0, 1024)).find("<meta") !=
         std::string::npos;
}

std::u16string UpToZero(std::u16string units) {
  return units.substr(0, units.find(u'\0'));
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, kCharsets.size());
  const std::string fuzzed = input.ConsumeRandomLengthString();
  const std::string charset = pick < kCharsets.size() ? std::string(kCharsets[pick]) : fuzzed;
  const ByteString body = input.ConsumeRemainingBytesAsString();

  const Text text = PageText(body, charset);
  FUZZ_CHECK(text.find('\0') == Text::npos);

  const bool known = !charset.empty() && ToProgramCharset("", charset).has_value();
  if (IsProgramCodePage(charset) || (charset.empty() && !MayDeclareCharset(body)) ||
      (!charset.empty() && !known)) {
    FUZZ_CHECK(text == TextFromBytes(body));
  } else if (!charset.empty()) {
    // Converted text is well-formed in the program's code page.
    FUZZ_CHECK(FromUtf16(ToUtf16(text, Charset::kProgram), Charset::kProgram) == text);
  }
  if (fuzz::LowerAscii(charset) == "utf-8") {
    // The same characters as the UTF-8 body, up to the first zero.
    FUZZ_CHECK(fuzz::SameCharacters(UpToZero(ToUtf16(body, Charset::kUtf8)),
                                    ToUtf16(text, Charset::kProgram)));
    FUZZ_CHECK(PageText(body, "Utf-8") == text);
  }
  return 0;
}
