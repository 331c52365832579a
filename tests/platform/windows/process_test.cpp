#include "platform/process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "win_test_support.h"

namespace velunar::platform {
namespace {

using namespace std::chrono_literals;
using test::AwaitFile;
using test::TempDir;

const std::string kChild = VELUNAR_TEST_CHILD;
const std::string kWindowChild = VELUNAR_TEST_WINDOW_CHILD;

// Ends the child that wrote its process id to `pidFile`.
void EndChild(const std::string& pidFile) {
  ASSERT_TRUE(AwaitFile(pidFile));
  Sleep(100);
  const auto pid = static_cast<DWORD>(std::stoul(ReadWholeFile(pidFile)));
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(process, nullptr);
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 10'000);
  CloseHandle(process);
}

// Each argument must reach the program whole, as the C runtime splits the command line:
// spaces, quotes, trailing backslashes, and what a shell would take as its own.
TEST(WindowsProcess, PassesEveryArgumentWhole) {
  TempDir dir;
  const std::string out = dir / "args";
  const std::vector<std::string> args = {
      R"(C:\dir with spaces\)",
      R"(C:\no-spaces\)",
      R"(\\server\share\)",
      R"(say "hi")",
      R"(a\"b)",
      R"(a\\b)",
      "\"",
      "",
      "tab\there",
      "%PATH% & | > < ^",
      "\xb9\xa4\xbe\xdf \x81\x5c",  // 工具 乗 in the program's code page
  };
  std::vector<std::string> argv = {kChild, "record", out};
  argv.insert(argv.end(), args.begin(), args.end());
  ASSERT_TRUE(StartProgram(argv));
  ASSERT_TRUE(AwaitFile(out + ".done"));
  std::string expected;
  for (const std::string& a : args) expected += "[" + a + "]";
  EXPECT_EQ(ReadWholeFile(out), expected);
}

// Not every program splits its command line as the C runtime does: explorer.exe, which
// gets the results folder after a save, also splits at commas. So each argument goes in
// quotes, as the raw command line shows.
TEST(WindowsProcess, PutsEveryArgumentInQuotesOnTheCommandLine) {
  struct Case {
    std::string arg;
    std::string onLine;
  };
  const Case cases[] = {
      {"\xb9\xa4\xbe\xdf,v2", "\"\xb9\xa4\xbe\xdf,v2\""},  // 工具,v2
      {"a;b", R"("a;b")"},
      {"x=y", R"("x=y")"},
      {R"(C:\dir with spaces)", R"("C:\dir with spaces")"},
      {R"(C:\dir\)", R"("C:\dir\\")"},
      {R"(say "hi")", R"("say \"hi\"")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const std::string out = dir / "line";
    ASSERT_TRUE(StartProgram({kChild, "command-line", out, c.arg}));
    ASSERT_TRUE(AwaitFile(out + ".done"));
    EXPECT_EQ(ReadWholeFile(out),
              "\"" + kChild + "\" \"command-line\" \"" + out + "\" " + c.onLine);
  }
}

TEST(WindowsProcess, FailsForWhatCannotStart) {
  TempDir dir;
  ASSERT_TRUE(SaveWholeFile(dir / "not-a-program.exe", "text").ok());
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"velunar-no-such-program"},
      {dir / "missing.exe"},
      {dir / "not-a-program.exe"},
      {kChild, std::string("cut\0short", 9)},  // a zero would end the command line early
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.empty() ? "<none>" : argv[0]);
    EXPECT_FALSE(StartProgram(argv));
    EXPECT_FALSE(StartProgramWatched(argv, 100ms));
    EXPECT_EQ(RunForOutput(argv, 1s), std::nullopt);
  }
}

TEST(WindowsProcess, WatchedCountsAnEarlyFailureOnly) {
  EXPECT_TRUE(StartProgramWatched({kChild, "exit", "0"}, 20s));
  EXPECT_FALSE(StartProgramWatched({kChild, "exit", "3"}, 20s));
  TempDir dir;
  const std::string pidFile = dir / "pid";
  EXPECT_TRUE(StartProgramWatched({kChild, "pid", pidFile}, 200ms));
  EndChild(pidFile);
}

// A program with a window is given up to a second to be ready for input before the caller
// goes on, so that a message box shown next does not come up under that window.
TEST(WindowsProcess, StartWaitsAtMostASecondForTheProgramToBeReady) {
  struct Case {
    const char* delayMs;
    bool readyOnReturn;
  };
  for (const Case& c : {Case{"300", true}, Case{"6000", false}}) {
    SCOPED_TRACE(c.delayMs);
    TempDir dir;
    const std::string ready = dir / "ready";
    ASSERT_TRUE(StartProgram({kWindowChild, ready, c.delayMs}));
    EXPECT_EQ(test::Exists(ready), c.readyOnReturn);
    EndChild(ready + ".pid");
  }
}

TEST(WindowsProcess, RunForOutputGivesStandardOutputOfASuccessfulRun) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"output", {"print", "one", "two words"}, "one\ntwo words\n"},
      {"no output", {"print"}, ""},
      {"failure", {"exit", "1"}, std::nullopt},
      {"stderr is not output", {"stderr", "oops"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {kChild};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunForOutput(argv, 20s), c.expected);
  }
}

TEST(WindowsProcess, RunForOutputEndsAProgramThatOverrunsItsLimit) {
  TempDir dir;
  const std::string pidFile = dir / "pid";
  EXPECT_EQ(RunForOutput({kChild, "pid", pidFile}, 2s), std::nullopt);
  const ByteString pid = ReadWholeFile(pidFile);
  ASSERT_FALSE(pid.empty());
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
  if (process != nullptr) {
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    CloseHandle(process);
  }
}

}  // namespace
}  // namespace velunar::platform
