/*
 * Checks three helpers against fixed expectations: cutting the directory out of a program path,
 * finding the running binary's own directory, and changing the current directory, where a refused
 * change is reported as false.
 */
#include "platform/program_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace velunar::platform {
namespace {

TEST(DirectoryOf, CutsAtTheLastSlash) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"/opt/tools/velunar", "/opt/tools"},
      {"/velunar", "/"},  // the root stays openable
      {"/dir with spaces/velunar", "/dir with spaces"},
      {"/a\\b/velunar", "/a\\b"},  // a backslash is a plain character here
      {"/\xe5\xb7\xa5\xe5\x85\xb7/velunar", "/\xe5\xb7\xa5\xe5\x85\xb7"},
      {"/\xb1\xed\x5c/velunar", "/\xb1\xed\x5c"},  // GB18030 bytes, 0x5C as a trail byte
      {"velunar", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryOf(c.path), c.expected);
  }
}

TEST(ProgramDir, IsTheDirectoryOfTheRunningBinary) {
  const std::string dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  // On Linux /proc/self/exe is a link to the running binary, so the expected directory comes from
  // the kernel.
  EXPECT_EQ(dir, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(MakeCurrentDirectory, ChangesTheCurrentDirectoryOrSaysItCannot) {
  const auto before = std::filesystem::current_path();
  EXPECT_FALSE(MakeCurrentDirectory(""));
  EXPECT_FALSE(MakeCurrentDirectory("/velunar-no-such-directory"));
  EXPECT_EQ(std::filesystem::current_path(), before);
  ASSERT_TRUE(MakeCurrentDirectory("/"));
  EXPECT_EQ(std::filesystem::current_path(), "/");
  // The current directory belongs to the whole process, so it is put back for tests that run
  // later.
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace velunar::platform
