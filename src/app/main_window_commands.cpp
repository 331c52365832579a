#include "app/main_window_commands.h"

#include <string>
#include <vector>

#include "app/program_text.h"
#include "app/results_file.h"
#include "base/text_ops.h"
#include "platform/opener.h"
#include "platform/process.h"

namespace velunar {
namespace {

struct CommandTexts {
  Text pagesPrompt = ProgramText("请输入你要提取的页数");
  Text startPrompt = ProgramText("从第几页数起：");
  Text mustBePositive = ProgramText("错了，必须大于0");
  Text saved = ProgramText("OK.路径是：");
};

const CommandTexts& Texts() {
  static const CommandTexts texts;
  return texts;
}

}  // namespace

MainWindowCommands::MainWindowCommands(Settings settings, Transport& transport, FrontEnd& ui)
    : settings_(std::move(settings)),
      ui_(ui),
      sink_(ui),
      harvester_(sink_, transport, settings_.Harvest()) {}

void MainWindowCommands::OnMainWindowCreated() {
  ui_.SetResults(TextFromBytes(ReadResultsFile(settings_).bytes));
}

void MainWindowCommands::OnExtractClicked() {
  // The window may close while an input box is open.
  if (harvester_.Stopped()) return;
  const CommandTexts& texts = Texts();
  const int pages = ui_.AskInteger(texts.pagesPrompt, texts.pagesPrompt, 0);
  if (harvester_.Stopped()) return;
  const int start = ui_.AskInteger(texts.startPrompt, texts.startPrompt, 0);
  if (harvester_.Stopped()) return;
  if (pages <= 0) {
    ui_.ShowMessage(texts.mustBePositive);
    return;
  }
  harvester_.Run({ui_.ForumName(), pages, start});
}

void MainWindowCommands::WindowSink::RunEnded(const RunReport& report) {
  if (!report.EveryPageGaveNames()) ui_.ShowMessage(report.Message());
}

void MainWindowCommands::OnSaveClicked() {
  const std::string path = settings_.ResultsFilePath();
  // A box holds no zero character; one that a front end let in is dropped rather than
  // written, since the next start would cut the file there.
  Text results = ui_.Results();
  std::erase(results, '\0');
  const platform::SaveResult saved = SaveResultsFile(settings_, results);
  if (!saved.ok()) {
    ui_.ShowMessage(SaveFailedMessage(path, saved));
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
