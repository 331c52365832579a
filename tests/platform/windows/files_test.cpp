#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <utility>

#include "failing_replace.h"
#include "platform/error_text.h"
#include "platform/file_lock.h"
#include "support/temp_dir.h"
#include "win_test_support.h"

namespace velunar::platform {
namespace {

using test::LongPath;
using test::MakeDirectory;
using test::TempDir;
using windows::SystemMessage;

std::error_code SystemError(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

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
      ASSERT_TRUE(result.ok()) << result.error.message();
      EXPECT_EQ(ReadWholeFile(path), bytes);
    }
  }
}

// Replacing the file gives it a new identity; a file with other hard links keeps its
// identity and is written in place, so every name shows the new content.
TEST(WindowsFiles, AFileWithOtherLinksIsWrittenInPlace) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "0123456789 old and long").ok());
  ASSERT_TRUE(
      CreateHardLinkW(LongPath(dir / "other.txt").c_str(), LongPath(path).c_str(), nullptr));
  const SaveResult result = SaveWholeFile(path, "new");
  ASSERT_TRUE(result.ok()) << result.error.message();
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_EQ(ReadWholeFile(dir / "other.txt"), "new");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"other.txt", "tieba.txt"}));
}

TEST(WindowsFiles, KeepsTheOldFileAttributes) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "old").ok());
  ASSERT_TRUE(SetFileAttributesW(LongPath(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SaveWholeFile(path, "new").ok());
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_NE(GetFileAttributesW(LongPath(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// Another program that holds the file without sharing it: the save fails and the file is
// whole once that program lets go.
TEST(WindowsFiles, AFileHeldElsewhereWithoutSharingIsLeftWhole) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "old and whole").ok());
  const HANDLE held = CreateFileW(LongPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const SaveResult result = SaveWholeFile(path, "new content");
  CloseHandle(held);
  EXPECT_EQ(result.error, SystemError(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(SystemReason(result.error), SystemMessage(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadWholeFile(path), "old and whole");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"tieba.txt"});
}

// The replace step fails as ReplaceFileW is documented to, leaving the files as it says;
// the save then puts the old file back or the new one in place, and where neither can be,
// keeps both and names them. Never is the only copy of a content deleted.
TEST(WindowsFiles, AFailedReplaceLosesNeitherContent) {
  using Old = test::FailingReplace::Old;
  struct Case {
    const char* name;
    DWORD error;
    Old old;  // what the failed step did to the old file
    bool tempHeld, backupHeld;
    bool ok;
    // What each name holds afterwards; nullptr: there is no such file.
    const char* target;
    const char* temp;
    const char* backup;
  };
  const Case cases[] = {
      {"1175, nothing changed", ERROR_UNABLE_TO_REMOVE_REPLACED, Old::kUnchanged, false, false,
       false, "old", nullptr, nullptr},
      {"1175, the new file held", ERROR_UNABLE_TO_REMOVE_REPLACED, Old::kUnchanged, true, false,
       false, "old", "new", nullptr},
      {"1176 as documented with a backup name: nothing changed", ERROR_UNABLE_TO_MOVE_REPLACEMENT,
       Old::kUnchanged, false, false, false, "old", nullptr, nullptr},
      {"1176 as without a backup name: the new file is moved into place",
       ERROR_UNABLE_TO_MOVE_REPLACEMENT, Old::kGone, false, false, true, "new", nullptr, nullptr},
      {"1176, the new file held: kept and named", ERROR_UNABLE_TO_MOVE_REPLACEMENT, Old::kGone,
       true, false, false, nullptr, "new", nullptr},
      {"1177: the old file is put back", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, Old::kUnderBackupName,
       false, false, false, "old", nullptr, nullptr},
      {"1177, the old file held: the new file is moved into place",
       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, Old::kUnderBackupName, false, true, true, "new", nullptr,
       "old"},
      {"1177, both held: both kept and named", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
       Old::kUnderBackupName, true, true, false, nullptr, "new", "old"},
      {"another error, nothing changed", ERROR_ACCESS_DENIED, Old::kUnchanged, false, false, false,
       "old", nullptr, nullptr},
      {"another error, the old file gone", ERROR_ACCESS_DENIED, Old::kGone, false, false, true,
       "new", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "tieba.txt";
    ASSERT_TRUE(SaveWholeFile(path, "old").ok());
    test::FailingReplace step({c.error, c.old, c.tempHeld, c.backupHeld});
    const SaveResult result = SaveWholeFile(path, "new");
    step.Release();
    const std::string& tempName = step.tempName();
    const std::string& backupName = step.backupName();
    ASSERT_FALSE(tempName.empty());
    EXPECT_EQ(backupName.substr(0, backupName.size() - 4), tempName.substr(0, tempName.size() - 4));

    EXPECT_EQ(result.ok(), c.ok);
    EXPECT_EQ(result.error, c.ok ? std::error_code() : SystemError(c.error));
    if (!c.ok) {
      EXPECT_EQ(SystemReason(result.error), SystemMessage(c.error));
    }
    std::set<std::string> expected;
    const auto expect = [&](const char* content, const std::string& name) {
      if (content == nullptr) return;
      expected.insert(name);
      EXPECT_EQ(ReadWholeFile(dir / name), content) << name;
    };
    expect(c.target, "tieba.txt");
    expect(c.temp, tempName);
    expect(c.backup, backupName);
    EXPECT_EQ(dir.Entries(), expected);
    // Named, as the caller named the target, when there is no file in its place.
    const bool named = c.target == nullptr;
    EXPECT_EQ(result.newContentAt, named && c.temp ? dir / tempName : "");
    EXPECT_EQ(result.oldContentAt, named && c.backup ? dir / backupName : "");
  }
}

// ReplaceFileW moves the old file aside before it moves the new one in: a locker that has
// waited for the old file's holder finds the name free in that moment, and must wait for
// the new file rather than take the free name for a missing file and hold nothing.
TEST(WindowsFiles, ALockTakenWhileASaveReplacesTheFileHoldsTheNewOne) {
  TempDir dir;
  const std::string path = dir / "tieba.txt";
  ASSERT_TRUE(SaveWholeFile(path, "old").ok());
  FileLock first;
  ASSERT_FALSE(first.Take(path, false));
  FileLock taker;
  std::error_code took;
  std::thread taking([&] { took = taker.Take(path, false); });
  Sleep(300);  // the taker waits for the first holder meanwhile
  windows::ReplaceStep real = std::exchange(
      windows::SaveReplaceStep(), [&](const std::wstring& replaced, const std::wstring& replacement,
                                      const std::wstring& backup) {
        if (!MoveFileExW(replaced.c_str(), backup.c_str(), 0)) return false;
        first.Release();
        Sleep(50);
        const bool moved = MoveFileExW(replacement.c_str(), replaced.c_str(), 0) != 0;
        DeleteFileW(backup.c_str());
        return moved;
      });
  const SaveResult saved = SaveWholeFile(path, "new");
  windows::SaveReplaceStep() = std::move(real);
  taking.join();
  EXPECT_TRUE(saved.ok());
  EXPECT_FALSE(took);
  EXPECT_TRUE(taker.Held());
  EXPECT_FALSE(taker.Created());
  EXPECT_EQ(ReadWholeFile(path), "new");
}

}  // namespace
}  // namespace velunar::platform
