#include "cli/command_line.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "app/harvest.h"
#include "app/http_client_transport.h"
#include "app/program_text.h"
#include "app/results_file.h"
#include "base/text_ops.h"
#include "build_settings.h"
#include "cli/arguments.h"
#include "cli/results_merge.h"
#include "cli/shown_console.h"
#include "platform/error_text.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace velunar::cli {
namespace {

// `text` with each CR LF as LF.
Text WithLf(const Text& text) {
  Text lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
  }
  return lines;
}

// The harvest's sink on a command line: the results are the file's text and what the run
// appends, which goes out on standard output at once when `stream`; progress goes to a
// terminal. The user's first interrupt stops the run once the request in flight has
// ended, as does standard output that takes no more; a second one abandons that request.
class ConsoleSink : public HarvestSink {
 public:
  ConsoleSink(Text held, Console& console, bool stream)
      : held_(std::move(held)),
        console_(console),
        stream_(stream),
        showProgress_(console.ErrIsTerminal()) {}

  Text Results() override { return held_ + added_; }
  Text AppendResults(const Text& text) override {
    added_ += text;
    pieces_.push_back(text);
    if (stream_ && !outError_) Write(WithLf(text));
    return text;
  }
  std::uint64_t ResultsEditCount() const override { return 0; }
  void SetProgress(const Text& caption) override {
    if (!showProgress_) return;
    console_.Err("\r" + caption);
    progressShown_ = true;
  }
  // A second interrupt abandons the request in flight.
  bool KeepWaiting() override { return console_.Interrupts() < 2; }
  // The first lets the request in flight end and sends no other.
  bool MaySendRequest() override { return console_.Interrupts() == 0 && !outError_; }
  bool HandlePendingInput() override { return MaySendRequest(); }
  void RunEnded(const RunReport& report) override { report_ = report; }

  // Ends what went out with a line end.
  void EndStream() {
    if (stream_ && !outError_ && !endsLine_) Write("\n");
  }

  const Text& Held() const { return held_; }
  const Text& Added() const { return added_; }
  // One a page that appended something.
  const std::vector<Text>& Pieces() const { return pieces_; }
  bool ProgressShown() const { return progressShown_; }
  // Empty when the run was interrupted.
  const std::optional<RunReport>& Report() const { return report_; }
  // Why standard output took not all it was given.
  std::error_code OutError() const { return outError_; }

 private:
  void Write(const Text& text) {
    if (text.empty()) return;
    outError_ = console_.Out(text);
    endsLine_ = text.back() == '\n';
  }

  Text held_;
  Text added_;
  std::vector<Text> pieces_;
  Console& console_;
  bool stream_;
  bool showProgress_;
  bool progressShown_ = false;
  bool endsLine_ = true;
  std::error_code outError_;
  std::optional<RunReport> report_;
};

// `text` with each CR LF as LF, ending in LF.
Text Lines(const Text& text) {
  Text lines = WithLf(text);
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
                  "3 结果文件读不全、存不了，或标准输出写不了；130 被 Ctrl+C "
                  "中断（已经读到的名字照样保存）。\n");
  if (const std::string path = settings.ResultsFilePath(); !path.empty()) {
    help += ProgramText("\n结果文件：") + SystemText(path) + "\n";
  }
  return help;
}

// How many names `pieces`, appended by a harvest, hold.
std::size_t NamesIn(const std::vector<Text>& pieces) {
  std::size_t count = 0;
  for (const Text& piece : pieces) count += MentionsIn(piece).size();
  return count;
}

Text OutFailedMessage(const std::error_code& error) {
  return ProgramText("写不了标准输出：") + SystemText(platform::SystemReason(error)) + "\n";
}

// The file as it stands, locked while it is read.
ResultsText ReadLocked(const std::string& path) {
  platform::FileLock lock;
  if (const std::error_code locked = lock.Take(path, false)) {
    ResultsText refused;
    refused.state = ResultsText::State::kUnreadable;
    refused.reason = SystemText(platform::SystemReason(locked));
    return refused;
  }
  return ReadResultsText(path);
}

