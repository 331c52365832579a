#include "app/settings.h"

#include "build_settings.h"
#include "platform/path.h"
#include "platform/user_dirs.h"

namespace velunar {

Settings Settings::ForBuild(const std::string& programDir) {
  Settings s;
  s.resultsLocation =
      build::kResultsInUserData ? ResultsLocation::kUserData : ResultsLocation::kBesideProgram;
  s.resultsDir = ResultsDirFor(s.resultsLocation, programDir,
                               build::kResultsInUserData ? platform::UserDataDir() : "");
  s.forumHost = build::kForumHost;
  s.clientApiUrl = build::kClientApiUrl;
  s.mobileApiUrl = build::kMobileApiUrl;
  s.mobileApiPacing.interval = std::chrono::milliseconds(build::kMobileApiIntervalMs);
  s.contactUrl = build::kContactUrl;
  s.websiteUrl = build::kWebsiteUrl;
  s.threadsPerPage = build::kThreadsPerPage;
  return s;
}

std::string Settings::ResultsFilePath() const {
  // An unknown folder stays an empty path, not a file name without its folder.
  return resultsDir.empty() ? std::string() : platform::path::Join(resultsDir, "tieba.txt");
}

std::string ResultsDirFor(ResultsLocation location, const std::string& programDir,
                          const std::string& userDataDir) {
  if (location == ResultsLocation::kBesideProgram) return programDir;
  return userDataDir.empty() ? std::string() : platform::path::Join(userDataDir, "velunar");
}

}  // namespace velunar
