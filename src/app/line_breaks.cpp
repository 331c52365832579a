#include "app/line_breaks.h"

#include <array>

#include "base/text_ops.h"

namespace velunar {

std::u16string WithCrLfLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsLineBreakChar(c)) {
      out += c;
      continue;
    }
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    out += u"\r\n";
  }
  return out;
}

namespace {

// The bytes that may start a line break in UTF-8: CR, LF, and the lead bytes of U+2028,
// U+2029 (E2) and of U+FDD0, U+FDD1 (EF). Every other byte is copied in runs.
constexpr std::array<bool, 256> kMayBreak = [] {
  std::array<bool, 256> may{};
  for (const unsigned char b : {0x0D, 0x0A, 0xE2, 0xEF}) may[b] = true;
  return may;
}();

// Where the next line break that is not already a CR LF starts, from `from` on, and its
// length in bytes; npos when there is none.
std::size_t NextBreakToMend(std::string_view utf8, std::size_t from, std::size_t& length) {
  const auto byteAt = [&](std::size_t at) {
    return at < utf8.size() ? static_cast<unsigned char>(utf8[at]) : 0;
  };
  for (std::size_t i = from; i < utf8.size(); ++i) {
    while (i < utf8.size() && !kMayBreak[static_cast<unsigned char>(utf8[i])]) ++i;
    switch (byteAt(i)) {
      case '\r':
        if (byteAt(i + 1) == '\n') {
          ++i;  // a CR LF stays as it is
          break;
        }
        length = 1;
        return i;
      case '\n':
        length = 1;
        return i;
      case 0xE2:  // U+2028 and U+2029: E2 80 A8, E2 80 A9
        if (byteAt(i + 1) == 0x80 && (byteAt(i + 2) == 0xA8 || byteAt(i + 2) == 0xA9)) {
          length = 3;
          return i;
        }
        break;
      case 0xEF:  // U+FDD0 and U+FDD1: EF B7 90, EF B7 91
        if (byteAt(i + 1) == 0xB7 && (byteAt(i + 2) == 0x90 || byteAt(i + 2) == 0x91)) {
          length = 3;
          return i;
        }
        break;
      default:  // the end
        break;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string WithCrLfLineBreaks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t copied = 0;
  std::size_t length = 0;
  for (std::size_t at = NextBreakToMend(utf8, 0, length); at != std::string_view::npos;
       at = NextBreakToMend(utf8, copied, length)) {
    out.append(utf8, copied, at - copied);
    out += "\r\n";
    copied = at + length;
  }
  out.append(utf8, copied);
  return out;
}

std::string WithCrLfLineBreaks(std::string&& utf8) {
  std::size_t length = 0;
  if (NextBreakToMend(utf8, 0, length) == std::string_view::npos) return std::move(utf8);
  return WithCrLfLineBreaks(std::string_view(utf8));
}

}  // namespace velunar
