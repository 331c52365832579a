#pragma once

#include <string>
#include <vector>

#include "platform/http_client.h"

namespace velunar {

// Everything the window and the harvest take from outside. The program uses
// ForBuild(); tests give their own directory, host, commands and time-outs.
struct Settings {
  std::string programDir;  // no trailing slash
  std::string forumHost;
  std::string contactUrl;
  std::string websiteUrl;
  int threadsPerPage = 50;
  platform::HttpTimeouts timeouts;
#ifdef _WIN32
  // Started with the directory appended after a successful save.
  std::vector<std::string> fileManagerCommand{"explorer.exe"};
  // Started with the address appended by the hyperlink boxes; none: the shell's "open".
  std::vector<std::string> urlOpenerCommand;
#else
  // Started with the directory appended after a successful save.
  std::vector<std::string> fileManagerCommand{"xdg-open"};
  // Started with the address appended by the hyperlink boxes.
  std::vector<std::string> urlOpenerCommand{"xdg-open"};
#endif

  static Settings ForBuild(std::string programDir);
  std::string ResultsFilePath() const;
};

}  // namespace velunar
