#include "app/main_window_commands.h"

#include <string>
#include <vector>

#include "app/program_text.h"
#include "base/text_ops.h"
#include "platform/files.h"
#include "platform/opener.h"
#include "platform/process.h"

namespace velunar {
namespace {

struct SaveTexts {
  Text saved = ProgramText("OK.路径是：");
  Text failed = ProgramText("保存失败：");
};

const SaveTexts& Texts() {
  static const SaveTexts texts;
  return texts;
}

}  // namespace

MainWindowCommands::MainWindowCommands(Settings settings, PageSource& pages, FrontEnd& ui)
    : settings_(std::move(settings)),
      ui_(ui),
      harvester_(ui, pages, {settings_.forumHost, settings_.threadsPerPage}) {}

void MainWindowCommands::OnMainWindowCreated() {
  ui_.SetResults(TextFromBytes(platform::ReadWholeFile(settings_.ResultsFilePath())));
}

void MainWindowCommands::OnExtractClicked() {
  harvester_.Run();
}

void MainWindowCommands::OnSaveClicked() {
  const std::string path = settings_.ResultsFilePath();
  const platform::SaveResult saved = platform::SaveWholeFile(path, ui_.Results());
  if (!saved.ok) {
    ui_.ShowMessage(Texts().failed + SystemText(path) + "\n" + SystemText(saved.error));
    return;
  }
  std::vector<std::string> command = settings_.fileManagerCommand;
  command.push_back(settings_.programDir);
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
