#include "app/results_file.h"

#include "app/program_text.h"

namespace velunar {
namespace {

constexpr const char* kNoDataFolder = "no folder for the user's data: the home folder is not known";

}  // namespace

platform::ReadResult ReadResultsFile(const Settings& settings) {
  if (settings.resultsDir.empty()) return {false, {}, kNoDataFolder};
  return platform::ReadFileIfPresent(settings.ResultsFilePath());
}

platform::SaveResult SaveResultsFile(const Settings& settings, std::string_view bytes) {
  if (settings.resultsDir.empty()) return {false, kNoDataFolder};
  if (settings.resultsLocation == ResultsLocation::kUserData) {
    platform::SaveResult made = platform::MakeDirectories(settings.resultsDir);
    if (!made.ok) return made;
  }
  return platform::SaveWholeFile(settings.ResultsFilePath(), bytes);
}

Text ReadFailedMessage(const std::string& path, const platform::ReadResult& read) {
  return ProgramText("读取失败：") + SystemText(path) + "\n" + SystemText(read.error);
}

Text SaveFailedMessage(const std::string& path, const platform::SaveResult& saved) {
  Text message = ProgramText("保存失败：") + SystemText(path) + "\n" + SystemText(saved.error);
  if (!saved.newContentAt.empty()) {
    message += "\n" + ProgramText("新内容在：") + SystemText(saved.newContentAt);
  }
  if (!saved.oldContentAt.empty()) {
    message += "\n" + ProgramText("原文件在：") + SystemText(saved.oldContentAt);
  }
  return message;
}

}  // namespace velunar
