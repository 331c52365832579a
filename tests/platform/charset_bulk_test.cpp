// Characters met one at a time convert exactly as they do inside a long run of text that
// the converter has to hand to iconv as a whole.

#include <gtest/gtest.h>

#include <string>

#include "platform/charset.h"

namespace velunar::platform {
namespace {

TEST(CharsetBulkTest, EveryBmpCharacterEncodesAloneAsInARun) {
  // A lone surrogate first makes the converter take the rest of the run in one piece.
  std::u16string run = u"\xDC00";
  for (char32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
    if (unit < 0xD800 || unit > 0xDFFF) run += static_cast<char16_t>(unit);
  }
  const std::string whole = FromUtf16(run, Charset::kProgram);
  std::string oneByOne = "?";
  for (std::size_t i = 1; i < run.size(); ++i) {
    oneByOne += FromUtf16(run.substr(i, 1), Charset::kProgram);
  }
  EXPECT_EQ(whole, oneByOne);
}

TEST(CharsetBulkTest, EveryTwoByteSequenceDecodesAloneAsInARun) {
  // An invalid pair first makes the converter take the rest of the run in one piece.
  std::string run = "\xFF\xFF";
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      run += static_cast<char>(lead);
      run += static_cast<char>(trail);
    }
  }
  const std::u16string whole = ToUtf16(run, Charset::kProgram);
  std::u16string oneByOne = u"\uFFFD\uFFFD";
  for (std::size_t i = 2; i < run.size(); i += 2) {
    oneByOne += ToUtf16(run.substr(i, 2), Charset::kProgram);
  }
  EXPECT_EQ(whole, oneByOne);
}

}  // namespace
}  // namespace velunar::platform
