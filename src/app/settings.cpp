#include "app/settings.h"

#include "build_settings.h"
#include "platform/user_dirs.h"

namespace velunar {
namespace {

// The root directory is the only one that ends in a slash.
std::string Join(const std::string& dir, const char* name) {
  return dir + (dir.ends_with('/') ? "" : "/") + name;
}

}  // namespace

Settings Settings::ForBuild(const std::string& programDir) {
  Settings s;
  s.resultsLocation =
      build::kResultsInUserData ? ResultsLocation::kUserData : ResultsLocation::kBesideProgram;
  s.resultsDir = ResultsDirFor(s.resultsLocation, programDir,
                               build::kResultsInUserData ? platform::UserDataDir() : "");
  s.forumHost = build::kForumHost;
  s.contactUrl = build::kContactUrl;
  s.websiteUrl = build::kWebsiteUrl;
  s.threadsPerPage = build::kThreadsPerPage;
  return s;
}

std::string Settings::ResultsFilePath() const {
  return resultsDir.empty() ? std::string() : Join(resultsDir, "tieba.txt");
}

std::string ResultsDirFor(ResultsLocation location, const std::string& programDir,
                          const std::string& userDataDir) {
  if (location == ResultsLocation::kBesideProgram) return programDir;
  return userDataDir.empty() ? std::string() : Join(userDataDir, "velunar");
}

}  // namespace velunar
