// The results file through the Win32 window: loaded at start, written by 保存.

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "platform/windows/failing_replace.h"
#include "support/window_save_tests.h"
#include "ui/win32/window_test_support.h"

namespace velunar::test {
INSTANTIATE_TYPED_TEST_SUITE_P(ResultsFile, ResultsFileThroughWindow, WindowUnderTest);
}  // namespace velunar::test

namespace velunar {
namespace {

using test::DirectoryEntries;
using test::ReadBytes;
using test::Told;
using test::Utf8Of;
using test::WindowUnderTest;
using test::WriteBytes;
using win32::MainWindow;

using test::kGbkText;
using test::kSeventeen;

TEST(SaveResults, AProgramDirectoryWithChineseAndEmojiInItsName) {
  WindowUnderTest t;
  // "程序 😀" in the program's code page.
  t.programDir = t.root / "\xB3\xCC\xD0\xF2 \x94\x39\xFC\x36";
  ASSERT_TRUE(CreateDirectoryW(win32::ToWide(t.programDir).c_str(), nullptr));
  t.settings.resultsDir = t.programDir;
  const std::wstring file = win32::ToWide(t.ResultsFile());
  const HANDLE out =
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(out, kSeventeen.data(), static_cast<DWORD>(kSeventeen.size()), &written, nullptr);
  CloseHandle(out);

  MainWindow& window = t.Open();
  EXPECT_EQ(window.Results(), kSeventeen);
  window.AppendResults(" @" + kGbkText);
  const Told seen = Save(t);
  EXPECT_EQ(seen.text, Utf8Of(L"OK.路径是：" + file));
  EXPECT_EQ(file.substr(file.size() - 15), L"程序 😀\\tieba.txt");
  const HANDLE in =
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  std::string bytes(64, '\0');
  DWORD got = 0;
  ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(in);
  bytes.resize(got);
  EXPECT_EQ(bytes, kSeventeen + " @" + kGbkText);
  EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
}

TEST(SaveResults, AReadOnlyFileIsKeptAndTheFailureIsShown) {
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), "keep me");
  const std::wstring file = win32::ToWide(t.ResultsFile());
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  t.Open();
  SetWindowTextW(t.Find(L"编辑框2"), L"new");
  const Told failed = Save(t);
  EXPECT_TRUE(failed.text.starts_with(Utf8Of(L"保存失败：" + file + L"\n"))) << failed.text;
  EXPECT_EQ(failed.title, "信息：");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "keep me");
  EXPECT_EQ(DirectoryEntries(t.programDir), std::set<std::string>{"tieba.txt"});
  Sleep(300);
  EXPECT_TRUE(t.fileManager.Starts(0).empty());  // no file manager after a failed save
}

// A replace that fails and leaves tieba.txt as it was says what it always says; one that
// leaves no tieba.txt says where the contents are.
TEST(SaveResults, AFailedReplaceSaysWhereTheContentsAre) {
  using Old = test::FailingReplace::Old;
  struct Case {
    const char* name;
    DWORD error;
    Old old;
    bool tempHeld, backupHeld;
    bool namesNew, namesOld;
  };
  const Case cases[] = {
      {"nothing changed", ERROR_UNABLE_TO_REMOVE_REPLACED, Old::kUnchanged, false, false, false,
       false},
      {"the old file gone, the new one held", ERROR_UNABLE_TO_MOVE_REPLACEMENT, Old::kGone, true,
       false, true, false},
      {"both held", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, Old::kUnderBackupName, true, true, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    WriteBytes(t.ResultsFile(), "old");
    t.Open();
    SetWindowTextW(t.Find(L"编辑框2"), L"new");
    test::FailingReplace step({c.error, c.old, c.tempHeld, c.backupHeld});
    const Told failed = Save(t);
    step.Release();
    const std::wstring dir = win32::ToWide(t.programDir) + L"\\";
    std::wstring expected = L"保存失败：" + win32::ToWide(t.ResultsFile()) + L"\n" +
                            win32::ToWide(platform::windows::SystemMessage(c.error));
    if (c.namesNew) expected += L"\n新内容在：" + dir + win32::ToWide(step.tempName());
    if (c.namesOld) expected += L"\n原文件在：" + dir + win32::ToWide(step.backupName());
    EXPECT_EQ(failed.text, Utf8Of(expected));
    Sleep(300);
    EXPECT_TRUE(t.fileManager.Starts(0).empty());
  }
}

}  // namespace
}  // namespace velunar
