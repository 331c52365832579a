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
#ifdef _WIN32
    const fs::path programDir = VELUNAR_TEST_BINARY_DIR;
#else
    const fs::path programDir = fs::canonical("/proc/self/exe").parent_path();
#endif
    EXPECT_EQ(fs::current_path(), programDir);
    EXPECT_EQ(session.settings().resultsDir, programDir);
  }
  EXPECT_EQ(platform::ApartmentDepth(), depth);
  fs::current_path(before);
}

}  // namespace
}  // namespace velunar
