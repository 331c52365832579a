#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/charset.h"

// A property that must hold for every input; a violation aborts, which libFuzzer reports
// as a crash and keeps the input.
#define FUZZ_CHECK(condition)                                                                 \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)

namespace velunar::fuzz {

// Whether `bytes` is well-formed text in the program's code page: it decodes without a
// replacement character and encodes back to the same bytes.
inline bool IsCleanProgramText(std::string_view bytes) {
  const std::u16string units = ToUtf16(bytes, Charset::kProgram);
  return units.find(u'\xFFFD') == std::u16string::npos &&
         FromUtf16(units, Charset::kProgram) == bytes;
}

// Whether `converted` holds the characters of `original`, except that a surrogate that is
// not half of a pair became "?", and so may a private-use character: GB18030 has no code
// for the two dozen of them that its 2005 edition moved to standard characters.
inline bool SameCharacters(std::u16string_view original, std::u16string_view converted) {
  const auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  std::size_t at = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (high(original[i]) && i + 1 < original.size() && low(original[i + 1])) {
      if (converted.substr(at, 2) != original.substr(i, 2)) return false;
      at += 2;
      ++i;
      continue;
    }
    if (at >= converted.size()) return false;
    const char16_t c = original[i];
    const bool lone = high(c) || low(c);
    const bool privateUse = c >= 0xE000 && c <= 0xF8FF;
    if (converted[at] != (lone ? u'?' : c) && !(privateUse && converted[at] == u'?')) return false;
    ++at;
  }
  return at == converted.size();
}

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

}  // namespace velunar::fuzz
