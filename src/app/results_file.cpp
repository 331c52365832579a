/*
 * Reads and saves the results file where the settings place it, and words the failures for the
 * user. When the settings hold no folder, reading and saving both stop before touching the disk
 * and return this file's own error code, so callers report it like a system error.
 */
#include "app/results_file.h"

#include <string>

#include "app/program_text.h"
#include "platform/error_text.h"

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
  // Error codes are equal only when they refer to the same category object, so every code shares
  // this one.
  static const ResultsFileCategory category;
  return {static_cast<int>(error), category};
}

platform::ReadResult ReadResultsFile(const Settings& settings) {
  if (settings.resultsDir.empty())
    return {{}, make_error_code(ResultsFileError::kNoUserDataFolder)};
  return platform::ReadFileIfPresent(settings.ResultsFilePath());
}

platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes) {
  if (settings.resultsDir.empty()) return make_error_code(ResultsFileError::kNoUserDataFolder);
  if (settings.resultsLocation == ResultsLocation::kUserData) {
    // A folder that cannot be made ends the save with that error, before anything is written.
    if (const std::error_code made = platform::MakeDirectories(settings.resultsDir)) return made;
  }
  return platform::SaveWholeFile(settings.ResultsFilePath(), bytes);
}

Text ReadFailedMessage(const std::string& path, const platform::ReadResult& read) {
  return ProgramText("读取失败：") + SystemText(path) + "\n" +
         SystemText(platform::SystemReason(read.error));
}

Text SaveFailedMessage(const std::string& path, const platform::SaveResult& saved) {
  std::string reason = platform::SystemReason(saved.error);
  // The added words are ASCII, the same in UTF-8 and the program's code page, so they can join the
  // reason before SystemText treats it as a whole.
  if (saved.putBackError) {
    reason +=
        " (the old content could not be put back: " + platform::SystemReason(saved.putBackError) +
        ")";
  }
  Text message = ProgramText("保存失败：") + SystemText(path) + "\n" + SystemText(reason);
  // A save that failed half way names the files that now hold the contents.
  if (!saved.newContentAt.empty()) {
    message += '\n';
    message += ProgramText("新内容在：") + SystemText(saved.newContentAt);
  }
  if (!saved.oldContentAt.empty()) {
    message += '\n';
    message += ProgramText("原文件在：") + SystemText(saved.oldContentAt);
  }
  return message;
}

}  // namespace velunar
