#include "app/results_file.h"

#include <string>

namespace velunar {
namespace {

class ResultsFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "results file"; }
  std::string message(int) const override {
    return "no folder for the user's data: the home folder is not known";
  }
};

}  // namespace

std::error_code make_error_code(ResultsFileError error) {
  static const ResultsFileCategory category;
  return {static_cast<int>(error), category};
}

platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes) {
  if (settings.resultsDir.empty()) return make_error_code(ResultsFileError::kNoUserDataFolder);
  if (settings.resultsLocation == ResultsLocation::kUserData) {
    if (const std::error_code made = platform::MakeDirectories(settings.resultsDir)) return made;
  }
  return platform::SaveWholeFile(settings.ResultsFilePath(), bytes);
}

}  // namespace velunar
