#include "app/main_window_commands.h"

#include <string>
#include <vector>

#include "app/program_text.h"
#include "app/results_file.h"
#include "base/text_ops.h"
#include "platform/error_text.h"
#include "platform/files.h"
#include "platform/opener.h"
#include "platform/process.h"

namespace velunar {
namespace {

struct SaveTexts {
  Text saved = ProgramText("OK.路径是：");
  Text failed = ProgramText("保存失败：");
  Text newContentAt = ProgramText("新内容在：");
  Text oldContentAt = ProgramText("原文件在：");
};

const SaveTexts& Texts() {
  static const SaveTexts texts;
  return texts;
}

// The system's words for why the save failed, and for why the old content could not be put
// back when that failed too.
Text SaveFailureReason(const platform::SaveResult& saved) {
  std::string reason = platform::SystemReason(saved.error);
  if (saved.putBackError) {
    reason +=
        " (the old content could not be put back: " + platform::SystemReason(saved.putBackError) +
        ")";
  }
  return SystemText(reason);
}

}  // namespace

MainWindowCommands::MainWindowCommands(Settings settings, Transport& transport, FrontEnd& ui)
    : settings_(std::move(settings)),
      ui_(ui),
      harvester_(ui, transport,
                 {settings_.forumHost, settings_.clientApiUrl, settings_.threadsPerPage}) {}

void MainWindowCommands::OnMainWindowCreated() {
  ui_.SetResults(TextFromBytes(platform::ReadWholeFile(settings_.ResultsFilePath())));
}

void MainWindowCommands::OnExtractClicked() {
  harvester_.Run();
}

void MainWindowCommands::OnSaveClicked() {
  const std::string path = settings_.ResultsFilePath();
  // A box holds no zero character; one that a front end let in is dropped rather than
  // written, since the next start would cut the file there.
  Text results = ui_.Results();
  std::erase(results, '\0');
  const platform::SaveResult saved = SaveResultsFile(settings_, results);
  if (!saved.ok()) {
    Text message = Texts().failed + SystemText(path) + "\n" + SaveFailureReason(saved);
    // A save that failed half way names the files that now hold the contents.
    if (!saved.newContentAt.empty()) {
      message += "\n" + Texts().newContentAt + SystemText(saved.newContentAt);
    }
    if (!saved.oldContentAt.empty()) {
      message += "\n" + Texts().oldContentAt + SystemText(saved.oldContentAt);
    }
    ui_.ShowMessage(message);
    return;
  }
  std::vector<std::string> command = settings_.fileManagerCommand;
  command.push_back(settings_.resultsDir);
  platform::StartProgram(command);
  ui_.ShowMessage(Texts().saved + SystemText(path));
}

bool MainWindowCommands::OnLinkClicked(Link link) {
  const std::string& address = link == Link::Contact ? settings_.contactUrl : settings_.websiteUrl;
  return platform::OpenAddress(address, settings_.urlOpenerCommand);
}

void MainWindowCommands::OnWindowClosing() {
  harvester_.Stop();
}

}  // namespace velunar
