/*
 * Exercises the regex engine through its public calls: options and a pattern are set on an engine,
 * then Execute gives a collection of matches and Replace gives a new string. The tables of cases
 * build their engines with MakeEngine, and Matches flattens a collection into plain values that
 * compare in one step. Two outcomes are kept apart: finding nothing gives an empty collection or
 * the unchanged subject, while a failed call gives null from Execute and nullopt from Replace.
 * Positions count UTF-16 units.
 */
#include "platform/regex_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velunar::platform {
namespace {

// Global is on here although a new engine has it off, so a case with {} expects all the matches,
// not just the first.
struct Options {
  bool ignoreCase = false;
  bool multiline = false;
  bool global = true;
};

// Sets all three options each time, so no case leans on the engine's own defaults; those have a
// test of their own.
std::shared_ptr<RegexEngine> MakeEngine(std::u16string pattern, Options options = {}) {
  std::shared_ptr<RegexEngine> engine = CreateRegexEngine();
  if (!engine) return nullptr;
  engine->SetIgnoreCase(options.ignoreCase);
  engine->SetMultiline(options.multiline);
  engine->SetGlobal(options.global);
  engine->SetPattern(std::move(pattern));
  return engine;
}

struct Found {
  std::size_t firstIndex;
  std::u16string value;
  bool operator==(const Found&) const = default;
};

// GoogleTest finds this by argument-dependent lookup. UTF-16 text does not stream to a narrow
// ostream, so the length stands in for it: {0, u"aa"} prints as {0, 2 units}.
void PrintTo(const Found& f, std::ostream* os) {
  *os << "{" << f.firstIndex << ", " << f.value.size() << " units}";
}

// Each index stays below Count(), which is why the optional from Item is read without a check. The
// values are copied into strings, so the result does not depend on the collection.
std::vector<Found> Matches(const MatchCollection& collection) {
  std::vector<Found> out;
  for (std::size_t i = 0; i < collection.Count(); ++i) {
    const std::optional<Match> match = collection.Item(static_cast<std::ptrdiff_t>(i));
    out.push_back({match->FirstIndex(), std::u16string(match->Value())});
  }
  return out;
}

struct ExecuteCase {
  const char* name;
  std::u16string pattern;
  Options options;
  std::u16string subject;
  std::vector<Found> expected;
};

TEST(RegexEngine, ExecuteFindsMatchesByOptions) {
  // The indexes follow from unit counts. In "aaaaa" the pattern "aa" takes 0-1 and 2-3, and the
  // last "a" has no partner. U+4E2D is one unit and U+1F600 two, so the x after them is at 3.
  // Empty matches on "a" plus U+1F600 are at 0, 1 and 3, because 2 lies inside the pair.
  const ExecuteCase cases[] = {
      {"global finds every match without overlap", u"aa", {}, u"aaaaa", {{0, u"aa"}, {2, u"aa"}}},
      {"without global only the first", u"a", {.global = false}, u"banana", {{1, u"a"}}},
      {"case matters by default", u"ab", {}, u"AB ab", {{3, u"ab"}}},
      {"ignore case", u"ab", {.ignoreCase = true}, u"AB ab", {{0, u"AB"}, {3, u"ab"}}},
      {"ignore case beyond ASCII", u"\uFF41", {.ignoreCase = true}, u"\uFF21", {{0, u"\uFF21"}}},
      {"^ at the subject start only", u"^b", {}, u"a\nb", {}},
      {"multiline ^ at line starts", u"^b", {.multiline = true}, u"b\nb", {{0, u"b"}, {2, u"b"}}},
      {"multiline $ before a line feed",
       u"a$",
       {.multiline = true},
       u"a\na",
       {{0, u"a"}, {2, u"a"}}},
      {"$ is the end of the subject only", u"a$", {}, u"a\n", {}},
      {"$ at the very end", u"a$", {}, u"a\na", {{2, u"a"}}},
      {"$ never before a line feed", u"a$", {}, u"a\na\n", {}},
      {"multiline $ before a final line feed", u"a$", {.multiline = true}, u"a\n", {{0, u"a"}}},
      {"dot never crosses a line feed", u"a.b", {}, u"a\nb a-b", {{4, u"a-b"}}},
      {"dot takes a carriage return", u"a.b", {}, u"a\rb", {{0, u"a\rb"}}},
      {"lazy group stops at the first marker", u":(.*?)\"", {}, u":ab\"c\"", {{0, u":ab\""}}},
      {"index counts UTF-16 units", u"x", {}, u"\u4E2D\U0001F600x", {{3, u"x"}}},
      {"dot takes a whole surrogate pair", u".x", {}, u"\U0001F600x", {{0, u"\U0001F600x"}}},
      {"empty matches step one character", u"x*", {}, u"ab", {{0, u""}, {1, u""}, {2, u""}}},
      {"an empty match never splits a pair",
       u"x*",
       {},
       u"a\U0001F600",
       {{0, u""}, {1, u""}, {3, u""}}},
      {"empty match right after a match",
       u"b*",
       {},
       u"abc",
       {{0, u""}, {1, u"b"}, {2, u""}, {3, u""}}},
      {"a lone surrogate never matches",
       u"a.b",
       {},
       u"a\xD800"
       u"b a\xDC00"
       u"b",
       {}},
      {"text after a lone surrogate",
       u"b",
       {},
       u"\xD800"
       u"b",
       {{1, u"b"}}},
      {"nothing matches", u"zz", {}, u"abc", {}},
  };
  for (const ExecuteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<const MatchCollection> found =
        MakeEngine(c.pattern, c.options)->Execute(c.subject);
    // Null would mean the call failed; a pattern that finds nothing still gives a collection, with
    // no entries.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Matches(*found), c.expected);
  }
}

TEST(RegexEngine, ExecuteFailsOnPatternsThatDoNotCompile) {
  const std::u16string patterns[] = {u"(ab", u"a)", u"[a", u"a\\", u"\xD800", u"a\\C"};
  for (const std::u16string& pattern : patterns) {
    SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
    // SetPattern reports nothing about a bad pattern; the failure shows when Execute or Replace is
    // called.
    std::shared_ptr<RegexEngine> engine = MakeEngine(pattern);
    EXPECT_EQ(engine->Execute(u"ab(a)"), nullptr);
    EXPECT_EQ(engine->Replace(u"ab(a)", u"x"), std::nullopt);
  }
}

TEST(RegexEngine, BacktrackingBeyondTheLimitFailsTheCall) {
  // Without a bound on work this pattern takes exponential time on the subject.
  const std::u16string subject = std::u16string(20000, u'a') + u"!";
  // The final "!" keeps $ from matching after the run, so plain backtracking would try each way of
  // dividing 20000 letters between the two nested repeats.
  std::shared_ptr<RegexEngine> engine = MakeEngine(u"^(a+)+$", {.multiline = true});
  EXPECT_EQ(engine->Execute(subject), nullptr);
  EXPECT_EQ(engine->Replace(subject, u""), std::nullopt);
}

TEST(RegexEngine, ALongLineWithoutTheEndMarkerNeverFailsTheCall) {
  // Each attempt from the middle marker passes the whole run before it gives up; the
  // work that takes grows with the run, past any fixed bound.
  struct LongLineCase {
    const char* name;
    Options options;
    std::size_t run;
  };
  const LongLineCase cases[] = {
      {"ignoring case", {.ignoreCase = true}, 11'000'000},
      {"30 million units", {}, 30'000'000},
  };
  for (const LongLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The dot does not cross a line feed, so the middle ":" cannot pair with the quote after bob.
    // The expected matches are therefore the first and last lines only, and the last starts at
    // size - 5, the length of :bob" in units.
    const std::u16string subject = u":alice\"\n:" + std::u16string(c.run, u'x') + u"\n:bob\"";
    std::shared_ptr<RegexEngine> engine = MakeEngine(u":(.*?)\"", c.options);
    std::shared_ptr<const MatchCollection> found = engine->Execute(subject);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Matches(*found),
              (std::vector<Found>{{0, u":alice\""}, {subject.size() - 5, u":bob\""}}));
    EXPECT_EQ(engine->Replace(subject, u"-"), u"-\n:" + std::u16string(c.run, u'x') + u"\n-");
  }
}

