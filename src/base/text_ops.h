#pragma once

#include <string_view>

#include "base/types.h"

namespace velunar {

// A byte of 0x80 or above starts a two-byte character in the program's code page.
inline bool IsLeadByte(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

// Byte length of the character that starts at `text[pos]`: 2 after a lead byte, else 1.
// A lead byte at the very end counts as one byte.
inline std::size_t CharLength(std::string_view text, std::size_t pos) {
  return IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// Whether a character starts at byte offset `pos` (0-based) of `text`.
bool IsCharStart(std::string_view text, std::size_t pos);

// The bytes up to, not including, the first zero byte, or all of them. Cut in place, so a
// large buffer handed over with std::move is never held twice.
Text TextFromBytes(ByteString bytes);

// 1-based byte position of the first occurrence of `needle` in `haystack` at or after
// the 1-based position `start`, tried only where a character begins; -1 when absent.
// An empty needle is found at `start` when anything is left to search.
int FindText(std::string_view haystack, std::string_view needle, int start = 1);

// `c` in lower case when it is an ASCII capital letter, else as it is, whatever the locale:
// the names compared this way (hosts, charsets, HTML tags) are ASCII by their rules.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with each ASCII capital letter in lower case.
std::string LowerAscii(std::string_view text);

// A line break as text boxes take one: CR, LF, U+2028, U+2029, and U+FDD0 and U+FDD1, which
// a text document also keeps as breaks.
constexpr bool IsLineBreakChar(char32_t c) {
  return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Whether `a` and `b` are the same bytes but for the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

// `text` without the bytes of `spaces` at either end.
std::string_view TrimAscii(std::string_view text, std::string_view spaces);

// Removes ASCII and full-width (A1 A1) spaces at both ends, and a lone lead byte at the
// very end (a two-byte character cut in half).
Text TrimName(std::string_view name);

}  // namespace velunar
