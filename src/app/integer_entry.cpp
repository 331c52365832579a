#include "app/integer_entry.h"

#include <cstdint>

namespace velunar {
namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Every byte looked at is ASCII, and in the program's code page an ASCII byte before the
// first other character is always a character of its own.
int ParseInteger(std::string_view entry) {
  std::size_t i = 0;
  while (i < entry.size() && IsAsciiSpace(entry[i])) ++i;
  bool negative = false;
  if (i < entry.size() && (entry[i] == '+' || entry[i] == '-')) negative = entry[i++] == '-';
  // Unsigned arithmetic wraps by definition; the signed result is the same bits.
  std::uint32_t value = 0;
  for (; i < entry.size() && IsAsciiDigit(entry[i]); ++i) {
    value = value * 10u + static_cast<std::uint32_t>(entry[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace velunar
