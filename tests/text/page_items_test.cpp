/*
 * Holds PageItemsBetween, which takes a page's raw bytes, a charset label and a UTF-8 marker, to
 * the slower route of converting the whole page and then searching it. Table cases go through both
 * routes against one hand-written list, so a failure of only one shows that they diverge. The last
 * test compares the two on a stored page.
 */
#include "text/page_items.h"

#include <gtest/gtest.h>

#include <string>

#include "base/charset.h"
#include "support/fixtures.h"
#include "text/extract.h"
#include "text/page_text.h"

namespace velunar {
namespace {

using namespace std::string_literals;

// Its first four characters take three bytes each in UTF-8, which the cuts below rely on:
// substr(0, 12) leaves off the colon, substr(3) the first character, and substr(0, 4) ends inside
// the second.
const std::string kMarker = "主题作者:";

Text G(const std::string& utf8) {
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

// The page made program text whole and searched with the pattern engine.
TextArray Reference(const std::string& body, const std::string& charset) {
  TextArray items;
  // PageText gives program text, so the marker has to be converted too or it would not match.
  ExtractAllBetween(PageText(body, charset), G(kMarker), "\"", items);
  return items;
}

struct Case {
  const char* what;
  // A std::string keeps bytes after a zero byte, which a C string would lose.
  std::string body;
  std::string charset;
  // In program text; {} means no match, {""} one empty name.
  TextArray items;
};

TEST(PageItemsBetweenTest, FindsWhatTheWholePageSearchFinds) {
  const std::string m = kMarker;
  const std::string gbkMeta = "<meta charset=\"gbk\">";
  // A name runs to the first quote but not past an LF: marker, "a", LF, quote gives nothing, while
  // a marker met before the quote is part of the name.
  const Case cases[] = {
      {"two names", m + "a\"\n" + m + " 音乐\"", "utf-8", {"a", G(" 音乐")}},
      {"charset from a meta tag", "<meta charset=utf-8>" + m + "音乐\"", "", {G("音乐")}},
      {"label in another spelling", m + "x\"", "UTF8", {"x"}},
      {"no charset: the bytes are the program's", m + "x\"", "", {}},
      {"GBK page", G(m + "音乐\""), "gbk", {G("音乐")}},
      {"GBK from a meta tag", gbkMeta + G(m + "音乐\""), "", {G("音乐")}},
      {"Latin-1 page", m + "x\"", "iso-8859-1", {}},
      {"the end quote on the next line", m + "a\n\"" + m + "b\"", "utf-8", {"b"}},
      {"a second marker on a line without a quote",
       m + "a " + m + "b\n" + m + "c\"",
       "utf-8",
       {"c"}},
      {"a CR stays in the name", m + "a\rb\"", "utf-8", {"a\rb"}},
      {"no end quote at all", m + "a", "utf-8", {}},
      {"an empty name", m + "\"", "utf-8", {""}},
      {"a marker inside a name", m + "a" + m + "b\"", "utf-8", {"a" + G(m) + "b"}},
      {"the page ends inside the marker", m + "a\"" + m.substr(0, 4), "utf-8", {"a"}},
      {"a zero byte ends the page", m + "a\"" + "\0"s + m + "b\"", "utf-8", {"a"}},
      {"a zero byte inside a name", m + "a\0b\""s, "utf-8", {}},
      {"a cut-off character before the marker", "\xE4\xB8" + m + "a\"", "utf-8", {"a"}},
      {"a stray continuation byte in a name", m + "a\x80\"", "utf-8", {G("a\uFFFD")}},
      {"a cut-off character ends a name", m + "a\xE4\xB8\"", "utf-8", {G("a\uFFFD\uFFFD")}},
      {"an emoji", m + "\xF0\x9F\x98\x80\"", "utf-8", {"\x94\x39\xFC\x36"}},
      // Bytes of the marker before it, from its end too: "者" ends like the marker's last
      // character.
      {"the marker's last character first", "者" + m + "a\"", "utf-8", {"a"}},
      {"the marker but its colon, then the marker", m.substr(0, 12) + m + "a\"", "utf-8", {"a"}},
      {"the marker's tail, then the marker", m.substr(3) + m + "a\"", "utf-8", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PageItemsBetween(c.body, c.charset, kMarker, '"'), c.items);
    EXPECT_EQ(Reference(c.body, c.charset), c.items);
  }
}

TEST(PageItemsBetweenTest, TheRealPageGivesWhatTheWholePageSearchGives) {
  const auto page = test::ReadFixture(test::kRealPage);
  if (!page) GTEST_SKIP() << "the real page is not there";
  const TextArray items = PageItemsBetween(*page, "utf-8", kMarker, '"');
  // Without the count, two empty lists would pass as equal.
  EXPECT_EQ(items.size(), 48u);
  EXPECT_EQ(items, Reference(*page, "utf-8"));
}

}  // namespace
}  // namespace velunar
