#include "app/program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/apartment.h"
#include "platform/program_dir.h"

namespace velunar {
namespace {

namespace fs = std::filesystem;

TEST(ProgramSession, HoldsTheApartmentAndWorksFromTheProgramDirectory) {
  const fs::path before = fs::current_path();
  const int depth = platform::ApartmentDepth();
  {
    ProgramSession session;
    EXPECT_EQ(platform::ApartmentDepth(), depth + 1);
    EXPECT_EQ(session.settings().programDir, fs::canonical("/proc/self/exe").parent_path());
    EXPECT_EQ(fs::current_path(), session.settings().programDir);
  }
  EXPECT_EQ(platform::ApartmentDepth(), depth);
  fs::current_path(before);
}

}  // namespace
}  // namespace velunar
