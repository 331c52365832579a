// The results file through the Win32 window: loaded at start, written by 保存.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/windows/failing_replace.h"
#include "support/results_file_cases.h"
#include "ui/win32/window_test_support.h"

namespace velunar {
namespace {

using test::AnswerMessage;
using test::AnswerOverwrite;
using test::DirectoryEntries;
using test::ModalAnswerer;
using test::ReadBytes;
using test::SeenMessage;
using test::WindowUnderTest;
using test::WriteBytes;
using win32::MainWindow;
namespace fs = std::filesystem;

using test::kEmojiName;
using test::kGbkText;
using test::kSeventeen;

// Clicks 保存 and answers the message box it shows.
SeenMessage Save(WindowUnderTest& t) {
  SeenMessage seen;
  ModalAnswerer answerer({AnswerMessage(seen)});
  SendMessageW(t.Find(L"按钮2"), BM_CLICK, 0, 0);
  EXPECT_TRUE(answerer.AllAnswered());
  EXPECT_EQ(answerer.Unexpected(), 0);
  return seen;
}

TEST(LoadResults, ShowsTheFileUpToItsFirstZeroByteAndLeavesItAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    std::wstring shown;
    std::string read;  // the box read back as text
  };
  const Case cases[] = {
      {"no file", std::nullopt, L"", ""},
      {"empty file", "", L"", ""},
      {"zero byte cuts", std::string("A\0B", 3), L"A", "A"},
      {"two lines", "x\r\ny", L"x\r\ny", "x\r\ny"},
      {"GBK text", kGbkText, L"你好", kGbkText},
      {"four-byte character", kEmojiName, L" @😀", kEmojiName},
      {"mentions", kSeventeen, L" @A @B @C @D\r\n @E", kSeventeen},
      {"lone line feeds become line breaks", "x\ny\r", L"x\r\ny\r\n", "x\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    if (c.file) WriteBytes(t.ResultsFile(), *c.file);
    MainWindow& window = t.Open();
    EXPECT_EQ(t.TextOf(L"编辑框2"), c.shown);
    EXPECT_EQ(window.Results(), c.read);
    EXPECT_EQ(fs::exists(t.ResultsFile()), c.file.has_value());
    if (c.file) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), *c.file);
    }
    EXPECT_EQ(DirectoryEntries(t.programDir).size(), c.file ? 1u : 0u);
    // The caret at the start, nothing to undo.
    DWORD start = 1, end = 1;
    SendMessageW(t.Find(L"编辑框2"), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_FALSE(SendMessageW(t.Find(L"编辑框2"), EM_CANUNDO, 0, 0));
  }
}

TEST(SaveResults, WritesTheBoxBytesExactlyAndOpensTheFileManager) {
  for (const test::SaveCase& c : test::SaveCases()) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    if (c.loaded) WriteBytes(t.ResultsFile(), *c.loaded);
    if (c.pasted.empty()) {
      t.Open();
    } else {
      // Ctrl+V typed into the box.
      MainWindow& window = t.OpenShown();
      SetFocus(t.Find(L"编辑框2"));
      test::SetClipboardText(t.Find(L"编辑框2"), std::wstring(c.pasted.begin(), c.pasted.end()));
      test::TypeKey(window, 'V', VK_CONTROL);
    }
    const SeenMessage seen = Save(t);
    EXPECT_EQ(ReadBytes(t.ResultsFile()), c.saved);
    std::wstring expected = L"OK.路径是：" + win32::ToWide(t.ResultsFile());
    if (c.kept) {
      const std::string keptAt = t.programDir + "\\tieba.old.txt";
      EXPECT_EQ(ReadBytes(keptAt), *c.kept);
      EXPECT_EQ(DirectoryEntries(t.programDir),
                (std::set<std::string>{"tieba.txt", "tieba.old.txt"}));
      expected += L"\n原来的文件改名为：" + win32::ToWide(keptAt);
    } else {
      EXPECT_EQ(DirectoryEntries(t.programDir), std::set<std::string>{"tieba.txt"});
    }
    EXPECT_EQ(seen.text, expected);
    EXPECT_EQ(seen.title, L"信息：");
    EXPECT_TRUE(seen.plain);
    EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
  }
}

