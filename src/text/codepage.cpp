/*
 * Converts text between code pages with UTF-16 bytes as the middle form, and percent-encodes text.
 * AnsiToUtf8 chains the two conversions, and UrlEncode walks its result byte by byte.
 */
#include "text/codepage.h"

#include <string>

#include "base/charset.h"
#include "base/text_ops.h"

namespace velunar {
namespace {

// The character set behind a code page number; nullopt for numbers the program does not use.
std::optional<Charset> CharsetOf(int codePage) {
  switch (codePage) {
    case kCodePageSystem:
    case kCodePageGbk:
      return Charset::kProgram;
    case kCodePageUtf8:
      return Charset::kUtf8;
    default:
      return std::nullopt;
  }
}

bool KeptPlain(unsigned char b) {
  return (b >= 0x2C && b <= 0x39) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

ByteString MultiByteToUtf16(const Text& text, std::optional<int> codePage) {
  ByteString out;
  if (const auto charset = CharsetOf(codePage.value_or(kCodePageUtf8))) {
    const std::u16string units = ToUtf16(TextFromBytes(text), *charset);
    out.assign(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  }
  // Added for an unsupported code page too, so the result is never shorter than two bytes.
  out.append(2, '\0');  // the final zero unit
  return out;
}

Text Utf16ToMultiByte(const ByteString& utf16, std::optional<int> codePage) {
  const auto charset = CharsetOf(codePage.value_or(kCodePageSystem));
  if (!charset) return {};
  // Halving drops an odd last byte: 5 bytes give 2 units.
  std::u16string units(utf16.size() / 2, u'\0');
  utf16.copy(reinterpret_cast<char*>(units.data()), units.size() * 2);
  // Cuts off the final zero unit that MultiByteToUtf16 adds, which would otherwise be converted as
  // a character.
  if (const auto zero = units.find(u'\0'); zero != std::u16string::npos) units.resize(zero);
  return FromUtf16(units, *charset);
}

Text AnsiToUtf8(const Text& text) {
  return Utf16ToMultiByte(MultiByteToUtf16(text, kCodePageGbk), kCodePageUtf8);
}

Text UrlEncode(const Text& text, bool keepPlain, const std::function<void()>& afterEachByte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  for (const char c : AnsiToUtf8(text)) {
    // Unsigned, because a negative char shifted right would index outside kHex. A space, 0x20,
    // splits into 2 and 0 and becomes "%20".
    const auto b = static_cast<unsigned char>(c);
    if (keepPlain && KeptPlain(b)) {
      out.push_back(c);
    } else {
      out += {'%', kHex[b >> 4], kHex[b & 0x0F]};
    }
    if (afterEachByte) afterEachByte();
  }
  return out;
}

}  // namespace velunar
