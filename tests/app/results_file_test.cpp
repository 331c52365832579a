#include "app/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error_text.h"
#include "support/temp_dir.h"

namespace velunar {
namespace {

using test::ReadBytes;
using test::TempDir;
namespace fs = std::filesystem;

// A path written with "/" as this system joins it.
std::string Native(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

TEST(ResultsDirFor, IsTheProgramFolderOrAFolderInTheUserData) {
  struct Case {
    ResultsLocation location;
    std::string programDir;
    std::string userDataDir;
    std::string expected;
  };
  const Case cases[] = {
      {ResultsLocation::kBesideProgram, "/opt/velunar", "/home/u/.local/share", "/opt/velunar"},
      {ResultsLocation::kBesideProgram, "/", "", "/"},
      {ResultsLocation::kUserData, "/usr/bin", Native("/home/u/.local/share"),
       Native("/home/u/.local/share/velunar")},
      {ResultsLocation::kUserData, "/usr/bin", Native("/"), Native("/velunar")},
      {ResultsLocation::kUserData, "/usr/bin", "", ""},  // no home: no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ResultsDirFor(c.location, c.programDir, c.userDataDir), c.expected);
  }
  Settings s;
  s.resultsDir = Native("/");
  EXPECT_EQ(s.ResultsFilePath(), Native("/tieba.txt"));
  s.resultsDir = Native("/home/u/.local/share/velunar");
  EXPECT_EQ(s.ResultsFilePath(), Native("/home/u/.local/share/velunar/tieba.txt"));
  s.resultsDir.clear();
  EXPECT_EQ(s.ResultsFilePath(), "");
}

TEST(SaveResultsFile, MakesOnlyTheUserDataFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the reasons are strerror texts; the Windows exe keeps its file beside itself";
#endif
  struct Case {
    const char* name;
    ResultsLocation location;
    const char* dir;    // relative to a fresh directory; nullptr: no folder known
    std::string error;  // empty: saved
  };
  const Case cases[] = {
      {"user data, folders missing", ResultsLocation::kUserData, "share/velunar", ""},
      {"user data, folder there", ResultsLocation::kUserData, ".", ""},
      {"user data, file in the way", ResultsLocation::kUserData, "file/velunar",
       std::strerror(ENOTDIR)},
      {"user data, no home", ResultsLocation::kUserData, nullptr,
       "no folder for the user's data: the home folder is not known"},
      {"program folder gone", ResultsLocation::kBesideProgram, "gone", std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    test::WriteBytes(root / "file", "x");
    Settings settings;
    settings.resultsLocation = c.location;
    if (c.dir != nullptr) settings.resultsDir = root / c.dir;

    const platform::SaveResult result = SaveResultsFile(settings, "\xBC\xD7");
    EXPECT_EQ(result.ok(), c.error.empty());
    EXPECT_EQ(result.error ? platform::SystemReason(result.error) : "", c.error);
    if (result.ok()) {
      EXPECT_EQ(ReadBytes(settings.ResultsFilePath()), "\xBC\xD7");
    } else if (c.dir != nullptr) {
      EXPECT_FALSE(fs::exists(settings.resultsDir));
    }
  }
}

}  // namespace
}  // namespace velunar
