// The converter's round trips between UTF-8, UTF-16 and the program's code page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/line_breaks.h"
#include "base/charset.h"
#include "fuzz_check.h"

namespace velunar {
namespace {

bool HasReplacement(const std::u16string& units) {
  return units.find(u'\xFFFD') != std::u16string::npos;
}

void CheckBytes(const std::string& bytes, Charset charset) {
  const std::u16string units = ToUtf16(bytes, charset);
  const std::string encoded = FromUtf16(units, charset);
  // Whatever was decoded encodes and decodes to the same characters.
  FUZZ_CHECK(ToUtf16(encoded, charset) == units);
  // Bytes that decoded cleanly come back as they were.
  if (!HasReplacement(units)) FUZZ_CHECK(encoded == bytes);
}

void CheckUnits(const std::u16string& units, Charset charset) {
  FUZZ_CHECK(fuzz::SameCharacters(units, ToUtf16(FromUtf16(units, charset), charset)));
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(32);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  std::u16string units(bytes.size() / 2, u'\0');
  std::memcpy(units.data(), bytes.data(), units.size() * 2);

  for (const Charset charset : {Charset::kUtf8, Charset::kProgram}) {
    CheckBytes(bytes, charset);
    CheckUnits(units, charset);
  }

  // Well-formed UTF-8 is what comes back as it was through UTF-16.
  FUZZ_CHECK(IsUtf8(bytes) == (FromUtf16(ToUtf16(bytes, Charset::kUtf8), Charset::kUtf8) == bytes));

  // The direct way from the code page to UTF-8 agrees with the way through UTF-16 and the
  // line-break rule.
  FUZZ_CHECK(ProgramToCrLfUtf8(bytes) ==
             FromUtf16(WithCrLfLineBreaks(ToUtf16(bytes, Charset::kProgram)), Charset::kUtf8));

  // Named conversions into the program's code page.
  const std::optional<std::string> fromUtf8 = ToProgramCharset(bytes, "utf-8");
  FUZZ_CHECK(fromUtf8 == FromUtf16(ToUtf16(bytes, Charset::kUtf8), Charset::kProgram));
  FUZZ_CHECK(ToProgramCharset(bytes, "UTF8") == fromUtf8);
  if (!HasReplacement(ToUtf16(bytes, Charset::kProgram))) {
    FUZZ_CHECK(ToProgramCharset(bytes, "GB18030") == bytes);
  }
  if (const auto converted = ToProgramCharset(bytes, name)) {
    FUZZ_CHECK(FromUtf16(ToUtf16(*converted, Charset::kProgram), Charset::kProgram) == *converted);
  }
  return 0;
}
