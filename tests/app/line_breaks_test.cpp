#include "app/line_breaks.h"

#include <gtest/gtest.h>

#include "base/charset.h"

namespace velunar {
namespace {

TEST(LineBreaks, EveryKindOfBreakBecomesOneCrLf) {
  const struct {
    const char* what;
    std::u16string text, kept;
  } cases[] = {
      {"no break", u"a b@😀", u"a b@😀"},
      {"CR LF stays one", u"a\r\nb", u"a\r\nb"},
      {"lone CR", u"a\rb", u"a\r\nb"},
      {"lone LF", u"a\nb", u"a\r\nb"},
      {"LF CR is two breaks", u"a\n\rb", u"a\r\n\r\nb"},
      {"CR CR LF is two breaks", u"a\r\r\nb", u"a\r\n\r\nb"},
      {"line separator", u"a\u2028b", u"a\r\nb"},
      {"paragraph separator", u"a\u2029b", u"a\r\nb"},
      {"U+FDD0 and U+FDD1", u"a\uFDD0b\uFDD1c", u"a\r\nb\r\nc"},
      {"breaks at both ends", u"\n\u2029a\r", u"\r\n\r\na\r\n"},
      {"a CR LF after a separator", u"\u2028\r\n", u"\r\n\r\n"},
      {"empty", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string kept = WithCrLfLineBreaks(c.text);
    EXPECT_EQ(kept, c.kept);
    // Applied again it changes nothing, so every read of a kept box gives the same text.
    EXPECT_EQ(WithCrLfLineBreaks(kept), kept);
    // On UTF-8 the rule gives the same text.
    const std::string utf8 = FromUtf16(c.text, Charset::kUtf8);
    EXPECT_EQ(WithCrLfLineBreaks(std::string_view(utf8)), FromUtf16(c.kept, Charset::kUtf8));
    EXPECT_EQ(WithCrLfLineBreaks(std::string(utf8)), FromUtf16(c.kept, Charset::kUtf8));
    // Decoding the program's code page applies it on the way.
    EXPECT_EQ(ProgramToCrLfUtf8(FromUtf16(c.text, Charset::kProgram)),
              FromUtf16(c.kept, Charset::kUtf8));
  }
}

TEST(LineBreaks, TheCodePageDecodesAsThroughUtf16AndTheRule) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"two-byte characters around breaks", "\xD5\xC5\r\xC8\xFD\n\xC0\xEE\r\n"},
      {"a four-byte separator among two-byte characters", "\xD5\xC5\x81\x36\xA6\x35\xC8\xFD"},
      {"both noncharacters", "\x84\x30\xFA\x32\x84\x30\xFA\x33"},
      {"a separator cut off", "a\x81\x36\xA6"},
      {"a lead byte before a CR, a trail byte alone", "\x81\r\x40\xFF\n\x80"},
      {"a CR at the very end", "ab\r"},
      {"a CR LF across a lone CR", "\r\r\n\n\r"},
      {"beyond the BMP", "\x95\x32\x82\x36\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProgramToCrLfUtf8(c.bytes),
              FromUtf16(WithCrLfLineBreaks(ToUtf16(c.bytes, Charset::kProgram)), Charset::kUtf8));
  }
}

TEST(LineBreaks, Utf8BytesThatAreNoSeparatorStayAsTheyAre) {
  // The separators are E2 80 A8 and E2 80 A9, the noncharacters EF B7 90 and EF B7 91. The
  // neighbours here differ from them in the last byte alone, so matching two bytes would damage
  // them.
  const struct {
    const char* what;
    std::string text, kept;
  } cases[] = {
      {"U+2027 and U+202A beside the separators", "\xE2\x80\xA7\xE2\x80\xAA",
       "\xE2\x80\xA7\xE2\x80\xAA"},
      {"U+FDCF and U+FDD2 beside the noncharacters", "\xEF\xB7\x8F\xEF\xB7\x92",
       "\xEF\xB7\x8F\xEF\xB7\x92"},
      {"a separator cut off at the end", "a\xE2\x80", "a\xE2\x80"},
      {"a noncharacter cut off at the end", "a\xEF\xB7", "a\xEF\xB7"},
      {"a lone lead byte before a break", "\xE2\n\xEF\r", "\xE2\r\n\xEF\r\n"},
      {"invalid bytes between breaks", "\xFF\r\n\x80\n", "\xFF\r\n\x80\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithCrLfLineBreaks(std::string_view(c.text)), c.kept);
    EXPECT_EQ(WithCrLfLineBreaks(std::string(c.text)), c.kept);
  }
}

}  // namespace
}  // namespace velunar
