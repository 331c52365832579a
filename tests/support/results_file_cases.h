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

// A file as it stands before the window opens, and the file after 保存.
struct SaveCase {
  const char* name;
  std::optional<std::string> loaded;  // nullopt: no file
  std::string saved;
};

inline std::vector<SaveCase> SaveCases() {
  return {
      {"GBK text unchanged", kGbkText, kGbkText},
      {"four-byte character unchanged", kEmojiName, kEmojiName},
      {"mentions unchanged", kSeventeen, kSeventeen},
      {"zero byte and what follows are gone", std::string("A\0B", 3), "A"},
      {"no file gives an empty file", std::nullopt, ""},
  };
}

}  // namespace velunar::test
