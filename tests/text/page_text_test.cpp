/*
 * Checks how PageText picks a charset for a page body and turns the body into program text. A
 * charset from the header comes first, then one from a meta tag near the start; with neither, or
 * with an unknown name, the bytes pass through as they are. The second test covers the cut at the
 * first zero character, which comes after decoding. Bodies and results are mostly raw bytes, so a
 * needless conversion would show.
 */
#include "text/page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velunar {
namespace {

using namespace std::string_literals;

// 音乐 in UTF-8 and in the program's code page.
const std::string kMusicUtf8 = "\xE9\x9F\xB3\xE4\xB9\x90";
// The same two characters take four bytes here and six in UTF-8, so a result shows at once whether
// the body was decoded.
const std::string kMusicGbk = "\xD2\xF4\xC0\xD6";
// Program text that no decoder would leave alone: a four-byte character GBK lacks and a
// lead byte cut off at the end.
const std::string kRawProgramText = kMusicGbk + "\x94\x39\xFC\x36" + "\x81";

struct Case {
  const char* what;
  std::string body;
  // Empty means that the header names no charset, which lets a meta tag decide.
  std::string headerCharset;
  std::string text;
};

TEST(PageTextTest, DecodesFromTheDeclaredCharset) {
  const std::string metaCharset = "<head><meta charset=\"utf-8\"></head>";
  const std::string metaHttpEquiv =
      "<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=UTF-8\"></HEAD>";
  const std::string metaUnquoted = "<meta charset=utf-8>";
  const std::string metaSingleQuoted = "<meta content='text/html; charset=utf-8' http-equiv=x>";
  // Names GBK so that one case can put a UTF-8 header against it: the header must win, and the tag
  // itself stays in the text unchanged.
  const std::string metaGbk = "<meta charset=\"gbk\">";
  // Pushes the meta tag just past the first 1024 bytes, where it is no longer looked for, so the
  // UTF-8 bytes after it stay undecoded.
  const std::string padding(1024, ' ');

  // The GBK family is passed through without decoding: kRawProgramText must keep even its cut-off
  // last byte 81, which a conversion would replace or drop.
  const Case cases[] = {
      {"header UTF-8", kMusicUtf8, "UTF-8", kMusicGbk},
      {"header utf-8 in lower case", kMusicUtf8, "utf-8", kMusicGbk},
      {"header gbk", kRawProgramText, "gbk", kRawProgramText},
      {"header GB2312", kRawProgramText, "GB2312", kRawProgramText},
      {"header GB18030", kRawProgramText, "gb18030", kRawProgramText},
      {"nothing declared", kMusicUtf8, "", kMusicUtf8},
      {"unknown charset", kMusicUtf8, "no-such-charset", kMusicUtf8},
      {"meta charset", metaCharset + kMusicUtf8, "", metaCharset + kMusicGbk},
      {"meta http-equiv", metaHttpEquiv + kMusicUtf8, "", metaHttpEquiv + kMusicGbk},
      {"meta without quotes", metaUnquoted + kMusicUtf8, "", metaUnquoted + kMusicGbk},
      {"meta in single quotes", metaSingleQuoted + kMusicUtf8, "", metaSingleQuoted + kMusicGbk},
      {"meta gbk", metaGbk + kRawProgramText, "", metaGbk + kRawProgramText},
      {"header wins over meta", metaGbk + kMusicUtf8, "utf-8", metaGbk + kMusicGbk},
      {"meta beyond the first 1024 bytes", padding + metaCharset + kMusicUtf8, "",
       padding + metaCharset + kMusicUtf8},
      {"charset outside a meta tag", "<p>charset=utf-8</p>" + kMusicUtf8, "",
       "<p>charset=utf-8</p>" + kMusicUtf8},
      {"emoji", "\xF0\x9F\x98\x80", "utf-8", "\x94\x39\xFC\x36"},
      {"ISO-8859-1", "caf\xE9", "iso-8859-1", "caf\xA8\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PageText(c.body, c.headerCharset), c.text);
  }
}

TEST(PageTextTest, CutsAtTheFirstZeroByteAfterDecoding) {
  // The UTF-16LE body shows why the order matters. Decoded first, it is a, b, zero, c and gives
  // "ab"; cut at the first zero byte, it would end after "a".
  const Case cases[] = {
      {"as it is", kMusicGbk + "\0"s + "after", "", kMusicGbk},
      {"from UTF-8", kMusicUtf8 + "\0"s + "after", "utf-8", kMusicGbk},
      // Every other byte of UTF-16 is zero; only a zero character ends the text.
      {"from UTF-16LE", "a\0b\0\0\0c\0"s, "utf-16le", "ab"},
      {"empty body", "", "utf-8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PageText(c.body, c.headerCharset), c.text);
  }
}

}  // namespace
}  // namespace velunar
