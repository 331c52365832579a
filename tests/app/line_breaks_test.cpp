#include "app/line_breaks.h"

#include <gtest/gtest.h>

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
  }
}

}  // namespace
}  // namespace velunar
