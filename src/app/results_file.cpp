#include "app/results_file.h"

namespace velunar {

platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes) {
  if (settings.resultsDir.empty()) {
    return {false, "no folder for the user's data: the home folder is not known"};
  }
  if (settings.resultsLocation == ResultsLocation::kUserData) {
    platform::SaveResult made = platform::MakeDirectories(settings.resultsDir);
    if (!made.ok) return made;
  }
  return platform::SaveWholeFile(settings.ResultsFilePath(), bytes);
}

}  // namespace velunar
