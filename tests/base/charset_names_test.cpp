// Conversions from the character sets a page may name, beyond UTF-8 and GB18030.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/charset.h"

namespace velunar::platform {
namespace {

using namespace std::string_literals;

// U+FFFD in the program's code page.
const std::string kFffd = "\x84\x31\xA4\x37";

struct NamedCase {
  const char* name;
  std::string charset;
  std::string bytes;
  std::string program;
};

TEST(CharsetNamesTest, ConvertsTheCharsetsItKnows) {
  const std::vector<NamedCase> cases = {
      {"windows-1252 euro sign", "windows-1252", "5\x80", "5\xA2\xE3"},
      {"windows-1252 byte that is no character", "CP1252", "a\x81z", "a" + kFffd + "z"},
      {"windows-1252 like Latin-1 above 0x9F", "windows-1252", "caf\xE9", "caf\xA8\xA6"},
      {"Latin-1 control character", "latin1", "\x80", "\x81\x30\x81\x30"},
      {"US-ASCII byte above 0x7F", "us-ascii", "a\xE9", "a" + kFffd},
      {"GBK label with a four-byte sequence", "gbk", "\x94\x39\xFC\x36", "\x94\x39\xFC\x36"},
      {"GB2312 label with an invalid byte", "gb2312", "\xFF", kFffd},
      {"UTF-16LE", "utf-16le", "\xF3\x97\x50\x4E", "\xD2\xF4\xC0\xD6"},
      {"UTF-16BE", "UTF-16BE", "\x97\xF3\x4E\x50", "\xD2\xF4\xC0\xD6"},
      {"UTF-16 pair", "utf-16le", "\x3D\xD8\x00\xDE"s, "\x94\x39\xFC\x36"},
      {"UTF-16 without a mark", "utf-16", "a\0"s, "a"},
      {"UTF-16 little-endian mark", "utf-16",
       "\xFF\xFE"
       "a\0"s,
       "a"},
      {"UTF-16 big-endian mark", "utf-16", "\xFE\xFF\0a"s, "a"},
      {"UTF-16 lone high surrogate", "utf-16le",
       "\x3D\xD8"
       "a\0"s,
       kFffd + "a"},
      {"UTF-16 lone low surrogate at the end", "utf-16be", "\0a\xDE\x00"s, "a" + kFffd},
      {"UTF-16 odd byte at the end", "utf-16le", "a\0b"s, "a" + kFffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToProgramCharset(c.bytes, c.charset), std::optional<std::string>(c.program));
  }
}

// Character sets without a converter leave the page as it came.
TEST(CharsetNamesTest, RejectsCharsetsItDoesNotConvert) {
  for (const char* name : {"big5", "shift_jis", "euc-kr", "koi8-r", "utf-32", "utf-16x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ToProgramCharset("abc", name), std::nullopt);
  }
}

}  // namespace
}  // namespace velunar::platform
