#include "base/text_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velunar {
namespace {

using namespace std::string_literals;

TEST(TextFromBytesTest, StopsAtTheFirstZeroByte) {
  struct Case {
    ByteString bytes;
    Text text;
  };
  // The s suffix gives the string its full length; a plain literal read as a C string would
  // already end at the zero.
  const std::vector<Case> cases = {
      {"", ""},
      {"abc", "abc"},
      {"ab\0cd"s, "ab"},
      {"\0abc"s, ""},
      {"\xD2\xF4\0\xC0\xD6"s, "\xD2\xF4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(TextFromBytes(c.bytes), c.text);
  }
}

// Both start and expected are byte positions counted from 1, and -1 means not found.
struct FindCase {
  const char* name;
  std::string haystack;
  std::string needle;
  int start;
  int expected;
};

// Characters are counted from the start of the text, even when start lies further on. A1 B0 B0 B0
// splits into A1 B0 and B0 B0, so the needle B0 B0 is at 3, not at 2. In B0 A1 A1 A1 a search from
// 2 skips the match that straddles two characters and also gives 3.
TEST(FindTextTest, FindsOnlyWhereACharacterBegins) {
  // 啊 is B0 A1 and the full-width space A1 A1; 丂 is 81 40, whose second byte is "@".
  const std::vector<FindCase> cases = {
      {"ascii", "abc", "b", 1, 2},
      {"absent", "abc", "d", 1, -1},
      {"case matters", "ABC", "b", 1, -1},
      {"needle longer than the text", "ab", "abc", 1, -1},
      {"two-byte needle after a two-byte character", "\xB0\xA1\xA1\xA1", "\xA1\xA1", 1, 3},
      {"ASCII value as a second byte", "\x81\x40x@", "@", 1, 4},
      {"needle starting at a second byte only", "\x81\x40x", "@x", 1, -1},
      {"run of high bytes pairs from its start", "\xA1\xB0\xB0\xB0", "\xB0\xB0", 1, 3},
      {"after an ASCII second byte", "\x81\x40\xB0\xA1", "\xB0\xA1", 1, 3},
      {"four-byte character",
       "\x94\x39\xFC\x36"
       "9",
       "9", 1, 5},
      {"start skips an earlier match", "abcabc", "a", 2, 4},
      {"start at the match", "abcabc", "a", 4, 4},
      {"start past the last match", "abcabc", "a", 5, -1},
      {"start in the middle of a character", "\xB0\xA1\xA1\xA1", "\xA1\xA1", 2, 3},
      {"start 0 counts as 1", "abc", "a", 0, 1},
      {"negative start counts as 1", "abc", "a", -3, 1},
      {"start beyond the end", "abc", "c", 9, -1},
      {"empty needle", "abc", "", 2, 2},
      {"empty needle after the end", "abc", "", 4, -1},
      {"empty haystack", "", "", 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindText(c.haystack, c.needle, c.start), c.expected);
  }
}

TEST(FindTextTest, StartDefaultsToTheBeginning) {
  EXPECT_EQ(FindText("\xD2\xF4\xC0\xD6 @\xC0\xD6", "\xC0\xD6"), 3);
}

TEST(AsciiCaseTest, OnlyAsciiLettersChangeCase) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"Charset", "charset", true},
      {"WAPPASS.Baidu.COM", "wappass.baidu.com", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"abcd", "abc", false},
      // The bytes around the letters: @ [ ` { are not capitals of one another.
      {"@[", "`{", false},
      // Bytes of 0x80 and above stay as they are: Latin-1's \xC4 and \xE4 (A and a with
      // umlaut) differ, as do the halves of GB18030 characters.
      {"\xC4", "\xE4", false},
      {"\xD2\xF4", "\xD2\xF4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
  }
  EXPECT_EQ(LowerAscii("Content-Type: GBK\xC4\xD2"), "content-type: gbk\xC4\xD2");
  EXPECT_EQ(LowerAscii('Z'), 'z');
  EXPECT_EQ(LowerAscii('['), '[');
}

TEST(TrimAsciiTest, RemovesTheGivenBytesAtBothEnds) {
  struct Case {
    std::string text;
    std::string spaces;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" \t text/html; charset=gbk \r\n", " \t\r\n", "text/html; charset=gbk"},
      {"\f title \f", " \t\r\n", "\f title \f"},
      {"\f title \f", " \t\r\n\f", "title"},
      {"a  b", " ", "a  b"},
      {"   ", " ", ""},
      {"", " ", ""},
      {"abc", "", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TrimAscii(c.text, c.spaces), c.expected);
  }
}

struct TrimCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(TrimNameTest, RemovesSpacesAtBothEndsAndACutCharacter) {
  // B0 A1 A1 and B0 A1 A1 A1 both end in A1 A1, yet only the second ends in a full-width space; in
  // the first, the last A1 is a cut lead byte. Such a byte has to go before the trailing spaces,
  // or they would stay behind it.
  const std::vector<TrimCase> cases = {
      {"ASCII spaces", "  abc  ", "abc"},
      {"full-width spaces",
       "\xA1\xA1"
       "abc\xA1\xA1\xA1\xA1",
       "abc"},
      {"mixed spaces", " \xA1\xA1 a b\xA1\xA1 c \xA1\xA1 ", "a b\xA1\xA1 c"},
      {"tabs and line breaks stay", "\tabc\r\n", "\tabc\r\n"},
      {"spaces inside tabs stay", " \t abc \n ", "\t abc \n"},
      {"GBK name unchanged", "\xD2\xF4\xC0\xD6", "\xD2\xF4\xC0\xD6"},
      {"four-byte character unchanged", " \x94\x39\xFC\x36 ", "\x94\x39\xFC\x36"},
      {"cut lead byte dropped", "abc\xD2", "abc"},
      {"cut lead byte after spaces", "abc \xA1\xA1\xD2", "abc"},
      {"second byte A1 is not a space", "\xB0\xA1\xA1", "\xB0\xA1"},
      {"full-width space after a character ending in A1", "\xB0\xA1\xA1\xA1", "\xB0\xA1"},
      {"only spaces", "  \xA1\xA1 ", ""},
      {"only a cut lead byte", "\xA1", ""},
      {"space and a cut lead byte", " \xD2", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimName(c.input), c.expected);
  }
}

}  // namespace
}  // namespace velunar
