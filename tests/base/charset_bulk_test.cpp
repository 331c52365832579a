// Characters met one at a time convert exactly as they do inside a long run of text that
// the converter has to hand to iconv as a whole.

#include <gtest/gtest.h>

#include <string>

#include "base/charset.h"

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

TEST(CharsetBulkTest, AsciiBytesInsideARunDecodeAsInIconv) {
  // Every byte that can stand where a sequence starts without ending the run, between
  // pairs and before a four-byte sequence.
  std::string run;
  for (int c = 0x30; c <= 0x7E; ++c) {
    if (c > 0x39 && c < 0x40) continue;
    run += static_cast<char>(c);
    run += "\xD2\xF4";
    run += static_cast<char>(c);
    run += static_cast<char>(c);
    run += "\x94\x39\xFC\x36";
  }
  EXPECT_EQ(ToUtf16("\xFF\xFF" + run, Charset::kProgram),
            u"\uFFFD\uFFFD" + ToUtf16(run, Charset::kProgram));
}

TEST(CharsetBulkTest, EveryCodePointGoesFromUtf8StraightAsThroughUtf16) {
  std::string utf8;
  for (char32_t cp = 0x80; cp <= 0x10FFFF; cp += cp < 0x10000 ? 1 : 37) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::u16string units =
        cp < 0x10000 ? std::u16string(1, static_cast<char16_t>(cp))
                     : std::u16string{static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                      static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
    utf8 += FromUtf16(units, Charset::kUtf8);
  }
  EXPECT_EQ(ToProgramCharset(utf8, "UTF-8"),
            FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram));
}

TEST(CharsetBulkTest, EverySequenceGoesToUtf8StraightAsThroughUtf16) {
  // Every two-byte sequence, four-byte ones across the whole four-byte space (valid and
  // unassigned), ASCII between them, and bytes that start nothing, one cut off at the end.
  std::string run = "a\x80 \xFF";
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      run += static_cast<char>(lead);
      run += static_cast<char>(trail);
    }
    for (int second = 0x30; second <= 0x39; ++second) {
      for (int third = 0x81; third <= 0xFE; third += 5) {
        run += {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                static_cast<char>(0x30 + (lead + third) % 10)};
      }
    }
    run += "x\r\n";
  }
  run += "\x81\x30\x81";
  // Its only line breaks are CR LF, which the straight way keeps as they are.
  EXPECT_EQ(ProgramToCrLfUtf8(run), FromUtf16(ToUtf16(run, Charset::kProgram), Charset::kUtf8));
}

}  // namespace
}  // namespace velunar::platform
