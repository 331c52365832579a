/*
 * Pins which HTML character references DecodeCharacterReferences turns into characters and which
 * it leaves as text. Cases are written in UTF-8, and G brings both the input and the expected
 * result into the program's code page before they are compared. A separate case covers a reference
 * too long to be decoded.
 */
#include "text/char_refs.h"

#include <gtest/gtest.h>

#include "text/codepage.h"

namespace velunar {
namespace {

// UTF-8 source text in the program's code page.
Text G(const std::string& utf8) {
  // Relies on the defaults of both calls: with no code page given, the first reads UTF-8 and the
  // second writes the system code page.
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

TEST(DecodeCharacterReferences, DecodesWhatAPageEscapesAndLeavesTheRest) {
  struct Case {
    const char* what;
    std::string text;  // UTF-8
    std::string decoded;
  } cases[] = {
      {"named", "a&amp;b &lt;c&gt; &quot;d&quot;", "a&b <c> \"d\""},
      {"decimal", "&#65;&#0066;&#9731;", "AB☃"},
      {"hexadecimal, either case", "&#x41;&#X42;&#x2603;&#x1F600;", "AB☃😀"},
      {"decoded once only", "&amp;lt;", "&lt;"},
      {"no semicolon", "&amp &#65 x", "&amp &#65 x"},
      {"not a reference", "& ; &nbsp; &AMP; &#; &#x; &#12a; &#x1g;",
       "& ; &nbsp; &AMP; &#; &#x; &#12a; &#x1g;"},
      {"zero", "a&#0;b&#x0;c", "a\uFFFDb\uFFFDc"},
      {"surrogate", "&#xD800;&#57343;", "\uFFFD\uFFFD"},
      {"beyond the last code point", "&#x110000;&#99999999999999999999;", "\uFFFD\uFFFD"},
      {"line breaks stay breaks", "a&#10;b&#13;c", "a\nb\rc"},
      {"around CJK", "音&amp;乐&#38;", "音&乐&"},
      {"at both ends", "&quot;", "\""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeCharacterReferences(G(c.text)), G(c.decoded));
  }
}

TEST(DecodeCharacterReferences, AnOverlongReferenceIsLeftAsItIs) {
  // By value this would be "A", as "&#0066;" gives "B" above; the forty zeros alone make it too
  // long, so it must come back unchanged.
  const std::string overlong = "&#" + std::string(40, '0') + "65;";
  EXPECT_EQ(DecodeCharacterReferences(overlong), overlong);
}

}  // namespace
}  // namespace velunar
