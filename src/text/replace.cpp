#include "text/replace.h"

#include <array>
#include <string_view>

#include "base/text_ops.h"

namespace velunar {
namespace {

bool SameBytes(std::string_view a, std::string_view b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

Text ReplaceOne(const Text& text, const ReplacePair& pair, const ReplaceOptions& options) {
  const std::size_t length = text.size();
  const std::size_t findLength = pair.find.size();
  const long long start = options.start;
  const bool limited = options.count.has_value() && *options.count >= 0;
  int left = limited ? *options.count : 0;
  // This also keeps `length - pos` below from wrapping: for 5 bytes, start 6 gives 5 >= 5 and
  // returns, while start 3 skips 2 bytes.
  if (length == 0 || findLength == 0 || start - 1 >= static_cast<long long>(length) ||
      (limited && left == 0)) {
    return text;
  }

  const std::size_t skip = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  Text out(text, 0, skip);
  std::size_t pos = skip;
  while (length - pos >= findLength) {
    if (SameBytes(std::string_view(text).substr(pos, findLength), pair.find,
                  options.caseSensitive)) {
      out += pair.replacement;
      pos += findLength;
      if (limited && --left == 0) break;
    } else {
      const std::size_t charLength = CharLength(text, pos);
      out.append(text, pos, charLength);
      pos += charLength;
    }
  }
  out.append(text, pos);
  return out;
}

}  // namespace

Text ReplaceBatch(const Text& text, std::span<const ReplacePair> pairs,
                  const ReplaceOptions& options) {
  // A start of 0 needs no special case: it skips nothing, like 1.
  Text working = TextFromBytes(text);
  for (const ReplacePair& pair : pairs) working = ReplaceOne(working, pair, options);
  return working;
}

Text EscapePatternText(const Text& text) {
  static const std::array<ReplacePair, 5> kFirstPass = {{
      {"?", "\\?"},
      {"*", "\\*"},
      {"+", "\\+"},
      {"[", "\\["},
      {"]", "\\]"},
  }};
  static const std::array<ReplacePair, 4> kSecondPass = {{
      {"(", "\\("},
      {")", "\\)"},
      {"{", "\\{"},
      {"}", "\\}"},
  }};
  // No pair looks for a backslash, so those inserted earlier are not doubled: "a[1]" becomes
  // "a\[1\]".
  return ReplaceBatch(ReplaceBatch(text, kFirstPass), kSecondPass);
}

}  // namespace velunar
