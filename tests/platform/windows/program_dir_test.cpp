/*
 * Checks that a program can report the directory it runs from, and that changing the current
 * directory either works or returns false. The first test runs a copy of the test child and
 * compares what it prints; the second changes the directory of the test process itself and so has
 * to put it back.
 */
#include "platform/program_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/files.h"
#include "platform/process.h"
#include "support/temp_dir.h"
#include "win_test_support.h"

namespace velunar::platform {
namespace {

using namespace std::chrono_literals;
using test::LongPath;
using test::MakeDirectory;
using test::TempDir;

// The program copied into a deep directory with a non-ASCII name reports that directory.
// (Not past MAX_PATH: no program starts from there without a long-path manifest.)
TEST(WindowsProgramDir, IsTheDirectoryOfTheRunningProgramUnderAnyName) {
  TempDir dir;
  std::string where = dir.path() + "\\\xb9\xa4\xbe\xdf\x81\x5c";
  ASSERT_TRUE(MakeDirectory(where));
  // A round adds 12 or 13 bytes, so a shorter start ends at 200 to 212 bytes, and "\child.exe"
  // adds 10 more.
  for (int i = 0; where.size() < 200; ++i) {
    where += "\\directory-" + std::to_string(i);
    ASSERT_TRUE(MakeDirectory(where));
  }
  const std::string copy = where + "\\child.exe";
  ASSERT_TRUE(CopyFileW(LongPath(VELUNAR_TEST_CHILD).c_str(), LongPath(copy).c_str(), TRUE));
  EXPECT_EQ(RunForOutput({copy, "program-dir"}, 20s), where);
}

TEST(WindowsProgramDir, MakeCurrentDirectoryChangesItOrSaysItCannot) {
  TempDir dir;
  const std::string where = dir.path() + "\\\xb9\xa4\xbe\xdf";
  ASSERT_TRUE(MakeDirectory(where));
  wchar_t before[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  EXPECT_FALSE(MakeCurrentDirectory(""));
  EXPECT_FALSE(MakeCurrentDirectory(dir / "velunar-no-such-directory"));
  ASSERT_TRUE(MakeCurrentDirectory(where));
  ASSERT_TRUE(SaveWholeFile("here.txt", "here").ok());
  // Must come before `dir` ends: Windows does not remove a directory that is a process's current
  // one.
  SetCurrentDirectoryW(before);
  EXPECT_EQ(ReadWholeFile(where + "\\here.txt"), "here");
}

}  // namespace
}  // namespace velunar::platform
