// The code-page functions of the text layer and UrlEncode.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/text_ops.h"
#include "fuzz_check.h"
#include "text/codepage.h"

namespace velunar {
namespace {

constexpr std::array<std::optional<int>, 5> kCodePages = {std::nullopt, kCodePageSystem,
                                                          kCodePageGbk, kCodePageUtf8, 1252};

std::u16string Units(const ByteString& utf16) {
  std::u16string units(utf16.size() / 2, u'\0');
  std::memcpy(units.data(), utf16.data(), units.size() * 2);
  return units;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool KeptPlain(char c) {
  return (c >= ',' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bytes an encoded text stands for; nullopt when it is not well-formed.
std::optional<Text> UrlDecode(std::string_view encoded, bool keepPlain) {
  Text out;
  for (std::size_t pos = 0; pos < encoded.size();) {
    if (encoded[pos] == '%' && pos + 2 < encoded.size() && HexValue(encoded[pos + 1]) >= 0 &&
        HexValue(encoded[pos + 2]) >= 0) {
      const char c =
          static_cast<char>(HexValue(encoded[pos + 1]) * 16 + HexValue(encoded[pos + 2]));
      if (keepPlain && KeptPlain(c)) return std::nullopt;
      out += c;
      pos += 3;
    } else if (keepPlain && KeptPlain(encoded[pos])) {
      out += encoded[pos++];
    } else {
      return std::nullopt;
    }
  }
  return out;
}

void CheckCodePage(const std::string& bytes, std::optional<int> codePage) {
  const ByteString wide = MultiByteToUtf16(bytes, codePage);
  const std::u16string units = Units(wide);
  FUZZ_CHECK(wide.size() % 2 == 0 && !units.empty());
  FUZZ_CHECK(units.find(u'\0') == units.size() - 1);
  if (codePage == 1252) {
    FUZZ_CHECK(units.size() == 1 && Utf16ToMultiByte(bytes, codePage).empty());
    return;
  }
  if (!codePage) return;  // read as UTF-8, written in the program's code page

  // Text read in a code page and written back in it is unchanged when it read cleanly.
  if (units.find(u'\xFFFD') == std::u16string::npos) {
    FUZZ_CHECK(Utf16ToMultiByte(wide, codePage) == TextFromBytes(bytes));
  }

  // Any UTF-16 comes back up to its first zero unit.
  const Text narrow = Utf16ToMultiByte(bytes, codePage);
  FUZZ_CHECK(narrow.find('\0') == Text::npos);
  std::u16string back = Units(MultiByteToUtf16(narrow, codePage));
  back.pop_back();
  const std::u16string sent = Units(bytes);
  FUZZ_CHECK(fuzz::SameCharacters(std::u16string_view(sent).substr(0, sent.find(u'\0')), back));
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  const bool keepPlain = input.ConsumeBool();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  for (const std::optional<int> codePage : kCodePages) CheckCodePage(bytes, codePage);

  // UTF-8 of program text holds the same characters.
  const Text utf8 = AnsiToUtf8(bytes);
  FUZZ_CHECK(MultiByteToUtf16(utf8, kCodePageUtf8) == MultiByteToUtf16(bytes, kCodePageGbk));

  std::size_t calls = 0;
  const Text encoded = UrlEncode(bytes, keepPlain, [&calls] { ++calls; });
  FUZZ_CHECK(calls == utf8.size());
  FUZZ_CHECK(UrlDecode(encoded, keepPlain) == utf8);
  if (!keepPlain) FUZZ_CHECK(encoded.size() == 3 * utf8.size());
  return 0;
}
