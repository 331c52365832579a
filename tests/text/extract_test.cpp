/*
 * Exercises ExtractAllBetween, which collects the texts between a left and a right marker into an
 * array and returns how many it found. The main table covers limits, prefix and suffix, kept
 * markers and special characters in markers. Further tests cover very long lines, old array
 * contents, an engine that is switched off and the apartment depth after a call. The last one
 * compares the search with a plain string scan over a saved forum page.
 */
#include "text/extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "base/charset.h"
#include "platform/apartment.h"
#include "platform/regex_engine.h"

namespace velunar {
namespace {

// Source files are UTF-8; the program's texts are GB18030.
Text Gb(std::string_view utf8) {
  // Goes through UTF-16 because the search works on program text; its byte counts therefore differ
  // from those of the UTF-8 literals in the cases.
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

constexpr std::string_view kAuthor = "主题作者:";

struct ExtractCase {
  const char* name;
  std::string_view source;  // UTF-8, like every text of the case
  std::string_view left;
  std::string_view right;
  // Zero means no limit and a negative value skips even empty captures. A positive limit counts
  // bytes of program text: with 3, 张 (two bytes) passes and 张三 (four) is skipped. Prefix, suffix
  // and markers do not count, so abc inside [[ and ]] still fits 3.
  int maxLength;
  std::string_view prefix;
  std::string_view suffix;
  // The two flags depend on maxLength. Without a limit both markers are kept when both are asked
  // for; with a limit the left one wins and the right is dropped, giving 主题作者:abc. The right
  // marker appears with a limit when the left is not asked for. Kept markers stand outside prefix
  // and suffix.
  bool includeLeft;
  bool includeRight;
  std::vector<std::string_view> expected;
};

TEST(ExtractAllBetween, CollectsTheTextsBetweenMarkers) {
  // clang-format off
  // name, source, left, right, maxLength, prefix, suffix, includeLeft, includeRight, items
  const ExtractCase cases[] = {
      {"two names in page order", "x主题作者:abc\"y主题作者:def\"z", kAuthor, "\"", 0, "", "", false, false, {"abc", "def"}},
      {"duplicates are kept", "主题作者:abc\"主题作者:abc\"", kAuthor, "\"", 0, "", "", false, false, {"abc", "abc"}},
      {"markers side by side give an empty item", "主题作者:\"", kAuthor, "\"", 0, "", "", false, false, {""}},
      {"a right marker on the next line does not count", "主题作者:abc\n\" 主题作者:def\"", kAuthor, "\"", 0, "", "", false, false, {"def"}},
      {"each match ends at the first right marker", "主题作者:a\"b\"", kAuthor, "\"", 0, "", "", false, false, {"a"}},
      {"two-byte names", "主题作者:张三\"主题作者:李四\"", kAuthor, "\"", 0, "", "", false, false, {"张三", "李四"}},
      {"a name the old code page cannot hold", "主题作者:高锦💥\"", kAuthor, "\"", 0, "", "", false, false, {"高锦💥"}},
      {"nothing to find", "no markers here", kAuthor, "\"", 0, "", "", false, false, {}},
      {"empty source", "", kAuthor, "\"", 0, "", "", false, false, {}},
      {"longer than the limit is skipped", "主题作者:abcd\"主题作者:abc\"", kAuthor, "\"", 3, "", "", false, false, {"abc"}},
      {"the limit counts bytes", "主题作者:张三\"主题作者:张\"", kAuthor, "\"", 3, "", "", false, false, {"张"}},
      {"a negative limit skips everything", "主题作者:abc\"主题作者:\"", kAuthor, "\"", -1, "", "", false, false, {}},
      {"prefix and suffix, also around an empty capture", "主题作者:abc\"主题作者:\"", kAuthor, "\"", 0, "[", "]", false, false, {"[abc]", "[]"}},
      {"both markers without a limit", "主题作者:abc\"", kAuthor, "\"", 0, "", "", true, true, {"主题作者:abc\""}},
      {"both markers around prefix and suffix", "主题作者:abc\"", kAuthor, "\"", 0, "[", "]", true, true, {"主题作者:[abc]\""}},
      {"only the left marker with a limit", "主题作者:abc\"", kAuthor, "\"", 10, "", "", true, true, {"主题作者:abc"}},
      {"the right marker with a limit when the left is not asked for", "主题作者:abc\"", kAuthor, "\"", 10, "", "", false, true, {"abc\""}},
      {"the limit looks at the capture alone", "主题作者:abc\"", kAuthor, "\"", 3, "[[", "]]", true, false, {"主题作者:[[abc]]"}},
      {"an empty right marker captures nothing", "主题作者:abc 主题作者:def", kAuthor, "", 0, "", "", false, false, {"", ""}},
      {"letters in markers match in either case", "id=7;ID=8;Id=9;", "ID=", ";", 0, "", "", false, false, {"7", "8", "9"}},
      {"escaped characters stand for themselves", "[x](abc)+{1}[x](d)+{1}", "[x](", ")+{1}", 0, "", "", false, false, {"abc", "d"}},
      {"a dot in a marker matches any character", "a-1;a+2;", "a.", ";", 0, "", "", false, false, {"1", "2"}},
      {"a marker ending in a backslash matches nothing", "a\\b\"", "a\\", "\"", 0, "", "", false, false, {}},
  };
  // clang-format on
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by position, so the order here must follow the order of the fields in ExtractOptions.
    const ExtractOptions options{c.maxLength, Gb(c.prefix), Gb(c.suffix), c.includeLeft,
                                 c.includeRight};
    TextArray items;
    const int count = ExtractAllBetween(Gb(c.source), Gb(c.left), Gb(c.right), items, options);
    TextArray expected;
    for (std::string_view e : c.expected) expected.push_back(Gb(e));
    EXPECT_EQ(items, expected);
    EXPECT_EQ(count, static_cast<int>(expected.size()));
  }
}

TEST(ExtractAllBetween, ALongLineWithoutTheRightMarkerLosesOnlyItsOwnMarker) {
  // Runs longer than ten million characters: the marker before one gives no match, and
  // the markers around it still give theirs.
  struct LongLineCase {
    const char* name;
    std::string_view unit;  // UTF-8
    std::size_t count;
  };
  // Both counts are above ten million characters, not just bytes: the second run is 10,500,000
  // characters in 21,000,000 bytes.
  const LongLineCase cases[] = {
      {"single-byte run", "x", 11'000'000},
      {"two-byte run", "字", 10'500'000},
  };
  const Text marker = Gb(kAuthor);
  for (const LongLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Text unit = Gb(c.unit);
    // The alice line is complete; the second marker starts the long run, which has no quote before
    // its line break. The bob line after it shows that the search goes on past the failed marker.
    Text source = marker + "alice\"\n" + marker;
    // Reserves the whole run at once, so appending it millions of times does not reallocate. The
    // 64 spare bytes hold the tail, a line break, the marker and bob with its quote.
    source.reserve(source.size() + unit.size() * c.count + 64);
    for (std::size_t i = 0; i < c.count; ++i) source += unit;
    source += "\n" + marker + "bob\"";
    TextArray items;
    EXPECT_EQ(ExtractAllBetween(source, marker, "\"", items), 2);
    EXPECT_EQ(items, (TextArray{"alice", "bob"}));
  }
}

TEST(ExtractAllBetween, ItemsHoldOnlyTheNewTexts) {
  struct Case {
    const char* source;
    TextArray expected;
  };
  const Case cases[] = {{"<a><b>", {"a", "b"}}, {"none", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Starts with more items than either case finds, so leftovers would show whether the new texts
    // were appended or written over the old ones.
    TextArray items = {"old", "older", "oldest"};
    EXPECT_EQ(ExtractAllBetween(c.source, "<", ">", items), static_cast<int>(c.expected.size()));
    EXPECT_EQ(items, c.expected);
  }
}

TEST(ExtractAllBetween, UnavailableEngineGivesNothing) {
  platform::SetRegexEngineAvailable(false);
  TextArray items = {"old"};
  const int count = ExtractAllBetween("<a>", "<", ">", items);
  // The engine is switched on again before the checks, so that later tests in the same process
  // find it available whatever the outcome here.
  platform::SetRegexEngineAvailable(true);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(items.empty());
}

TEST(ExtractAllBetween, LeavesTheApartmentAsItFoundIt) {
  // Compares with the depth at the start instead of zero, so the test holds whether or not the
  // thread has already entered an apartment.
  const int depth = platform::ApartmentDepth();
  TextArray items;
  ExtractAllBetween("<a>", "<", ">", items);
  // The source has no "(", so the depth is also checked after a search without a match.
  ExtractAllBetween("<a>", "(", ">", items);
  EXPECT_EQ(platform::ApartmentDepth(), depth);
}

TEST(ExtractAllBetween, RealThreadListPageGivesEveryAuthorInPageOrder) {
  const std::filesystem::path path =
      std::filesystem::path(VELUNAR_FIXTURES_DIR) / "tieba-forum-page-utf8.html";
  std::ifstream file(path, std::ios::binary);
  if (!file) GTEST_SKIP() << "no fixture at " << path;
  const std::string utf8{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

  // What a plain scan of the UTF-8 page finds: each marker up to the next double quote.
  TextArray expected;
  // Searching on from at + 1 is enough to move past the current marker, and UTF-8 cannot match in
  // the middle of a character.
  for (std::size_t at = utf8.find(kAuthor); at != std::string::npos;
       at = utf8.find(kAuthor, at + 1)) {
    const std::size_t begin = at + kAuthor.size();
    // The plain scan ignores line breaks, while the search drops a name whose quote is on a later
    // line. The two lists agree as long as each name on the page closes on its own line.
    expected.push_back(Gb(std::string_view(utf8).substr(begin, utf8.find('"', begin) - begin)));
  }

  TextArray items;
  const int count = ExtractAllBetween(Gb(utf8), Gb(kAuthor), "\"", items);
  EXPECT_EQ(count, 48);
  EXPECT_EQ(items, expected);
  // Stops the test here if nothing was found, since front() and back() on an empty array are
  // undefined.
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), Gb(" 公子伯仲"));
  EXPECT_EQ(items.back(), Gb(" 尸香魔欲花"));
  for (const Text& item : items) {
    SCOPED_TRACE(item);
    // Must be an ASSERT: the checks below read the first two bytes. They require exactly one
    // leading space before each name.
    ASSERT_GE(item.size(), 2u);
    EXPECT_EQ(item[0], ' ');
    EXPECT_NE(item[1], ' ');
  }
}

}  // namespace
}  // namespace velunar
