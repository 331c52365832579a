#include "base/text_ops.h"

#include <algorithm>

namespace velunar {
namespace {

bool IsSpaceAt(std::string_view text, std::size_t pos) {
  return text[pos] == ' ' || text.substr(pos, 2) == "\xA1\xA1";
}

}  // namespace

// A byte below 0x80 always ends a character (it is a
// one-byte character or the second half of one), so only the run of high bytes right before
// `pos` decides: they pair up, and `pos` starts a character when their number is even.
bool IsCharStart(std::string_view text, std::size_t pos) {
  std::size_t run = 0;
  while (run < pos && IsLeadByte(text[pos - run - 1])) ++run;
  return run % 2 == 0;
}

Text TextFromBytes(ByteString bytes) {
  if (const std::size_t zero = bytes.find('\0'); zero != ByteString::npos) bytes.resize(zero);
  return bytes;
}

int FindText(std::string_view haystack, std::string_view needle, int start) {
  std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  while (from < haystack.size()) {
    const std::size_t pos = needle.empty() ? from : haystack.find(needle, from);
    if (pos == std::string_view::npos) return -1;
    if (IsCharStart(haystack, pos)) return static_cast<int>(pos + 1);
    // `pos` is the second half of a character, so the next byte starts one.
    from = pos + 1;
  }
  return -1;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string_view TrimAscii(std::string_view text, std::string_view spaces) {
  const std::size_t first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

Text TrimName(std::string_view name) {
  std::size_t begin = 0;
  while (begin < name.size() && IsSpaceAt(name, begin)) begin += CharLength(name, begin);

  // Walk by characters so that the second half of a character is never taken for a space.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < name.size();) {
    const std::size_t length = CharLength(name, pos);
    const bool cutInHalf = length == 1 && IsLeadByte(name[pos]);
    if (!cutInHalf && !IsSpaceAt(name, pos)) end = pos + length;
    pos += length;
  }
  return Text(name.substr(begin, end - begin));
}

}  // namespace velunar
