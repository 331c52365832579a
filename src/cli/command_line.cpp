#include "cli/command_line.h"

#include <cstdint>
#include <optional>

#include "app/harvest.h"
#include "app/http_client_transport.h"
#include "app/program_text.h"
#include "app/results_file.h"
#include "base/text_ops.h"
#include "build_settings.h"
#include "cli/arguments.h"
#include "cli/shown_console.h"

namespace velunar::cli {
namespace {

// The harvest's sink on a command line: the results are the file's text and what the run
// appends; progress goes to a terminal; the page in flight always ends, and the user's
// interrupt stops the run after it.
class ConsoleSink : public HarvestSink {
 public:
  ConsoleSink(Text held, Console& console)
      : held_(std::move(held)), console_(console), showProgress_(console.ErrIsTerminal()) {}

  Text Results() override { return held_ + added_; }
  Text AppendResults(const Text& text) override {
    added_ += text;
    return text;
  }
  std::uint64_t ResultsEditCount() const override { return 0; }
  void SetProgress(const Text& caption) override {
    if (!showProgress_) return;
    console_.Err("\r" + caption);
    progressShown_ = true;
  }
  bool KeepWaiting() override { return true; }
  bool MaySendRequest() override { return !console_.Interrupted(); }
  bool HandlePendingInput() override { return !console_.Interrupted(); }
  void RunEnded(const RunReport& report) override { report_ = report; }

  const Text& Held() const { return held_; }
  const Text& Added() const { return added_; }
  bool ProgressShown() const { return progressShown_; }
  // Empty when the run was interrupted.
  const std::optional<RunReport>& Report() const { return report_; }

 private:
  Text held_;
  Text added_;
  Console& console_;
  bool showProgress_;
  bool progressShown_ = false;
  std::optional<RunReport> report_;
};

// `text` with each CR LF as LF, ending in LF.
Text Lines(const Text& text) {
  Text lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

Text Help(const Settings& settings) {
  Text help = ProgramText(
                  "用法：velunar-cli harvest 吧名 --pages 页数 [--start 起始值] [--file 文件] "
                  "[--output -]\n"
                  "      velunar-cli --help | --version\n"
                  "\n"
                  "读这个吧的帖子列表，把还没有的作者名以 \" @名字\" 追加到结果文件，\n"
                  "和窗口的提取一样（同一个文件，同样的规则）。\n"
                  "\n"
                  "  --pages 页数     要读的页数，从1起的整数\n"
                  "  --start 起始值   第一页的起始值（pn），整数，默认0；每页加") +
              std::to_string(settings.threadsPerPage) +
              ProgramText(
                  "\n"
                  "  --file 文件      用这个文件代替结果文件\n"
                  "  --output -       把新的名字写到标准输出，结果文件只读不写\n"
                  "  --help           显示这个说明\n"
                  "  --version        显示版本\n"
                  "\n"
                  "退出码：0 每页都读到了作者；1 有的页没有（帖子列表到头了也算）；2 参数错误；\n"
                  "3 结果文件读不了或存不了；130 被 Ctrl+C 中断（已经读到的名字照样保存）。\n");
  if (const std::string path = settings.ResultsFilePath(); !path.empty()) {
    help += ProgramText("\n结果文件：") + SystemText(path) + "\n";
  }
  return help;
}

int Harvest(const Arguments& arguments, const Settings& settings, Console& console) {
  const std::string path = arguments.file ? *arguments.file : settings.ResultsFilePath();
  const platform::ReadResult read =
      arguments.file ? platform::ReadFileIfPresent(path) : ReadResultsFile(settings);
  if (!read.ok()) {
    console.Err(ReadFailedMessage(path, read) + "\n");
    return kFileFailed;
  }

  ConsoleSink sink(TextFromBytes(read.bytes), console);
  {
    HttpClientTransport transport(settings.timeouts);
    Harvester harvester(sink, transport, settings.Harvest());
    harvester.Run({SystemText(arguments.forum), arguments.pages, arguments.start});
  }
  if (sink.ProgressShown()) console.Err("\n");
  if (!sink.Report()) {
    console.Err(ProgramText("提取被中断了。\n"));
  } else if (!sink.Report()->EveryPageGaveNames()) {
    console.Err(Lines(sink.Report()->Message()));
  }

  if (arguments.toStandardOutput) {
    console.Out(Lines(sink.Added()));
  } else if (!sink.Added().empty()) {
    const Text results = sink.Held() + sink.Added();
    const platform::SaveResult saved = arguments.file ? platform::SaveWholeFile(path, results)
                                                      : SaveResultsFile(settings, results);
    if (!saved.ok()) {
      console.Err(SaveFailedMessage(path, saved) + "\n");
      return kFileFailed;
    }
  }
  if (!sink.Report()) return kInterrupted;
  return sink.Report()->EveryPageGaveNames() ? kEveryPageGaveNames : kSomePageGaveNone;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const Settings& settings,
                   Console& systemConsole) {
  ShownConsole console(systemConsole);
  const Arguments arguments = ParseArguments(args);
  switch (arguments.action) {
    case Arguments::Action::kHelp:
      console.Out(Help(settings));
      return 0;
    case Arguments::Action::kVersion:
      console.Out(std::string("velunar-cli ") + build::kVersion + "\n");
      return 0;
    case Arguments::Action::kUsageError:
      console.Err(ProgramText("velunar-cli：") + arguments.error + "\n" +
                  ProgramText("用法见 velunar-cli --help\n"));
      return kUsageError;
    case Arguments::Action::kHarvest:
      break;
  }
  return Harvest(arguments, settings, console);
}

}  // namespace velunar::cli
