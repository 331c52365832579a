#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velunar::platform::path {
namespace {

constexpr Style kPosix = Style::kPosix;
constexpr Style kWindows = Style::kWindows;

// Both systems' rules, checked on each build: a path's folder and base name.
TEST(Path, SplitsAtTheLastSeparatorBetweenCharacters) {
  struct Case {
    Style style;
    std::string path;
    std::string directory;
    std::string base;
  };
  const Case cases[] = {
      {kPosix, "/opt/tools/velunar", "/opt/tools", "velunar"},
      {kPosix, "/velunar", "/", "velunar"},  // the root stays openable
      {kPosix, "/dir with spaces/velunar", "/dir with spaces", "velunar"},
      {kPosix, "/a\\b/velunar", "/a\\b", "velunar"},  // a backslash is a plain character
      {kPosix, "a\\b", "", "a\\b"},
      {kPosix, "/\xe5\xb7\xa5\xe5\x85\xb7/velunar", "/\xe5\xb7\xa5\xe5\x85\xb7", "velunar"},
      {kPosix, "/\xb1\xed\x5c/velunar", "/\xb1\xed\x5c", "velunar"},  // 0x5C as a trail byte
      {kPosix, "rel/velunar", "rel", "velunar"},
      {kPosix, "/opt/", "/opt", ""},
      {kPosix, "velunar", "", "velunar"},  // a bare name
      {kPosix, "", "", ""},
      {kWindows, R"(C:\tools\velunar.exe)", R"(C:\tools)", "velunar.exe"},
      {kWindows, "C:/tools/velunar.exe", "C:/tools", "velunar.exe"},
      {kWindows, R"(C:\tools/sub\velunar.exe)", R"(C:\tools/sub)", "velunar.exe"},
      {kWindows, R"(C:\velunar.exe)", R"(C:\)", "velunar.exe"},  // a drive's root stays
      {kWindows, R"(\velunar.exe)", R"(\)", "velunar.exe"},
      {kWindows, R"(\\server\share\velunar.exe)", R"(\\server\share)", "velunar.exe"},
      // 乗 ends in the byte of "\" and 工具 does not: neither is a separator.
      {kWindows, "C:\\\x81\x5c\\velunar.exe", "C:\\\x81\x5c", "velunar.exe"},
      {kWindows,
       "C:\\a\x81\x5c"
       "b.exe",
       "C:\\",
       "a\x81\x5c"
       "b.exe"},
      {kWindows, "C:\\\xb9\xa4\xbe\xdf\\\x81\x30\x81\x30.exe", "C:\\\xb9\xa4\xbe\xdf",
       "\x81\x30\x81\x30.exe"},                      // four bytes
      {kWindows, "velunar.exe", "", "velunar.exe"},  // a bare name
      {kWindows, "\x81\x5c", "", "\x81\x5c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.style == kPosix ? "posix " : "windows ") + c.path);
    EXPECT_EQ(DirectoryOf(c.path, c.style), c.directory);
    EXPECT_EQ(BaseName(c.path, c.style), c.base);
  }
}

TEST(Path, JoinsWithOneSeparator) {
  struct Case {
    Style style;
    std::string dir;
    std::string name;
    std::string joined;
  };
  const Case cases[] = {
      {kPosix, "/opt/velunar", "tieba.txt", "/opt/velunar/tieba.txt"},
      {kPosix, "/", "tieba.txt", "/tieba.txt"},
      {kPosix, "/a b", "tieba.txt", "/a b/tieba.txt"},
      {kPosix, "/a\\", "b", "/a\\/b"},
      {kPosix, "", "tieba.txt", "tieba.txt"},  // a bare name stays bare
      {kWindows, "C:\\tools", "tieba.txt", "C:\\tools\\tieba.txt"},
      {kWindows, "C:\\", "tieba.txt", "C:\\tieba.txt"},
      {kWindows, "C:/", "tieba.txt", "C:/tieba.txt"},
      {kWindows, "C:\\a b", "tieba.txt", "C:\\a b\\tieba.txt"},
      // The last byte is the second one of a character, not a separator.
      {kWindows, "C:\\x\x95\x5C", "tieba.txt", "C:\\x\x95\x5C\\tieba.txt"},
      {kWindows, "", "tieba.txt", "tieba.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.style == kPosix ? "posix " : "windows ") + c.dir);
    EXPECT_EQ(Join(c.dir, c.name, c.style), c.joined);
  }
  // What a path is split into joins back into it.
  const std::pair<Style, std::string> paths[] = {
      {kPosix, "/opt/velunar"}, {kPosix, "/velunar"}, {kPosix, "a/b"},
      {kWindows, "C:\\a\\b"},   {kWindows, "C:\\b"},  {kWindows, "\\\\server\\share\\b"},
  };
  for (const auto& [style, path] : paths) {
    EXPECT_EQ(Join(DirectoryOf(path, style), BaseName(path, style), style), path);
  }
}

TEST(Path, TheNativeStyleIsTheSystems) {
#ifdef _WIN32
  EXPECT_EQ(Separator(), '\\');
  EXPECT_EQ(DirectoryOf("C:\\a\\b"), "C:\\a");
#else
  EXPECT_EQ(Separator(), '/');
  EXPECT_EQ(DirectoryOf("/a\\b"), "/");
#endif
}

}  // namespace
}  // namespace velunar::platform::path