TEST(RegexEngine, SubMatchesGiveOneEntryPerGroup) {
  std::shared_ptr<const MatchCollection> found = MakeEngine(u"(x)|(y)(z)?")->Execute(u"ay");
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->Count(), 1u);
  const Match match = *found->Item(0);
  EXPECT_EQ(match.SubMatchCount(), 3u);

  struct GroupCase {
    std::ptrdiff_t index;
    std::optional<std::size_t> firstIndex;  // nullopt: no value
  };
  // Index 0 is the first group, not the whole match. In "ay" the second alternative matches y at
  // 1, so groups 0 and 2 took no part; they give nullopt, just as the indexes -1 and 3 outside the
  // groups do.
  const GroupCase cases[] = {{-1, {}}, {0, {}}, {1, 1}, {2, {}}, {3, {}}};
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.index);
    const std::optional<Capture> group = match.SubMatch(c.index);
    ASSERT_EQ(group.has_value(), c.firstIndex.has_value());
    if (group) {
      EXPECT_EQ(group->firstIndex, *c.firstIndex);
      EXPECT_EQ(group->value, u"y");
    }
  }
}

TEST(RegexEngine, ItemOutsideTheCollectionIsNothing) {
  std::shared_ptr<const MatchCollection> found = MakeEngine(u"a")->Execute(u"aa");
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->Count(), 2u);
  for (std::ptrdiff_t index : {std::ptrdiff_t{-1}, std::ptrdiff_t{2}, PTRDIFF_MIN}) {
    EXPECT_EQ(found->Item(index), std::nullopt) << index;
  }
}

