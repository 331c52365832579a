#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "support/temp_dir.h"
#include "win_test_support.h"

namespace velunar::platform {
namespace {

using test::LongPath;
using test::MakeDirectory;
using test::TempDir;
using windows::SystemMessage;

// Non-ASCII names in the program's code page (GB18030): 工具 and 乗, whose second byte is
// 0x5C, the code of "\".
const std::string kTools = "\xb9\xa4\xbe\xdf";
const std::string kBackslashTrail = "\x81\x5c";

TEST(WindowsFiles, SavesAndReadsExactlyTheBytesUnderAnyName) {
  TempDir dir;
  std::string deep = dir.path() + "\\" + kTools + kBackslashTrail;
  ASSERT_TRUE(MakeDirectory(deep));
  // Past MAX_PATH (260 characters).
  std::string longDir = deep;
  for (int i = 0; longDir.size() < 300; ++i) {
    longDir += "\\directory-" + std::to_string(i);
    ASSERT_TRUE(MakeDirectory(longDir)) << longDir.size();
  }
  const std::string cases[] = {
      dir / "tieba.txt", deep + "\\" + kTools + ".txt", longDir + "\\tieba.txt",
      dir.path() + "/forward/../tieba2.txt",  // any separator, relative parts resolved
  };
  const ByteString contents[] = {"x\r\ny", "", {"\0\xff\x81\x30", 4}, std::string(200'000, 'z')};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    for (const ByteString& bytes : contents) {
      const SaveResult result = SaveWholeFile(path, bytes);
      ASSERT_TRUE(result.ok) << result.error;
      EXPECT_EQ(ReadWholeFile(path), bytes);
    }
  }
}

TEST(WindowsFiles, ReadsNothingFromWhatIsNotAFile) {
  TempDir dir;
  EXPECT_EQ(ReadWholeFile(""), "");
  EXPECT_EQ(ReadWholeFile(dir / "missing"), "");
  EXPECT_EQ(ReadWholeFile(dir.path()), "");
}

// Replacing the file gives it a new identity; a file with other hard links keeps its
// identity and is written in place, so every name shows the new content.
TEST(WindowsFiles, AFileWithOtherLinksIsWrittenInPlace) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "0123456789 old and long").ok);
  ASSERT_TRUE(
      CreateHardLinkW(LongPath(dir / "other.txt").c_str(), LongPath(path).c_str(), nullptr));
  const SaveResult result = SaveWholeFile(path, "new");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_EQ(ReadWholeFile(dir / "other.txt"), "new");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"other.txt", "tieba.txt"}));
}

TEST(WindowsFiles, KeepsTheOldFileAttributes) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "old").ok);
  ASSERT_TRUE(SetFileAttributesW(LongPath(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SaveWholeFile(path, "new").ok);
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_NE(GetFileAttributesW(LongPath(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, RefusesWhatCannotBeWrittenAndLeavesItAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::string path;  // relative to the directory; empty: the empty path
    DWORD error;
  };
  const Case cases[] = {
      {"read-only file",
       [](const TempDir& d) {
         ASSERT_TRUE(SaveWholeFile(d / "tieba.txt", "keep me").ok);
         SetFileAttributesW(LongPath(d / "tieba.txt").c_str(), FILE_ATTRIBUTE_READONLY);
       },
       "tieba.txt", ERROR_ACCESS_DENIED},
      {"directory in the way", [](const TempDir& d) { MakeDirectory(d / "tieba.txt"); },
       "tieba.txt", ERROR_ACCESS_DENIED},
      {"directory gone", [](const TempDir&) {}, "gone/tieba.txt", ERROR_PATH_NOT_FOUND},
      {"empty path", [](const TempDir&) {}, "", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const std::set<std::string> before = dir.Entries();
    const std::string path = c.path.empty() ? "" : dir / c.path;
    const SaveResult result = SaveWholeFile(path, "new content");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, SystemMessage(c.error));
    EXPECT_EQ(dir.Entries(), before);
    SetFileAttributesW(LongPath(dir / "tieba.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    const ByteString now = ReadWholeFile(dir / "tieba.txt");
    if (!now.empty()) {
      EXPECT_EQ(now, "keep me");
    }
  }
}

// Another program that holds the file without sharing it: the save fails and the file is
// whole once that program lets go.
TEST(WindowsFiles, AFileHeldElsewhereWithoutSharingIsLeftWhole) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "old and whole").ok);
  const HANDLE held = CreateFileW(LongPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const SaveResult result = SaveWholeFile(path, "new content");
  CloseHandle(held);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, SystemMessage(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadWholeFile(path), "old and whole");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"tieba.txt"});
}

}  // namespace
}  // namespace velunar::platform
