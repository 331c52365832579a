/*
 * Compares ProgramDir with the folder of the binary that /proc/self/exe points to, and checks that
 * a refused change of directory leaves the process where it was.
 */
#include "platform/program_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace velunar::platform {
namespace {

TEST(ProgramDir, IsTheDirectoryOfTheRunningBinary) {
  const std::string dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(MakeCurrentDirectory, ChangesTheCurrentDirectoryOrSaysItCannot) {
  // The current directory belongs to the whole process, so it is noted here and set back at the
  // end.
  const auto before = std::filesystem::current_path();
  EXPECT_FALSE(MakeCurrentDirectory(""));
  EXPECT_FALSE(MakeCurrentDirectory("/velunar-no-such-directory"));
  EXPECT_EQ(std::filesystem::current_path(), before);
  ASSERT_TRUE(MakeCurrentDirectory("/"));
  EXPECT_EQ(std::filesystem::current_path(), "/");
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace velunar::platform