TEST(RegexEngine, CollectionOutlivesEngineAndSubject) {
  std::u16string subject = u"one two";
  std::shared_ptr<const MatchCollection> found = MakeEngine(u"t\\w+")->Execute(subject);
  // The engine was a temporary and is already released here. If the collection still read the
  // caller's string, units 4 to 6 would now give "ged" instead of "two".
  subject.assign(u"changed");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Matches(*found), (std::vector<Found>{{4, u"two"}}));
}

struct ReplaceCase {
  const char* name;
  std::u16string pattern;
  bool global;
  std::u16string subject;
  std::u16string replacement;
  std::u16string expected;
};

TEST(RegexEngine, ReplaceSubstitutesTheMatchesLiterally) {
  // The replacement is inserted as it stands, so $1, $& and \0 have no special meaning. In the
  // last case the empty matches at 0, 1 and 3 each gain a dash, and the surrogate pair stays
  // whole.
  const ReplaceCase cases[] = {
      {"global replaces all", u"a", true, u"banana", u"o", u"bonono"},
      {"otherwise the first only", u"a", false, u"banana", u"o", u"bonana"},
      {"empty replacement removes", u"an", true, u"banana", u"", u"ba"},
      {"no special sequences", u"(a)", true, u"ba", u"$1$&\\0", u"b$1$&\\0"},
      {"no match keeps the subject", u"z", true, u"banana", u"o", u"banana"},
      {"empty matches around pairs", u"x*", true, u"a\U0001F600", u"-", u"-a-\U0001F600-"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeEngine(c.pattern, {.global = c.global})->Replace(c.subject, c.replacement),
              c.expected);
  }
}

TEST(RegexEngine, NewEngineHasEveryOptionOff) {
  std::shared_ptr<RegexEngine> engine = CreateRegexEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(engine->IgnoreCase());
  EXPECT_FALSE(engine->Multiline());
  EXPECT_FALSE(engine->Global());
  EXPECT_EQ(engine->Pattern(), u"");
  std::shared_ptr<const MatchCollection> found = engine->Execute(u"ab");
  ASSERT_NE(found, nullptr);
  // An empty pattern matches at 0, 1 and 2 in "ab"; the single match shows that global is off.
  EXPECT_EQ(Matches(*found), (std::vector<Found>{{0, u""}}));
}

TEST(RegexEngine, UnavailableEngineIsNotCreated) {
  SetRegexEngineAvailable(false);
  // The answer is stored and checked only after the engine is available again, so that the switch
  // is not left off for later tests.
  const bool madeWhileOff = CreateRegexEngine() != nullptr;
  SetRegexEngineAvailable(true);
  EXPECT_FALSE(madeWhileOff);
  EXPECT_NE(CreateRegexEngine(), nullptr);
}

}  // namespace
}  // namespace velunar::platform