// Saves what the run added to the file at `path`, under the lock: the file is read anew and
// only the names it does not hold yet are appended. The error message, or empty; `count`
// is how many names went in.
Text SaveAdded(const std::string& path, const Settings& settings, bool ownFile,
               const ConsoleSink& sink, std::size_t& count) {
  platform::FileLock lock;
  if (const std::error_code locked = lock.Take(path, true)) {
    return SaveFailedMessage(path, platform::SaveResult(locked));
  }
  const ResultsText fresh = ReadResultsText(path);
  if (!fresh.Whole()) return ReadFailedMessage(path, fresh);
  const Text added = MergedAddition(sink.Held(), fresh.text, sink.Pieces());
  count = MentionsIn(added).size();
  if (added.empty()) return {};
  const Text results = fresh.text + added;
  const platform::SaveResult saved =
      ownFile ? platform::SaveWholeFile(path, results) : SaveResultsFile(settings, results);
  return saved.ok() ? Text() : SaveFailedMessage(path, saved);
}

int Harvest(const Arguments& arguments, const Settings& settings, Console& console) {
  const std::string path = arguments.file ? *arguments.file : settings.ResultsFilePath();
  ResultsText read =
      !arguments.file && settings.resultsDir.empty() ? ReadResultsFile(settings) : ReadLocked(path);
  if (!read.Whole()) {
    console.Err(ReadFailedMessage(path, read) + "\n");
    return kFileFailed;
  }
  // The requests are not spent on a run whose names could not be kept.
  if (!arguments.toStandardOutput) {
    const std::error_code unsavable =
        arguments.file ? platform::CheckSavable(path) : CheckResultsFileSavable(settings);
    if (unsavable) {
      console.Err(ProgramText("不能保存到：") + SystemText(path) + "\n" +
                  SystemText(platform::SystemReason(unsavable)) + "\n");
      return kFileFailed;
    }
  }

  ConsoleSink sink(std::move(read.text), console, arguments.toStandardOutput);
  {
    HttpClientTransport transport(settings.timeouts);
    Harvester harvester(sink, transport, settings.Harvest());
    harvester.Run({SystemText(arguments.forum), arguments.pages, arguments.start});
  }
  sink.EndStream();
  if (sink.ProgressShown()) console.Err("\n");
  if (sink.OutError()) {
    console.Err(OutFailedMessage(sink.OutError()));
    return kFileFailed;
  }
  if (!sink.Report()) {
    console.Err(ProgramText("提取被中断了。\n"));
  } else if (!sink.Report()->EveryPageGaveNames()) {
    console.Err(Lines(sink.Report()->Message()));
  }

  std::size_t count = NamesIn(sink.Pieces());
  if (!arguments.toStandardOutput && !sink.Added().empty()) {
    const Text failed = SaveAdded(path, settings, arguments.file.has_value(), sink, count);
    if (!failed.empty()) {
      // The names the requests gave are not lost with the file.
      console.Err(failed + "\n" + ProgramText("这次新加的名字写到了标准输出。\n"));
      if (const std::error_code out = console.Out(Lines(sink.Added()))) {
        console.Err(OutFailedMessage(out));
      }
      return kFileFailed;
    }
  }
  if (!sink.Report()) return kInterrupted;
  console.Err(ProgramText("新加了 ") + std::to_string(count) +
              (arguments.toStandardOutput ? ProgramText(" 个名字，写到了标准输出\n")
                                          : ProgramText(" 个名字：") + SystemText(path) + "\n"));
  return sink.Report()->EveryPageGaveNames() ? kEveryPageGaveNames : kSomePageGaveNone;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const Settings& settings,
                   Console& systemConsole) {
  ShownConsole console(systemConsole);
  const Arguments arguments = ParseArguments(args);
  switch (arguments.action) {
    case Arguments::Action::kHelp:
    case Arguments::Action::kVersion: {
      const Text text = arguments.action == Arguments::Action::kHelp
                            ? Help(settings)
                            : std::string("velunar-cli ") + build::kVersion + "\n";
      if (const std::error_code out = console.Out(text)) {
        console.Err(OutFailedMessage(out));
        return kFileFailed;
      }
      return 0;
    }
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