TEST(LoadResults, AFileNotReadWholeIsToldOnceShownAndKeptBesideBySave) {
  WindowUnderTest t;
  const std::string file(
      "\xFF\xFE"
      "A\0\0\0B\0",
      8);  // UTF-16 with a zero character
  WriteBytes(t.ResultsFile(), file);
  SeenMessage told;
  {
    ModalAnswerer answerer({AnswerMessage(told)});
    MainWindow& window = t.OpenShown();
    for (int i = 0; i < 100 && !answerer.AllAnswered(); ++i) test::Pump(window, 20);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.Unexpected(), 0);
  }
  EXPECT_EQ(t.TextOf(L"编辑框2"), L"A");
  EXPECT_EQ(told.text.rfind(L"只读到了一部分：" + win32::ToWide(t.ResultsFile()) + L"\n", 0), 0u)
      << win32::FromWide(told.text);
  EXPECT_NE(told.text.find(L"保存时会先把这个文件改名留在旁边"), std::wstring::npos);
  EXPECT_EQ(told.title, L"信息：");

  const std::string keptAt = t.programDir + "\\tieba.old.txt";
  const SeenMessage saved = Save(t);
  EXPECT_EQ(saved.text, L"OK.路径是：" + win32::ToWide(t.ResultsFile()) + L"\n原来的文件改名为：" +
                            win32::ToWide(keptAt));
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "A");
  EXPECT_EQ(ReadBytes(keptAt), file);
}

TEST(SaveResults, AFileChangedOnDiskIsReplacedOnlyAfterOverwrite) {
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), " @A");
  MainWindow& window = t.Open();
  window.AppendResults(" @B");
  WriteBytes(t.ResultsFile(), " @A @C");  // another program saves meanwhile
  {
    SeenMessage question;
    ModalAnswerer answerer({AnswerOverwrite(question, false)});
    SendMessageW(t.Find(L"按钮2"), BM_CLICK, 0, 0);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.Unexpected(), 0);
    EXPECT_EQ(question.text, win32::ToWide(t.ResultsFile()) +
                                 L"\n这个文件在程序读过或存过之后被改过了。要覆盖它吗？");
    EXPECT_EQ(question.title, L"信息：");
    EXPECT_TRUE(question.plain) << "the buttons are 覆盖 and 取消";
  }
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @C");
  {
    SeenMessage question, seen;
    ModalAnswerer answerer({AnswerOverwrite(question, true), AnswerMessage(seen)});
    SendMessageW(t.Find(L"按钮2"), BM_CLICK, 0, 0);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(seen.text, L"OK.路径是：" + win32::ToWide(t.ResultsFile()));
  }
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @B");
  EXPECT_EQ(Save(t).text, L"OK.路径是：" + win32::ToWide(t.ResultsFile()));  // no question now
}

TEST(SaveResults, TypedLinesAreSavedWithCrLfAndNothingAdded) {
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), "an older and longer content");
  MainWindow& window = t.OpenShown();
  const HWND box = t.Find(L"编辑框2");
  SetWindowTextW(box, L"");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "");

  SetFocus(box);
  test::TypeText(window, L"x");
  test::TypeKey(window, VK_RETURN);
  test::TypeText(window, L"y");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "x\r\ny");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "x\r\ny");
}

TEST(SaveResults, ANewWindowShowsWhatWasSaved) {
  WindowUnderTest t;
  MainWindow& first = t.Open();
  SetWindowTextW(t.Find(L"编辑框2"), L" @甲 @乙\r\n @😀\r\n\r\n @丙");
  first.AppendResults(" @" + kGbkText);
  Save(t);
  const std::wstring shown = t.TextOf(L"编辑框2");
  const Text read = first.Results();

  t.Open();
  EXPECT_EQ(t.TextOf(L"编辑框2"), shown);
  EXPECT_EQ(t.window->Results(), read);
}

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
  const SeenMessage seen = Save(t);
  EXPECT_EQ(seen.text, L"OK.路径是：" + file);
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
  const SeenMessage failed = Save(t);
  EXPECT_EQ(failed.text.rfind(L"保存失败：" + file + L"\n", 0), 0u) << win32::FromWide(failed.text);
  EXPECT_EQ(failed.title, L"信息：");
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
    const SeenMessage failed = Save(t);
    step.Release();
    const std::wstring dir = win32::ToWide(t.programDir) + L"\\";
    std::wstring expected = L"保存失败：" + win32::ToWide(t.ResultsFile()) + L"\n" +
                            win32::ToWide(platform::windows::SystemMessage(c.error));
    if (c.namesNew) expected += L"\n新内容在：" + dir + win32::ToWide(step.tempName());
    if (c.namesOld) expected += L"\n原文件在：" + dir + win32::ToWide(step.backupName());
    EXPECT_EQ(failed.text, expected);
    Sleep(300);
    EXPECT_TRUE(t.fileManager.Starts(0).empty());
  }
}

}  // namespace
}  // namespace velunar
