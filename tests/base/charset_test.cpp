#include "base/charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunar::platform {
namespace {

std::u16string Units(std::initializer_list<char16_t> units) {
  return std::u16string(units);
}

struct ProgramCase {
  const char* name;
  std::string bytes;
  std::u16string units;
};

// Valid GB18030 text: decodes to `units` and encodes back to the same bytes.
TEST(CharsetTest, ProgramCharsetRoundTrips) {
  // The emoji row shows the four-byte arithmetic: 94 39 FC 36 is 4*12600 + 9*1260 + 123*10 + 6 =
  // 62976 = 0xF600 past U+10000, hence U+1F600. In 82 7D the second byte has the value of "}" and
  // a real "}" follows, so a decoder that loses track of pairs would see two braces.
  const std::vector<ProgramCase> cases = {
      {"empty", "", u""},
      {"ascii", "Abc 1,2\t\r\n", u"Abc 1,2\t\r\n"},
      {"two GBK characters", "\xD2\xF4\xC0\xD6", u"\u97F3\u4E50"},
      {"full-width space", "\xA1\xA1", u"\u3000"},
      {"second byte with an ASCII value", "\x82\x7D}", u"\u5009}"},
      {"four-byte sequence outside the BMP", "\x94\x39\xFC\x36", u"\U0001F600"},
      {"four-byte sequence inside the BMP", "\x84\x31\x95\x33", u"\uFEFF"},
      {"mixed", "a\xD2\xF4 \x94\x39\xFC\x36z", u"a\u97F3 \U0001F600z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf16(c.bytes, Charset::kProgram), c.units);
    EXPECT_EQ(FromUtf16(c.units, Charset::kProgram), c.bytes);
  }
}

// Longer than one internal conversion buffer in both directions.
TEST(CharsetTest, ProgramCharsetHandlesLongRuns) {
  std::string bytes;
  std::u16string units;
  // Each round adds six bytes and three units, 30000 bytes and 15000 units in all. A buffer edge
  // can therefore fall inside a character: a cut after 4096 bytes is four bytes into a round and
  // splits the emoji.
  for (int i = 0; i < 5000; ++i) {
    bytes += "\xD2\xF4\x94\x39\xFC\x36";
    units += u"\u97F3\U0001F600";
  }
  EXPECT_EQ(ToUtf16(bytes, Charset::kProgram), units);
  EXPECT_EQ(FromUtf16(units, Charset::kProgram), bytes);
}

// Every one-, two- and four-byte sequence, against the way through UTF-16: a character of
// its own exactly when that gives the sequence back as one character.
TEST(CharsetTest, OwnProgramCharsAreThoseThatComeBackAsTheyWent) {
  int differing = 0;
  const auto check = [&](std::string_view bytes) {
    const std::u16string units = ToUtf16(bytes, Charset::kProgram);
    const bool one =
        units.size() == 1 || (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF &&
                              units[1] >= 0xDC00 && units[1] <= 0xDFFF);
    const bool own = one && FromUtf16(units, Charset::kProgram) == bytes;
    char32_t cp = units.empty() ? 0 : units[0];
    if (units.size() == 2) cp = 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    const std::optional<ProgramChar> c = OwnProgramChar(bytes);
    // A sequence that is no character of its own may still start with a shorter one.
    const bool agrees =
        own ? c && c->cp == cp && c->length == bytes.size() : !c || c->length < bytes.size();
    if (!agrees && ++differing <= 5) ADD_FAILURE() << testing::PrintToString(std::string(bytes));
  };
  EXPECT_FALSE(OwnProgramChar(""));
  for (int b1 = 0; b1 <= 0xFF; ++b1) {
    const char one = static_cast<char>(b1);
    check(std::string_view(&one, 1));
    for (int b2 = 0; b2 <= 0xFF; ++b2) {
      const char two[2] = {one, static_cast<char>(b2)};
      check(std::string_view(two, 2));
      if (b1 < 0x81 || b1 == 0xFF || b2 < 0x30 || b2 > 0x39) continue;
      for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
        for (int b4 = 0x30; b4 <= 0x39; ++b4) {
          const char four[4] = {one, static_cast<char>(b2), static_cast<char>(b3),
                                static_cast<char>(b4)};
          check(std::string_view(four, 4));
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string units;
};

TEST(CharsetTest, InvalidProgramBytesBecomeReplacementCharacters) {
  // Only the byte that starts no valid sequence is replaced, and decoding resumes at the very next
  // one: 94 39 gives U+FFFD and then "9", because 39 is ASCII on its own. The 81 7F literal is
  // split because "a" is a hex digit and would be read into the escape.
  const std::vector<DecodeCase> cases = {
      {"byte 0x80", "a\x80z", u"a\uFFFDz"},
      {"byte 0xFF", "\xFF", u"\uFFFD"},
      {"lead byte cut off at the end", "ab\xD2", u"ab\uFFFD"},
      {"lead byte before a byte that cannot follow it",
       "\x81\x7F"
       "a",
       u"\uFFFD\x7F"
       u"a"},
      {"four-byte sequence cut off", "\x94\x39",
       u"\uFFFD"
       u"9"},
      {"valid text after an invalid byte", "\xFF\xD2\xF4", u"\uFFFD\u97F3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf16(c.bytes, Charset::kProgram), c.units);
  }
}

TEST(CharsetTest, Utf8RoundTrips) {
  const std::vector<ProgramCase> cases = {
      {"empty", "", u""},
      {"ascii", "x:y/z\n", u"x:y/z\n"},
      {"two-byte", "\xC3\xA9", u"\u00E9"},
      {"three-byte", "\xE9\x9F\xB3\xE4\xB9\x90", u"\u97F3\u4E50"},
      {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"the replacement character itself, after eight ASCII bytes", "12345678\xEF\xBF\xBD",
       u"12345678\uFFFD"},
      {"a noncharacter", "\xEF\xBF\xBF", u"\uFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf16(c.bytes, Charset::kUtf8), c.units);
    EXPECT_EQ(FromUtf16(c.units, Charset::kUtf8), c.bytes);
    // EF BF BD is valid input that decodes to U+FFFD, so finding U+FFFD in the result cannot serve
    // as the test for invalid UTF-8.
    EXPECT_TRUE(IsUtf8(c.bytes));
  }
}

TEST(CharsetTest, InvalidUtf8BecomesReplacementCharacters) {
  // Each refused byte gives its own U+FFFD, even where several belong to one broken sequence: E9
  // 9F before "a" gives two and then "a".
  const std::vector<DecodeCase> cases = {
      {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"sequence cut off before ASCII",
       "\xE9\x9F"
       "a",
       u"\uFFFD\uFFFD"
       u"a"},
      {"sequence cut off at the end", "\xE9", u"\uFFFD"},
      {"a bad byte after a good sequence and eight ASCII bytes",
       "\xC3\xA9"
       "12345678\xFF",
       u"\u00E912345678\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf16(c.bytes, Charset::kUtf8), c.units);
    EXPECT_FALSE(IsUtf8(c.bytes));
  }
}

struct EncodeCase {
  const char* name;
  std::u16string units;
  std::string program;
  std::string utf8;
};

TEST(CharsetTest, LoneSurrogatesBecomeQuestionMarks) {
  // A lone surrogate costs exactly one question mark and must not take the next unit with it: D83D
  // 4E50 gives "?" and then the code for 4E50.
  const std::vector<EncodeCase> cases = {
      {"high surrogate at the end", Units({u'a', 0xD83D}), "a?", "a?"},
      {"high surrogate before ASCII", Units({0xD83D, u'b'}), "?b", "?b"},
      {"high surrogate before a BMP character", Units({0xD83D, 0x4E50}), "?\xC0\xD6",
       "?\xE4\xB9\x90"},
      {"low surrogate alone", Units({0xDE00, 0x97F3}), "?\xD2\xF4", "?\xE9\x9F\xB3"},
      {"reversed pair", Units({0xDE00, 0xD83D}), "??", "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf16(c.units, Charset::kProgram), c.program);
    EXPECT_EQ(FromUtf16(c.units, Charset::kUtf8), c.utf8);
  }
}

// GB18030's 2005 edition moved two dozen private-use characters to standard ones, and the
// converter has no code for them any more: each becomes "?" and the text around it stays.
TEST(CharsetTest, PrivateUseCharactersWithoutACodeBecomeQuestionMarks) {
  // The UTF-8 column shows that these characters are lost only in GB18030. In the last row the
  // surrogate pair behind the refused unit must still be read as a pair.
  const std::vector<EncodeCase> cases = {
      {"alone", Units({0xE78D}), "?", "\xEE\x9E\x8D"},
      {"between two characters", Units({0x97F3, 0xE83B, 0x4E50}), "\xD2\xF4?\xC0\xD6",
       "\xE9\x9F\xB3\xEE\xA0\xBB\xE4\xB9\x90"},
      {"before a surrogate pair", Units({0xE864, 0xD83D, 0xDE00}), "?\x94\x39\xFC\x36",
       "\xEE\xA1\xA4\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf16(c.units, Charset::kProgram), c.program);
    EXPECT_EQ(FromUtf16(c.units, Charset::kUtf8), c.utf8);
  }
}

struct NamedCase {
  const char* name;
  std::string charset;
  std::string bytes;
  std::string program;
};

TEST(CharsetTest, ToProgramCharsetConvertsNamedCharsets) {
  // U+FFFD has a GB18030 code of its own, 84 31 A4 37, so the invalid byte FF turns into those
  // four bytes and not into "?". The rows also vary the case of the charset names, which must not
  // matter.
  const std::vector<NamedCase> cases = {
      {"UTF-8", "UTF-8", "\xE9\x9F\xB3\xE4\xB9\x90 \xF0\x9F\x98\x80",
       "\xD2\xF4\xC0\xD6 \x94\x39\xFC\x36"},
      {"utf8 in lower case", "utf8", "a\xC3\xA9", "a\xA8\xA6"},
      {"invalid UTF-8", "Utf-8", "a\xFFz", "a\x84\x31\xA4\x37z"},
      {"GBK", "gbk", "\xD2\xF4\xC0\xD6", "\xD2\xF4\xC0\xD6"},
      {"GB2312", "GB2312", "\xD2\xF4\xC0\xD6", "\xD2\xF4\xC0\xD6"},
      {"Latin-1", "ISO-8859-1", "caf\xE9", "caf\xA8\xA6"},
      {"empty input", "UTF-8", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToProgramCharset(c.bytes, c.charset), std::optional<std::string>(c.program));
  }
}

struct PieceCase {
  const char* name;
  std::string utf8;
  std::u16string units;
  std::string program;
};

// ASCII is scanned and copied a word at a time, so each piece is tried at every offset in
// a word and with ASCII, or nothing, behind it.
TEST(CharsetTest, Utf8PiecesConvertAtEveryOffsetInAWord) {
  const std::string kFffd = "\x84\x31\xA4\x37";
  const std::vector<PieceCase> cases = {
      {"two-byte", "\xC3\xA9", u"\u00E9", "\xA8\xA6"},
      {"three-byte", "\xE9\x9F\xB3", u"\u97F3", "\xD2\xF4"},
      {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600", "\x94\x39\xFC\x36"},
      {"invalid byte", "\xFF", u"\uFFFD", kFffd},
      {"stray continuation byte", "\x80", u"\uFFFD", kFffd},
      {"cut-off sequence", "\xE9\x9F", u"\uFFFD\uFFFD", kFffd + kFffd},
      {"private-use character without a code", "\xEE\x9E\x8D", u"\uE78D", "?"},
  };
  for (const auto& c : cases) {
    // With a word of eight bytes, heads of 0 to 16 put the piece at every offset at least twice;
    // offset 3, for instance, comes from 3 and 11. A tail of 9 leaves more than a word of ASCII
    // behind the piece.
    for (std::size_t before = 0; before <= 16; ++before) {
      for (const std::size_t after : {0, 1, 9}) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(before) + " before " +
                     std::to_string(after));
        const std::string head(before, 'a');
        const std::string tail(after, 'z');
        const std::u16string wideHead(before, u'a');
        const std::u16string wideTail(after, u'z');
        EXPECT_EQ(ToUtf16(head + c.utf8 + tail, Charset::kUtf8), wideHead + c.units + wideTail);
        EXPECT_EQ(ToProgramCharset(head + c.utf8 + tail, "utf-8"),
                  std::optional<std::string>(head + c.program + tail));
        EXPECT_EQ(FromUtf16(wideHead + c.units + wideTail, Charset::kProgram),
                  head + c.program + tail);
      }
    }
  }
}

TEST(CharsetTest, ProgramPiecesConvertAtEveryOffsetInAWord) {
  // The characters _, Q and a have values that a second byte may also have, so losing count of the
  // pairs by one byte would change the result. The padding is spaces, which cannot be a second
  // byte, so the tail never completes a cut-off sequence.
  const std::vector<ProgramCase> cases = {
      {"pair", "\xD2\xF4", u"\u97F3"},
      {"four-byte sequence", "\x94\x39\xFC\x36", u"\U0001F600"},
      {"ASCII between pairs of one run", "\xD2\xF4_0Qa\xC0\xD6", u"\u97F3_0Qa\u4E50"},
      {"digits after a pair",
       "\xD2\xF4"
       "12",
       u"\u97F3"
       "12"},
      {"byte 0x80", "\x80", u"\uFFFD"},
      {"lead byte before a space", "\xD2 ", u"\uFFFD "},
      {"four-byte sequence cut off", "\x94\x39",
       u"\uFFFD"
       "9"},
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 16; ++before) {
      for (const std::size_t after : {0, 1, 9}) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(before) + " before " +
                     std::to_string(after));
        const std::string head(before, ' ');
        const std::string tail(after, ' ');
        const std::u16string wideHead(before, u' ');
        const std::u16string wideTail(after, u' ');
        EXPECT_EQ(ToUtf16(head + c.bytes + tail, Charset::kProgram), wideHead + c.units + wideTail);
        // Valid text encodes back to the same bytes.
        if (c.units.find(u'\uFFFD') == std::u16string::npos) {
          // Rows with U+FFFD are left out because they cannot return: 80 decodes to U+FFFD, which
          // encodes as 84 31 A4 37.
          EXPECT_EQ(FromUtf16(wideHead + c.units + wideTail, Charset::kProgram),
                    head + c.bytes + tail);
        }
      }
    }
  }
}

TEST(CharsetTest, ToProgramCharsetRejectsUnknownNames) {
  for (const char* name : {"", "no-such-charset", "utf-9"}) {
    SCOPED_TRACE(name);
    // An unknown name gives no value at all, although plain ASCII such as "abc" could have been
    // passed through.
    EXPECT_EQ(ToProgramCharset("abc", name), std::nullopt);
  }
}

}  // namespace
}  // namespace velunar::platform
