#include "app/settings.h"

#include "base/text_ops.h"
#include "build_settings.h"
#include "platform/user_dirs.h"

namespace velunar {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The root directory is the only one that ends in a separator (a whole character: a "\\"
// byte can also end a two-byte character of the program's code page).
std::string Join(const std::string& dir, const char* name) {
  const bool endsInSeparator =
      !dir.empty() && dir.back() == kSeparator && IsCharStart(dir, dir.size() - 1);
  return dir + (endsInSeparator ? "" : std::string(1, kSeparator)) + name;
}

}  // namespace

Settings Settings::ForBuild(const std::string& programDir) {
  Settings s;
  s.resultsLocation =
      build::kResultsInUserData ? ResultsLocation::kUserData : ResultsLocation::kBesideProgram;
  s.resultsDir = ResultsDirFor(s.resultsLocation, programDir,
                               build::kResultsInUserData ? platform::UserDataDir() : "");
  s.forumHost = build::kForumHost;
  s.clientApiUrl = build::kClientApiUrl;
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
