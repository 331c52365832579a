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
  ResultsText read = ReadResultsFile(settings_);
  stamp_ = read.stamp;
  keepOld_ = !read.Whole();
  if (keepOld_) {
    const Text shown =
        read.text.empty() ? ProgramText("框里是空的。") : ProgramText("框里是读到的部分。");
    startMessage_ = ReadFailedMessage(settings_.ResultsFilePath(), read) + "\n" + shown +
                    ProgramText("保存时会先把这个文件改名留在旁边，再写框里的内容。");
  }
  ui_.SetResults(read.text);
}

void MainWindowCommands::OnMainWindowShown() {
  if (startMessage_.empty()) return;
  const Text message = std::move(startMessage_);
  startMessage_.clear();
  ui_.ShowMessage(message);
}

void MainWindowCommands::OnExtractClicked() {
  // The window may close while an input box is open.
  if (harvester_.Stopped()) return;
  const CommandTexts& texts = Texts();
  const int pages = ui_.AskInteger(texts.pagesPrompt, texts.pagesPrompt, 0);
  if (harvester_.Stopped()) return;
  const int start = ui_.AskInteger(texts.startPrompt, texts.startPrompt, 0);
  if (harvester_.Stopped()) return;
  // A cancelled page box gives back 0 and ends here like a typed 0 or -3, after the start value
  // was asked too; the start may be any integer.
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
  std::string keptAt;
  if (keepOld_) {
    const std::error_code moved = platform::MoveAside(path, keptAt);
    // A file that is gone by now holds nothing to keep.
    if (moved && platform::StampOf(path).present) {
      ui_.ShowMessage(ProgramText("保存失败：") + SystemText(path) + "\n" +
                      ProgramText("没能把原来的文件改名留在旁边：") +
                      SystemText(platform::SystemReason(moved)));
      return;
    }
    keepOld_ = false;
    stamp_ = platform::StampOf(path);
  } else if (platform::StampOf(path) != stamp_ &&
             !ui_.AskOverwrite(SystemText(path) + "\n" +
                               ProgramText("这个文件在程序读过或存过之后被改过了。要覆盖它吗？"))) {
    return;
  }
  Text kept;
  if (!keptAt.empty()) kept = ProgramText("\n原来的文件改名为：") + SystemText(keptAt);
  const platform::SaveResult saved = SaveResultsFile(settings_, results);
  if (!saved.ok()) {
    ui_.ShowMessage(SaveFailedMessage(path, saved) + kept);
    return;
  }
  stamp_ = platform::StampOf(path);
  std::vector<std::string> command = settings_.fileManagerCommand;
  command.push_back(settings_.resultsDir);
  platform::StartProgram(command);
  ui_.ShowMessage(Texts().saved + SystemText(path) + kept);
}

bool MainWindowCommands::OnLinkClicked(Link link) {
  const std::string& address = link == Link::Contact ? settings_.contactUrl : settings_.websiteUrl;
  return platform::OpenAddress(address, settings_.urlOpenerCommand);
}

// Stopping is final: later extract clicks return before asking anything.
void MainWindowCommands::OnWindowClosing() {
  harvester_.Stop();
}

}  // namespace velunar
