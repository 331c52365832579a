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

}  // namespace velunar
