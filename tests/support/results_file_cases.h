#pragma once

// Contents of tieba.txt that the Linux and the Windows window tests both load and save:
// both builds must show and write the same bytes.

#include <optional>
#include <string>
#include <vector>

namespace velunar::test {

inline const std::string kGbkText = "\xC4\xE3\xBA\xC3";      // 你好
inline const std::string kEmojiName = " @\x94\x39\xFC\x36";  // " @😀": four bytes in GB18030
inline const std::string kSeventeen = " @A @B @C @D\r\n @E";

// A file as it stands before the window opens, text pasted into the box after that, and
// the file after 保存.
struct SaveCase {
  const char* name;
  std::optional<std::string> loaded;  // nullopt: no file
  std::string saved;
  std::u16string pasted = {};  // pasted at the caret, which stands at the start after loading
  // The file as 保存 keeps it beside, as tieba.old.txt, when it was not read whole.
  std::optional<std::string> kept = {};
};

// Every kind of line break, in GB18030: LF, CR, U+2028, U+2029, U+FDD0, U+FDD1, CR LF, and
// CR before CR LF.
inline const std::string kEveryBreak =
    "a\nb\rc\x81\x36\xA6\x35"
    "d\x81\x36\xA6\x36"
    "e\x84\x30\xFA\x32"
    "f\x84\x30\xFA\x33"
    "g\r\nh\r\r\ni";

inline std::vector<SaveCase> SaveCases() {
  return {
      {"GBK text unchanged", kGbkText, kGbkText},
      {"four-byte character unchanged", kEmojiName, kEmojiName},
      {"mentions unchanged", kSeventeen, kSeventeen},
      {"a zero byte: the box saved, the file kept beside",
       std::string("A\0B", 3),
       "A",
       {},
       std::string("A\0B", 3)},
      {"no file gives an empty file", std::nullopt, ""},
      {"every line break in the file becomes CR LF", kEveryBreak,
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n\r\ni"},
      {"every line break pasted becomes CR LF", std::nullopt,
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n\r\ni",
       u"a\nb\rc\u2028d\u2029e\uFDD0f\uFDD1g\r\nh\r\r\ni"},
  };
}

}  // namespace velunar::test
