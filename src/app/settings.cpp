#include "app/settings.h"

#include "base/text_ops.h"
#include "build_settings.h"

namespace velunar {

Settings Settings::ForBuild(std::string programDir) {
  Settings s;
  s.programDir = std::move(programDir);
  s.forumHost = build::kForumHost;
  s.contactUrl = build::kContactUrl;
  s.websiteUrl = build::kWebsiteUrl;
  s.threadsPerPage = build::kThreadsPerPage;
  return s;
}

std::string Settings::ResultsFilePath() const {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  // The root directory is the only one that ends in a separator (a whole character: a
  // "\\" byte can also end a two-byte character of the program's code page).
  std::string path = programDir;
  if (path.empty() || path.back() != kSeparator || !IsCharStart(path, path.size() - 1)) {
    path += kSeparator;
  }
  return path + "tieba.txt";
}

}  // namespace velunar
