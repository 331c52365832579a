/*
 * Checks how a regex object runs a pattern over a subject and hands out matches, groups, positions
 * and replaced text. Create does the matching and the readers work on what it stored, so a test
 * that expects matches calls Create first. Matches and groups count from 1, positions are byte
 * offsets from 0, and a missing match or group gives empty text and position -2. Some tests also
 * touch process-wide state, the engine switch and the apartment depth, which has to be level again
 * when they end.
 */
#include "regex/regex_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "platform/apartment.h"
#include "platform/regex_engine.h"

namespace velunar {
namespace {

// Source files are UTF-8; the program's texts are GB18030.
Text Gb(std::string_view utf8) {
  // ASCII characters are the same bytes in both encodings, so plain literals go to the regex
  // object without this conversion.
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

std::vector<Text> AllMatchTexts(const RegexObject& regex) {
  std::vector<Text> out;
  // An object without matches gives an empty list, so the table test can compare a failed Create
  // with {} like any other case.
  for (int i = 1; i <= regex.MatchCount(); ++i) out.push_back(regex.MatchText(i));
  return out;
}

// Every reader gives 0, the empty text or no position.
void ExpectNothingHeld(const RegexObject& regex) {
  EXPECT_EQ(regex.MatchCount(), 0);
  EXPECT_EQ(regex.SubmatchCount(), 0);
  // Starts at something other than -2, so the check below proves that MatchText wrote to it.
  int position = 0;
  EXPECT_EQ(regex.MatchText(1, &position), "");
  EXPECT_EQ(position, -2);
  EXPECT_EQ(regex.SubmatchText(1, 1), "");
  EXPECT_EQ(regex.ReplaceMatches("x"), "");
}

// Turns the engine off for a scope. The switch is shared by the whole process, so without the
// destructor later tests would run with no engine. The destructor sets it on whatever it was
// before, so two nested objects would end the outer one's effect early.
class EngineOff {
 public:
  EngineOff() { platform::SetRegexEngineAvailable(false); }
  ~EngineOff() { platform::SetRegexEngineAvailable(true); }
};

TEST(RegexObject, NewObjectHoldsNothing) {
  RegexObject regex;
  ExpectNothingHeld(regex);
  EXPECT_EQ(regex.GetPattern(), "");
}

TEST(RegexObject, OmittedOptionsIgnoreCaseMatchEveryLineAndFindAll) {
  RegexObject regex;
  // In the second line only the first "ab" stands at a line start, so three lines give three
  // matches, not four.
  EXPECT_TRUE(regex.Create("^ab", "AB x\nab ab\naB"));
  EXPECT_EQ(AllMatchTexts(regex), (std::vector<Text>{"AB", "ab", "aB"}));
}

struct CreateCase {
  const char* name;
  Text pattern;
  Text subject;
  bool caseSensitive;
  bool multiline;
  bool global;
  // Separate from `matches` because an empty list has two causes: a valid pattern that finds
  // nothing still gives true, a pattern that does not compile gives false.
  bool created;
  std::vector<Text> matches;
};

TEST(RegexObject, CreateFollowsItsOptions) {
  // In the last case `.` does not cross a line feed. The first marker is followed by "ab" and a
  // line feed before any quote, so it cannot match, and only the text from the second marker to
  // its quote is found.
  const CreateCase cases[] = {
      {"case-sensitive", "ab", "AB ab aB", true, true, true, true, {"ab"}},
      {"single line", "^x", "x\nx", false, false, true, true, {"x"}},
      {"first match only", "ab", "ab AB", false, true, false, true, {"ab"}},
      {"no match", "zz", "abc", false, true, true, true, {}},
      {"unbalanced parenthesis", "(ab", "ab", false, true, true, false, {}},
      {"alternatives", "cat|dog", "dog cat", false, true, true, true, {"dog", "cat"}},
      {"two-byte characters",
       Gb("作者"),
       Gb("主题作者:作者"),
       false,
       true,
       true,
       true,
       {Gb("作者"), Gb("作者")}},
      {"marker pattern stops at a line feed",
       Gb("主题作者:(.*?)\""),
       Gb("主题作者:ab\ncd\" 主题作者:ef\""),
       false,
       true,
       true,
       true,
       {Gb("主题作者:ef\"")}},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegexObject regex;
    EXPECT_EQ(regex.Create(c.pattern, c.subject, c.caseSensitive, c.multiline, c.global),
              c.created);
    EXPECT_EQ(AllMatchTexts(regex), c.matches);
  }
}

TEST(RegexObject, PatternThatDoesNotCompileLeavesNoMatches) {
  RegexObject regex;
  EXPECT_FALSE(regex.Create("a(b", "ab ab"));
  ExpectNothingHeld(regex);
  // The engine itself was made and keeps its pattern.
  EXPECT_EQ(regex.GetPattern(), "a(b");
}

TEST(RegexObject, UnavailableEngineFailsEveryPattern) {
  EngineOff off;
  // With the engine on, "a" would match and "" and "x*" could match empty text, while "(a" would
  // not compile. Here they all have to fail alike, and the pattern is not kept either, unlike
  // after a compile error.
  for (const Text pattern : {"a", "", "x*", "(a"}) {
    SCOPED_TRACE(pattern);
    RegexObject regex;
    EXPECT_FALSE(regex.Create(pattern, "aaa"));
    ExpectNothingHeld(regex);
    EXPECT_EQ(regex.GetPattern(), "");
  }
}

TEST(RegexObject, SecondCreateReplacesEverything) {
  RegexObject regex;
  ASSERT_TRUE(regex.Create("a(b)", "ab ab ab"));
  ASSERT_EQ(regex.SubmatchCount(), 1);
  ASSERT_TRUE(regex.Create("c", "ccxc", true));
  EXPECT_EQ(regex.GetPattern(), "c");
  EXPECT_EQ(AllMatchTexts(regex), (std::vector<Text>{"c", "c", "c"}));
  EXPECT_EQ(regex.SubmatchCount(), 0);
  EXPECT_EQ(regex.SubmatchText(1, 1), "");
  // Replacing each "c" of "ccxc" gives "--x-"; any trace of the first subject "ab ab ab" would
  // show here.
  EXPECT_EQ(regex.ReplaceMatches("-"), "--x-");

  // A failed Create drops the old matches too, and still takes the new subject.
  EXPECT_FALSE(regex.Create("(", "zz"));
  EXPECT_EQ(regex.MatchCount(), 0);
  ASSERT_TRUE(regex.Create("z", "zz"));
  EXPECT_EQ(regex.MatchCount(), 2);
}

TEST(RegexObject, IndicesOutsideTheMatchesOrGroupsGiveEmptyText) {
  RegexObject regex;
  // Match 1 is "a" (group 2 takes no part), match 2 is "ab".
  ASSERT_TRUE(regex.Create("(a)(b)?", "a ab"));
  ASSERT_EQ(regex.MatchCount(), 2);
  EXPECT_EQ(regex.SubmatchCount(), 2);

  struct Case {
    int match;
    std::optional<int> group;  // none: MatchText
    Text expected;
  };
  // The pair 1,2 is a group that exists but took no part, and reads the same as an index out of
  // range. Group 0 does not stand for the whole match: it gives empty text too.
  const Case cases[] = {
      {1, {}, "a"},      {2, {}, "ab"}, {0, {}, ""}, {3, {}, ""}, {-1, {}, ""},
      {INT_MIN, {}, ""}, {2, 1, "a"},   {2, 2, "b"}, {1, 2, ""},  {2, 0, ""},
      {2, -1, ""},       {2, 3, ""},    {3, 1, ""},  {0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.match << "," << c.group.value_or(-99));
    EXPECT_EQ(c.group ? regex.SubmatchText(c.match, *c.group) : regex.MatchText(c.match),
              c.expected);
  }
}

TEST(RegexObject, GroupInAnAlternativeNotTakenIsEmpty) {
  RegexObject regex;
  ASSERT_TRUE(regex.Create("(x)|(y)", "y"));
  EXPECT_EQ(regex.SubmatchCount(), 2);
  int position = 0;
  EXPECT_EQ(regex.SubmatchText(1, 1, &position), "");
  // A group that took no part has no position, whereas one that matched empty text has a real
  // offset (see "an empty group" in the position cases).
  EXPECT_EQ(position, -2);
  EXPECT_EQ(regex.SubmatchText(1, 2), "y");
}

struct ReplaceCase {
  const char* name;
  Text pattern;
  bool global;
  // None calls ReplaceMatches with no argument, which has to act as an empty replacement: "b-a-a"
  // becomes "b--".
  std::optional<Text> replacement;
  Text expected;
};

TEST(RegexObject, ReplaceMatchesWorksOnTheStoredSubject) {
  const ReplaceCase cases[] = {
      {"every match", "a", true, "o", "b-o-o"},
      {"omitted replacement removes", "a", true, std::nullopt, "b--"},
      {"without global the first only", "a", false, "o", "b-o-a"},
      {"taken literally", "(a)", true, "$1", "b-$1-$1"},
      {"two-byte text", "-", true, Gb("中"), Gb("b中a中a")},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Text subject = "b-a-a";
    RegexObject regex;
    ASSERT_TRUE(regex.Create(c.pattern, subject, false, true, c.global));
    // Changing the caller's text after Create must not show in the result, so the object cannot
    // merely refer to it.
    subject = "changed";
    EXPECT_EQ(c.replacement ? regex.ReplaceMatches(*c.replacement) : regex.ReplaceMatches(),
              c.expected);
  }
}

TEST(RegexObject, CopySharesMatchesAndSurvivesEitherSide) {
  for (const bool destroyOriginal : {true, false}) {
    SCOPED_TRACE(destroyOriginal ? "original destroyed" : "copy destroyed");
    const int depth = platform::ApartmentDepth();
    auto original = std::make_unique<RegexObject>();
    ASSERT_TRUE(original->Create("a(.)", "ab ac"));
    auto copy = std::make_unique<RegexObject>(original->Copy());
    // The temporary that Copy() returned is gone by now, so exactly two objects, original and
    // copy, hold the apartment.
    EXPECT_EQ(platform::ApartmentDepth(), depth + 2);

    // Bound to the pointer variable itself, so the reset at the end of the loop body empties that
    // variable and destroys the last object.
    std::unique_ptr<RegexObject>& survivor = destroyOriginal ? copy : original;
    (destroyOriginal ? original : copy).reset();
    EXPECT_EQ(platform::ApartmentDepth(), depth + 1);
    EXPECT_EQ(survivor->GetPattern(), "a(.)");
    EXPECT_EQ(AllMatchTexts(*survivor), (std::vector<Text>{"ab", "ac"}));
    EXPECT_EQ(survivor->SubmatchText(2, 1), "c");
    EXPECT_EQ(survivor->ReplaceMatches("-"), "- -");

    survivor.reset();
    EXPECT_EQ(platform::ApartmentDepth(), depth);
  }
}

TEST(RegexObject, CreateOnACopyLeavesTheOriginalAlone) {
  RegexObject original;
  ASSERT_TRUE(original.Create("a", "aa"));
  RegexObject copy = original.Copy();
  ASSERT_TRUE(copy.Create("b", "b"));
  EXPECT_EQ(original.MatchCount(), 2);
  EXPECT_EQ(original.GetPattern(), "a");
  EXPECT_EQ(original.ReplaceMatches("x"), "xx");
  EXPECT_EQ(copy.MatchCount(), 1);
}

TEST(RegexObject, ApartmentIsEnteredOncePerObjectAndLeftOnDestruction) {
  const int depth = platform::ApartmentDepth();
  {
    RegexObject first;
    EXPECT_EQ(platform::ApartmentDepth(), depth + 1);
    first.Create("a", "a");
    // A Create that fails must not change the depth either, or the count would drift with each bad
    // pattern.
    first.Create("(", "a");
    first.Noop();
    EXPECT_EQ(platform::ApartmentDepth(), depth + 1);
  }
  EXPECT_EQ(platform::ApartmentDepth(), depth);
}

struct PositionCase {
  const char* name;
  Text pattern;
  Text subject;
  int match;
  int group;  // 0: MatchText
  Text text;
  int position;
};

TEST(RegexObject, PositionsAreByteOffsetsInTheSubject) {
  // 中 and 文 take two bytes and one UTF-16 unit each; the emoji takes four bytes and two
  // units; \xFF is not valid in the code page and takes one byte.
  const Text subject = Gb("中文ab😀ab");
  // For the second "ab", the text before it is 2 + 2 + 2 = 6 UTF-16 units but 4 + 2 + 4 = 10
  // bytes, so a position left in units would fail here. The "\xFF" literal is split because the
  // hex escape would otherwise take the "a" and "b" as further digits.
  const PositionCase cases[] = {
      {"after two-byte characters", "ab", subject, 1, 0, "ab", 4},
      {"after an emoji", "ab", subject, 2, 0, "ab", 10},
      {"a group at its own offset", "a(b)", subject, 2, 1, "b", 11},
      {"a two-byte match", Gb("文"), subject, 1, 0, Gb("文"), 2},
      {"an empty group", "a(x?)b", subject, 1, 1, "", 5},
      {"after an invalid byte", "ab",
       "\xFF"
       "ab",
       1, 0, "ab", 1},
      {"no such match", "ab", subject, 3, 0, "", -2},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegexObject regex;
    ASSERT_TRUE(regex.Create(c.pattern, c.subject));
    // No case expects 99, so a reader that leaves the position unset fails.
    int position = 99;
    const Text text = c.group == 0 ? regex.MatchText(c.match, &position)
                                   : regex.SubmatchText(c.match, c.group, &position);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(position, c.position);
  }
}

TEST(RegexObject, CatastrophicPatternEndsWithNoMatches) {
  RegexObject regex;
  const Text subject = Text(20000, 'a') + "!";
  // The nested repeats can split a run of n letters in 2^(n-1) ways, 8 for "aaaa", and the final
  // "!" rules out each of them. The pattern is valid, yet Create has to report failure instead of
  // a plain "no match", and ReplaceMatches then gives empty text, not the subject.
  EXPECT_FALSE(regex.Create("^(a+)+$", subject));
  EXPECT_EQ(regex.MatchCount(), 0);
  EXPECT_EQ(regex.ReplaceMatches("x"), "");
}

}  // namespace
}  // namespace velunar
