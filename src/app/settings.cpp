#include "app/settings.h"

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
  // The root directory is the only one that ends in a slash.
  return programDir + (programDir.ends_with('/') ? "tieba.txt" : "/tieba.txt");
}

}  // namespace velunar
