/*
 * Checks the conversions between the program's code page, UTF-16LE and UTF-8, and the URL encoding
 * built on UTF-8 bytes. UTF-16 travels as a byte string closed by a two-byte zero unit:
 * MultiByteToUtf16 appends it and Utf16ToMultiByte stops at it, which is what lets the round-trip
 * test chain the two. Most tests are tables of raw bytes, so that the expected values do not come
 * from the functions under test.
 */
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velunar {
namespace {

using namespace std::string_literals;

// 音乐 in the program's code page, as UTF-16LE with its zero unit, and as UTF-8.
const Text kMusicGbk = "\xD2\xF4\xC0\xD6";
// The s suffix keeps the zero bytes. Built from a plain literal, the string would end at the first
// of them and lose its closing unit.
const ByteString kMusicUtf16 = "\xF3\x97\x50\x4E\0\0"s;
const Text kMusicUtf8 = "\xE9\x9F\xB3\xE4\xB9\x90";

struct ToUtf16Case {
  const char* name;
  Text text;
  // Without a value the text is read as UTF-8. A code page the function does not support gives the
  // zero unit alone, the same result as empty text.
  std::optional<int> codePage;
  ByteString utf16;
};

TEST(MultiByteToUtf16Test, ConvertsAndAppendsAZeroUnit) {
  const std::vector<ToUtf16Case> cases = {
      {"GBK", kMusicGbk, kCodePageGbk, kMusicUtf16},
      {"system code page", kMusicGbk, kCodePageSystem, kMusicUtf16},
      {"UTF-8 when omitted", kMusicUtf8, std::nullopt, kMusicUtf16},
      {"UTF-8", kMusicUtf8, kCodePageUtf8, kMusicUtf16},
      {"ASCII", "Ab", kCodePageGbk, "A\0b\0\0\0"s},
      {"full-width space", "\xA1\xA1", kCodePageGbk, "\x00\x30\0\0"s},
      {"four-byte character", "\x94\x39\xFC\x36", kCodePageGbk, "\x3D\xD8\x00\xDE\0\0"s},
      {"empty", "", kCodePageGbk, "\0\0"s},
      {"empty, UTF-8", "", std::nullopt, "\0\0"s},
      {"stops at a zero byte", "a\0b"s, kCodePageGbk, "a\0\0\0"s},
      {"unsupported code page", "abc", 1252, "\0\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MultiByteToUtf16(c.text, c.codePage), c.utf16);
  }
}

struct FromUtf16Case {
  const char* name;
  ByteString utf16;
  // Without a value the output is in the system code page, not UTF-8 as in the other direction.
  std::optional<int> codePage;
  Text text;
};

TEST(Utf16ToMultiByteTest, ConvertsUpToTheFirstZeroUnit) {
  // The end is a whole zero unit on an even offset. In 00 4E the zero is the low byte of U+4E00
  // and the text goes on; input without a zero unit is converted to its end, and a single last
  // byte is dropped.
  const std::vector<FromUtf16Case> cases = {
      {"GBK", kMusicUtf16, kCodePageGbk, kMusicGbk},
      {"UTF-8", kMusicUtf16, kCodePageUtf8, kMusicUtf8},
      {"system code page when omitted", kMusicUtf16, std::nullopt, kMusicGbk},
      {"four-byte character", "\x3D\xD8\x00\xDE\0\0"s, kCodePageGbk, "\x94\x39\xFC\x36"},
      {"four-byte character, UTF-8", "\x3D\xD8\x00\xDE\0\0"s, kCodePageUtf8, "\xF0\x9F\x98\x80"},
      {"stops at the zero unit", "a\0\0\0b\0"s, kCodePageGbk, "a"},
      {"a zero byte inside a unit is no end", "\x00\x4E\0\0"s, kCodePageGbk, "\xD2\xBB"},
      {"no zero unit", "a\0b\0"s, kCodePageGbk, "ab"},
      {"odd last byte ignored", "a\0b"s, kCodePageGbk, "a"},
      {"only the zero unit", "\0\0"s, kCodePageGbk, ""},
      {"empty", "", kCodePageUtf8, ""},
      {"unsupported code page", kMusicUtf16, 1252, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToMultiByte(c.utf16, c.codePage), c.text);
  }
}

TEST(CodePageTest, ProgramTextSurvivesTheRoundTrip) {
  const std::vector<Text> texts = {
      kMusicGbk,
      "\x94\x39\xFC\x36",                   // an emoji outside GBK
      "\x82\x7D}",                          // 倉 and a brace
      "a \xD2\xF4 \x94\x39\xFC\x36 z\t\n",  // mixed
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    // The code page is named in both calls because their defaults differ: left out, the first
    // would read these GB18030 bytes as UTF-8.
    EXPECT_EQ(Utf16ToMultiByte(MultiByteToUtf16(text, kCodePageGbk), kCodePageGbk), text);
  }
}

TEST(AnsiToUtf8Test, ConvertsProgramTextToUtf8) {
  struct Case {
    Text text;
    Text utf8;
  };
  const std::vector<Case> cases = {
      {kMusicGbk, kMusicUtf8},
      {"\x94\x39\xFC\x36", "\xF0\x9F\x98\x80"},
      {"\xA1\xA1", "\xE3\x80\x80"},
      {"plain ASCII", "plain ASCII"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(AnsiToUtf8(c.text), c.utf8);
  }
}

struct UrlCase {
  Text text;
  // When true, ASCII letters, digits and the four characters , - . / stay as they are and other
  // bytes become %XX, including "_" and "~". When false every byte is escaped, so "A" becomes %41.
  bool keepPlain;
  Text encoded;
};

TEST(UrlEncodeTest, EncodesUtf8Bytes) {
  const std::vector<UrlCase> cases = {
      {kMusicGbk, true, "%E9%9F%B3%E4%B9%90"},
      {kMusicGbk, false, "%E9%9F%B3%E4%B9%90"},
      {"Abc 1,2", true, "Abc%201,2"},
      {"A+B", true, "A%2BB"},
      {"a_b~c", true, "a%5Fb%7Ec"},
      {"x:y/z", true, "x%3Ay/z"},
      {"100%", true, "100%25"},
      {"Abc 1,2", false, "%41%62%63%20%31%2C%32"},
      {"\t\n", true, "%09%0A"},
      {"\t\n", false, "%09%0A"},
      {"+,-./09:@AZ[`az{", true, "%2B,-./09%3A%40AZ%5B%60az%7B"},
      {"\x94\x39\xFC\x36", true, "%F0%9F%98%80"},
      {"", true, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.keepPlain ? " (keep plain)" : ""));
    EXPECT_EQ(UrlEncode(c.text, c.keepPlain), c.encoded);
  }
}

TEST(UrlEncodeTest, CallsBackOncePerUtf8Byte) {
  struct Case {
    Text text;
    bool keepPlain;
    // Counts bytes of the UTF-8 form, not of the input or the output. "a" plus 音乐 is five bytes of
    // program text but 1 + 6 = 7 calls, and "a b" gives three calls for nine characters of output.
    int calls;
  };
  const std::vector<Case> cases = {
      {"", true, 0},
      {"a", true, 1},
      {"a b", false, 3},
      {"a" + kMusicGbk, true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    int calls = 0;
    UrlEncode(c.text, c.keepPlain, [&calls] { ++calls; });
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace velunar
