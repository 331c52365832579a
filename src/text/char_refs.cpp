#include "text/char_refs.h"

#include <array>
#include <optional>
#include <string>

#include "base/charset.h"

namespace velunar {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

struct Named {
  std::string_view name;
  char value;
};
constexpr std::array<Named, 4> kNamed = {{{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}}};

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character that `body` (what stands between "&#" and ";") numbers; nullopt when
// it is not a number.
std::optional<char32_t> NumericReference(std::string_view body) {
  int base = 10;
  if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  char32_t value = 0;
  bool tooLarge = false;
  for (const char c : body) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // Stop growing once out of range: any further digit keeps it out of range.
    if (value > kLastCodePoint) {
      tooLarge = true;
      value = kLastCodePoint + 1;
    }
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (tooLarge || value == 0 || surrogate) return kReplacement;
  return value;
}

std::u16string Utf16(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

// The decoded form of the reference `body` ("amp", "#38", "#x26"); nullopt when it is
// none of those decoded here.
std::optional<Text> Decoded(std::string_view body) {
  if (body.starts_with('#')) {
    const std::optional<char32_t> c = NumericReference(body.substr(1));
    if (!c) return std::nullopt;
    return FromUtf16(Utf16(*c), Charset::kProgram);
  }
  for (const Named& named : kNamed) {
    if (body == named.name) return Text(1, named.value);
  }
  return std::nullopt;
}

}  // namespace

Text DecodeCharacterReferences(std::string_view text) {
  // The longest reference decoded here: "&#x" and more digits than any code point needs
  // are still read whole, so that an overlong number becomes one U+FFFD.
  constexpr std::size_t kLongest = 32;
  Text out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // '&' and ';' are never the second byte of a two-byte character, so they are found
  // wherever a character starts.
  for (std::size_t amp; (amp = text.find('&', pos)) != std::string_view::npos;) {
    out.append(text, pos, amp - pos);
    const std::size_t semi = text.substr(amp + 1, kLongest).find(';');
    std::optional<Text> decoded;
    if (semi != std::string_view::npos) decoded = Decoded(text.substr(amp + 1, semi));
    if (decoded) {
      out += *decoded;
      pos = amp + semi + 2;
    } else {
      out += '&';
      pos = amp + 1;
    }
  }
  out.append(text, pos);
  return out;
}

}  // namespace velunar
