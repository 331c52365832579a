#pragma once

#include <string>
#include <vector>

#include "app/harvest.h"
#include "platform/http_client.h"

namespace velunar {

// Where the results file lives: next to the program (a build run from its own folder, the
// Windows exe), or in the user's data folder (installed packages, whose program folder is
// not the user's to write).
enum class ResultsLocation { kBesideProgram, kUserData };

// Everything the window and the harvest take from outside. The program uses
// ForBuild(); tests give their own directory, host, commands and time-outs.
struct Settings {
  // The folder that holds the results file, no trailing slash; empty when the user's data
  // folder is asked for and no home is known.
  std::string resultsDir;
  // With kUserData the folder is made when the file is first saved.
  ResultsLocation resultsLocation = ResultsLocation::kBesideProgram;
  std::string forumHost;
  // Where the forum's client API is asked; empty: nowhere (every request fails at once).
  std::string clientApiUrl;
  // Where the forum's mobile-web JSON call is asked; empty: it is not asked.
  std::string mobileApiUrl;
  MobileApiPacing mobileApiPacing;
  std::string contactUrl;
  std::string websiteUrl;
  int threadsPerPage = 50;
  platform::HttpTimeouts timeouts;
#ifdef _WIN32
  // Started with the results folder appended after a successful save.
  std::vector<std::string> fileManagerCommand{"explorer.exe"};
  // Started with the address appended by the hyperlink boxes; none: the shell's "open".
  std::vector<std::string> urlOpenerCommand;
#else
  // Started with the results folder appended after a successful save.
  std::vector<std::string> fileManagerCommand{"xdg-open"};
  // Started with the address appended by the hyperlink boxes.
  std::vector<std::string> urlOpenerCommand{"xdg-open"};
#endif

  static Settings ForBuild(const std::string& programDir);
  std::string ResultsFilePath() const;
  // What the harvest takes of these.
  HarvestParams Harvest() const {
    return {forumHost, clientApiUrl, threadsPerPage, mobileApiUrl, mobileApiPacing};
  }
};

// The results folder for `location`: `programDir` itself, or a "velunar" folder in
// `userDataDir` (empty when that is empty).
std::string ResultsDirFor(ResultsLocation location, const std::string& programDir,
                          const std::string& userDataDir);

}  // namespace velunar
