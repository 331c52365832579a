// ReplaceBatch and EscapePatternText on fuzzed texts, pairs and options.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text_ops.h"
#include "fuzz_check.h"
#include "regex/regex_object.h"
#include "text/replace.h"

namespace velunar {
namespace {

constexpr std::string_view kMetacharacters = "?*+[](){}";
// Characters that still mean something in a pattern after escaping.
constexpr std::string_view kStillSpecial = ".^$|\\";
constexpr char kMarker = '\x01';

bool IsMetacharacter(char c) {
  return kMetacharacters.find(c) != std::string_view::npos;
}

// The text before escaping; nullopt when a metacharacter where a character starts lacks
// its backslash.
std::optional<Text> Unescape(const Text& escaped) {
  Text out;
  for (std::size_t pos = 0; pos < escaped.size();) {
    if (escaped[pos] == '\\' && pos + 1 < escaped.size() && IsMetacharacter(escaped[pos + 1])) {
      out += escaped[pos + 1];
      pos += 2;
      continue;
    }
    if (IsMetacharacter(escaped[pos])) return std::nullopt;
    const std::size_t length = CharLength(escaped, pos);
    out.append(escaped, pos, length);
    pos += length;
  }
  return out;
}

void CheckEscape(const Text& text) {
  const Text escaped = EscapePatternText(text);
  FUZZ_CHECK(Unescape(escaped) == text);

  // The escaped text used as a pattern finds the text itself.
  if (text.find_first_of(kStillSpecial) != Text::npos || !fuzz::IsCleanProgramText(text)) return;
  RegexObject regex;
  FUZZ_CHECK(regex.Create(escaped, text, /*caseSensitive=*/true));
  int position = -1;
  FUZZ_CHECK(regex.MatchCount() >= 1);
  FUZZ_CHECK(regex.MatchText(1, &position) == text);
  FUZZ_CHECK(position == 0);
}

Text Replace(const Text& text, const Text& find, const Text& replacement,
             const ReplaceOptions& options) {
  const std::array<ReplacePair, 1> pairs = {{{find, replacement}}};
  return ReplaceBatch(text, pairs, options);
}

void CheckReplace(const Text& text, const ReplacePair& first, const ReplacePair& second,
                  const ReplaceOptions& options) {
  const Text whole = TextFromBytes(text);
  const auto same = [&options](const Text& a, const Text& b) {
    return options.caseSensitive ? a == b : fuzz::LowerAscii(a) == fuzz::LowerAscii(b);
  };

  // Replacing a text by itself changes nothing but, without case, the case of letters.
  FUZZ_CHECK(same(Replace(text, first.find, first.find, options), whole));

  // Case-insensitive matching is case-sensitive matching on lowered texts.
  ReplaceOptions sensitive = options;
  sensitive.caseSensitive = true;
  if (!options.caseSensitive) {
    FUZZ_CHECK(fuzz::LowerAscii(Replace(text, first.find, first.replacement, options)) ==
               fuzz::LowerAscii(Replace(fuzz::LowerAscii(whole), fuzz::LowerAscii(first.find),
                                        first.replacement, sensitive)));
  }

  // Pairs run one after the other on the result before.
  const std::array<ReplacePair, 2> pairs = {first, second};
  FUZZ_CHECK(ReplaceBatch(text, pairs, options) ==
             Replace(Replace(text, first.find, first.replacement, options), second.find,
                     second.replacement, options));

  // Marking each match with a byte the text lacks and putting the find text back gives the
  // text again: matches neither overlap nor start inside a character.
  const Text& find = first.find;
  if (whole.find(kMarker) != Text::npos || find.find(kMarker) != Text::npos) return;
  const Text marked = Replace(text, find, Text(1, kMarker), options);
  if (options.count && *options.count >= 0) {
    FUZZ_CHECK(std::count(marked.begin(), marked.end(), kMarker) <= *options.count);
  }
  ReplaceOptions back = sensitive;
  back.count.reset();
  FUZZ_CHECK(same(Replace(marked, Text(1, kMarker), find, back), whole));
}

}  // namespace
}  // namespace velunar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velunar;
  FuzzedDataProvider input(data, size);
  ReplaceOptions options;
  options.caseSensitive = input.ConsumeBool();
  if (input.ConsumeBool()) options.count = input.ConsumeIntegralInRange(-2, 13);
  options.start = input.ConsumeIntegralInRange(-2, 61);
  const Text text = input.ConsumeRandomLengthString();
  const auto pair = [&input] {
    const Text find = TextFromBytes(input.ConsumeRandomLengthString());
    return ReplacePair{find, TextFromBytes(input.ConsumeRandomLengthString())};
  };
  const ReplacePair first = pair();
  const ReplacePair second = pair();

  CheckEscape(TextFromBytes(text));
  CheckReplace(text, first, second, options);
  return 0;
}
