/*
 * Covers two text helpers that must step over two-byte characters whole. EscapePatternText puts a
 * backslash before nine metacharacters so that a marker can be used in a pattern, and ReplaceBatch
 * applies a list of literal replacements in order, each to the result of the one before. The small
 * option builders set one or more of count, start and case for the replacement table.
 */
#include "text/replace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velunar {
namespace {

struct EscapeCase {
  std::string input;
  std::string expected;
};

TEST(EscapePatternTextTest, EscapesTheNineMetacharacters) {
  // The backslash is not among the nine. The input \? becomes \\?, since the backslash is copied
  // and the question mark gets one of its own.
  const std::vector<EscapeCase> cases = {
      {"a+b", "a\\+b"},
      {"[x]", "\\[x\\]"},
      {"f(x)?", "f\\(x\\)\\?"},
      {"{1}", "\\{1\\}"},
      {"*", "\\*"},
      {"??}}", "\\?\\?\\}\\}"},
      {"\\?", "\\\\?"},
      {"?*+[](){}", "\\?\\*\\+\\[\\]\\(\\)\\{\\}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(EscapePatternText(c.input), c.expected);
  }
}

TEST(EscapePatternTextTest, LeavesEverythingElseAlone) {
  // The dot, ^, $, | and the backslash keep their pattern meaning if the result is used as a
  // pattern. Bytes such as 7D or 5B count as brackets when they stand alone, not as the second
  // half of a character.
  const std::vector<std::string> unchanged = {
      "",
      "a.b",
      "^x$",
      "a|b",
      "C:\\d",
      "\"",
      "\xD6\xF7\xCC\xE2\xD7\xF7\xD5\xDF:",  // 主题作者:
      "\x82\x7D",                           // 倉: its second byte has the value of "}"
      "\x81\x5B\x81\x5D\x81\x7B",           // second bytes with the values of "[", "]", "{"
  };
  for (const auto& text : unchanged) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(EscapePatternText(text), text);
  }
}

TEST(EscapePatternTextTest, EscapesAfterATwoByteCharacter) {
  // The first 7D belongs to 倉 and stays; the second is a real brace and is escaped, so scanning is
  // back in step after the character.
  EXPECT_EQ(EscapePatternText("\x82\x7D}"), "\x82\x7D\\}");
}

struct ReplaceCase {
  const char* name;
  std::string text;
  // Run in order over the whole text: "ab" with a to b, then b to c, passes through "bb" and ends
  // as "cc". A pair with an empty find text is skipped and the next ones still run.
  std::vector<ReplacePair> pairs;
  ReplaceOptions options;
  std::string expected;
};

// No count, or a negative one, replaces every match; 0 replaces none. The start is a position
// counted from 1, and values below 1 act like 1. The text before it is kept in the result: in
// "a.a.a" a start of 3 spares the dot at 2 and replaces the one at 4.
ReplaceOptions Options(std::optional<int> count, int start, bool caseSensitive) {
  ReplaceOptions options;
  options.count = count;
  options.start = start;
  options.caseSensitive = caseSensitive;
  return options;
}
// The count begins anew for each pair: with 1, "aab" becomes "bab" by the first pair and "cab" by
// the second.
ReplaceOptions Count(int count) {
  return Options(count, 1, false);
}
ReplaceOptions Start(int start) {
  return Options(std::nullopt, start, false);
}
ReplaceOptions CaseSensitive() {
  return Options(std::nullopt, 1, true);
}

TEST(ReplaceBatchTest, ReplacesPairByPair) {
  // The dot is literal here, unlike in a search marker: as a pattern it would replace the first
  // "a" of "a.a.a" as well.
  const std::vector<ReplacePair> dot = {{".", "-"}};
  // Case folding is limited to ASCII letters, so pairs such as @ and ` that differ by the same 20
  // hex must not match. Matches begin at character boundaries: in B0 A1 A1 A1 the text A1 A1 is
  // found at the second character, not one byte earlier across both.
  const std::vector<ReplaceCase> cases = {
      {"inserted text is not scanned again", "aa", {{"a", "aa"}}, {}, "aaaa"},
      {"each pair works on the result before", "ab", {{"a", "b"}, {"b", "c"}}, {}, "cc"},
      {"all five pairs run",
       "a",
       {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "f"}},
       {},
       "f"},
      {"an empty find text is a no-op", "abc", {{"", "x"}}, {}, "abc"},
      {"an empty pair does not stop the later ones",
       "ab",
       {{"a", "b"}, {"", "x"}, {"b", "c"}},
       {},
       "cc"},
      {"an empty replacement deletes", "abcb", {{"b", ""}}, {}, "ac"},
      {"multi-byte find text", "abcabc", {{"bc", "X"}}, {}, "aXaX"},
      {"find text longer than the rest", "ab", {{"abc", "x"}}, {}, "ab"},
      {"empty text", "", {{"a", "b"}}, {}, ""},
      {"count 1", "a.a.a", dot, Count(1), "a-a.a"},
      {"count 2", "a.a.a.a", dot, Count(2), "a-a-a.a"},
      {"count 0", "a.a.a", dot, Count(0), "a.a.a"},
      {"negative count", "a.a.a", dot, Count(-1), "a-a-a"},
      {"count is per pair", "aab", {{"a", "b"}, {"b", "c"}}, Count(1), "cab"},
      {"start 3", "a.a.a", dot, Start(3), "a.a-a"},
      {"start 4", "a.a.a", dot, Start(4), "a.a-a"},
      {"start 6", "a.a.a", dot, Start(6), "a.a.a"},
      {"start 0", "a.a.a", dot, Start(0), "a-a-a"},
      {"negative start", "a.a.a", dot, Start(-5), "a-a-a"},
      {"count and start", "a.a.a.a", dot, Options(1, 3, false), "a.a-a.a"},
      {"case ignored by default", "ABC", {{"b", "x"}}, {}, "AxC"},
      {"case sensitive", "ABC", {{"b", "x"}}, CaseSensitive(), "ABC"},
      {"case sensitive match", "ABC", {{"B", "x"}}, CaseSensitive(), "AxC"},
      {"only letters fold: @ and `", "@", {{"`", "x"}}, {}, "@"},
      {"only letters fold: [ and {", "[", {{"{", "x"}}, {}, "["},
      {"high bytes do not fold", "\xC0\xD6", {{"\xE0\xD6", "x"}}, {}, "\xC0\xD6"},
      {"no match at a second byte", "\x82\x7D}", {{"}", "!"}}, {}, "\x82\x7D!"},
      {"two-byte find after a character ending in A1",
       "\xB0\xA1\xA1\xA1",
       {{"\xA1\xA1", "_"}},
       {},
       "\xB0\xA1_"},
      {"cut lead byte at the end is kept", "a\xD2", {{"a", "b"}}, {}, "b\xD2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceBatch(c.text, c.pairs, c.options), c.expected);
  }
}

}  // namespace
}  // namespace velunar
