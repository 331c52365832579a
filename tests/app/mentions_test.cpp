#include "app/mentions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "base/charset.h"
#include "base/text_ops.h"
#include "text/codepage.h"

namespace velunar {
namespace {

struct AppendCase {
  const char* what;
  std::string box;
  TextArray names;
  std::string added;
};

// The case's own words in test listings, not a dump of its bytes.
void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.what;
}

class MentionsToAppendTest : public testing::TestWithParam<AppendCase> {};

TEST_P(MentionsToAppendTest, AddsNewNamesWithLineBreaks) {
  const AppendCase& c = GetParam();
  EXPECT_EQ(MentionsToAppend(c.box, c.names), c.added);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MentionsToAppendTest,
    testing::Values(
        AppendCase{"seven new names",
                   "",
                   {"A", "B", "C", "D", "E", "F", "G"},
                   " @A @B @C @D\r\n @E @F @G"},
        AppendCase{"next page continues the line",
                   " @A @B @C @D\r\n @E @F @G",
                   {"H", "I", "J", "K"},
                   " @H @I @J @K\r\n"},
        AppendCase{"a repeat at a multiple of five adds an empty line",
                   "",
                   {"A", "B", "C", "D", "B", "E"},
                   " @A @B @C @D\r\n\r\n @E"},
        AppendCase{"nine new names end with a break",
                   "",
                   {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                   " @1 @2 @3 @4\r\n @5 @6 @7 @8 @9\r\n"},
        AppendCase{"the same page again adds nothing",
                   " @A @B @C @D\r\n @E @F @G",
                   {"A", "B", "C", "D", "E", "F", "G"},
                   ""},
        AppendCase{"a shorter name is not hidden by a longer one", " @abcd", {"abc"}, " @abc"},
        AppendCase{"a longer name is not hidden by a shorter one", " @abc", {"abcd"}, " @abcd"},
        AppendCase{"names are trimmed and then found", "", {" x", " x", "\xA1\xA1x"}, " @x"},
        AppendCase{"empty names are never appended but still counted",
                   "",
                   {"A", "B", "C", "D", "", " "},
                   " @A @B @C @D\r\n\r\n\r\n"},
        AppendCase{"a mention ended by CR LF counts", " @A\r\n", {"A"}, ""},
        AppendCase{"case matters", " @abc", {"ABC"}, " @ABC"},
        AppendCase{
            "an at sign inside a two-byte character is no mention", "\xB0@abc", {"abc"}, " @abc"},
        AppendCase{"a two-byte name",
                   " @\xD2\xF4",
                   {"\xD2\xF4\xC0\xD6", "\xD2\xF4"},
                   " @\xD2\xF4\xC0\xD6"},
        AppendCase{"text typed by the user counts", "hello @bob and more", {"bob"}, ""},
        AppendCase{"a name with a space is found where its head is",
                   " @a @a b\r\n @a c",
                   {"a b", "a c", "a d", "a b"},
                   " @a d"},
        AppendCase{"a name may start in the box and end in what the page adds",
                   "x @a",
                   {"b", "a @b", "a @c"},
                   " @b @a @c"}),
    [](const testing::TestParamInfo<AppendCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

Text G(const char* utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

// The results box as a text box gives it back: through UTF-16, every line break in it
// (CR LF, CR, LF, U+2028, U+2029, and U+FDD0 and U+FDD1 that a text document keeps as
// breaks) as CR LF.
Text AsABoxGivesItBack(const Text& text) {
  const std::u16string units = ToUtf16(text, Charset::kProgram);
  std::u16string shown;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (c == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
    const bool lineBreak = c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029' ||
                           c == u'\uFDD0' || c == u'\uFDD1';
    shown += lineBreak ? std::u16string(u"\r\n") : std::u16string(1, c);
  }
  return FromUtf16(shown, Charset::kProgram);
}

TEST(MentionsToAppendTest, ASecondRunOverTheBoxAsGivenBackAddsOnlyLineBreaks) {
  const struct {
    const char* what;
    TextArray names;
    std::string added;
  } cases[] = {
      {"a bare CR, a bare LF and CR LF inside names",
       {"a\rb", "c\nd", "e\r\nf", "g\r\r\nh"},
       " @a b @c d @e f @g  h\r\n"},
      {"breaks at the ends are trimmed away", {"\ra", "b\n", " \r\n c \r", "\r\n"}, " @a @b @c"},
      {"line and paragraph separators",
       {G("a\u2028b"), G("c\u2029d"), G("e\uFDD0f"), G("g\uFDD1h")},
       " @a b @c d @e f @g h\r\n"},
      {"bytes the code page has no character for",
       {"a\x80z",
        "\xFF"
        "c"},
       G(" @a\uFFFDz @\uFFFDc")},
      {"what a box keeps stays", {"c d", G("\u00A0e\u3000f")}, G(" @c d @\u00A0e\u3000f")},
      // A terminal takes these as commands: a title, a screen clear, a clipboard write.
      {"control characters, a tab among them",
       {"a\tb", "\x1B]0;t\x07x", "\x1B[2J\x7F", "\x01\x1F", G("c\u0085d\u009B2J"),
        G("\u009D52;c;eA==\u009C")},
       G(" @a\uFFFDb @\uFFFD]0;t\uFFFDx @\uFFFD[2J\uFFFD @\uFFFD\uFFFD\r\n "
         "@c\uFFFDd\uFFFD2J @\uFFFD52;c;eA==\uFFFD")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Text added = MentionsToAppend(Text(), c.names);
    EXPECT_EQ(added, c.added);
    // Every mention comes back whole and on one line, so the next run finds it.
    EXPECT_EQ(AsABoxGivesItBack(added), added);
    const Text again = MentionsToAppend(AsABoxGivesItBack(added), c.names);
    EXPECT_EQ(again.find_first_not_of("\r\n"), Text::npos) << again;
  }
}

// A name trimmed, through UTF-16 as a box would hold it, line breaks as spaces, other
// control characters as U+FFFD, trimmed.
Text MentionNameThroughUtf16(const Text& name) {
  const std::u16string units = ToUtf16(TrimName(name), Charset::kProgram);
  std::u16string spaced;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
    const bool lineBreak = std::u16string_view(u"\r\n\u2028\u2029\uFDD0\uFDD1").find(units[i]) !=
                           std::u16string_view::npos;
    const bool control = units[i] < 0x20 || (units[i] >= 0x7F && units[i] <= 0x9F);
    spaced += lineBreak ? u' ' : control ? u'\uFFFD' : units[i];
  }
  return TrimName(FromUtf16(spaced, Charset::kProgram));
}

TEST(MentionNameTest, GivesWhatTheWayThroughUtf16Gives) {
  TextArray names = {"plain",
                     " a b ",
                     "a\r\nb",
                     "a\rb\nc",
                     "\x81\x36\xA6\x35x",
                     "x\x80y",
                     "\xA1\xA1\xC4\xE3\xA1\xA1",
                     "\xC4",
                     "\xC4\xE3\r",
                     "\x81\x30\x81\x30",
                     "\xC4\xE3\xA1\xA1",
                     "\xA1\xA1\xA1",
                     "a\xA1\xA1"
                     "b",
                     "\x1B[31mred",
                     "tab\there",
                     "\x7F",
                     " \x08 ",
                     G("\u0080\u009F\u00A0"),
                     "\x94\x39\xFC\x36 \x84\x31\xA4\x37"};
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      names.push_back({'a', static_cast<char>(lead), static_cast<char>(trail), 'b'});
    }
  }
  // The four-byte codes of the BMP, among them its line breaks and C1 controls.
  for (int b1 = 0x81; b1 <= 0x84; ++b1) {
    for (int b2 = 0x30; b2 <= 0x39; ++b2) {
      for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
        for (int b4 = 0x30; b4 <= 0x39; ++b4) {
          names.push_back({'a', static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                           static_cast<char>(b4)});
        }
      }
    }
  }
  for (const Text& name : names) {
    EXPECT_EQ(MentionName(name), MentionNameThroughUtf16(name)) << testing::PrintToString(name);
  }
}

TEST(HoldsMentionTest, NeedsAnAtAtACharacterStartAndAWholeName) {
  struct {
    std::string box, name;
    bool holds;
  } cases[] = {
      {"", "a", false},       {"@a", "a", true},         {" @a b", "a", true},
      {" @a b", "a b", true}, {" @ab", "a", false},      {"a", "a", false},
      {"\x81@a", "a", false}, {"\x81\x81@a", "a", true}, {"x\x81@a \x81@a", "a", false},
      {"@a@b", "b", true},    {"@a@b", "a@b", true},     {"@a\n", "a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.box) + " / " + c.name);
    EXPECT_EQ(HoldsMention(c.box, c.name), c.holds);
  }
}

}  // namespace
}  // namespace velunar
