#include "app/harvest.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "app/client_api_source.h"
#include "app/mentions.h"
#include "app/program_text.h"
#include "app/run_report.h"
#include "app/web_page_source.h"
#include "text/codepage.h"

namespace velunar {
namespace {

struct HarvestTexts {
  Text pagesPrompt = ProgramText("请输入你要提取的页数");
  Text startPrompt = ProgramText("从第几页数起：");
  Text mustBePositive = ProgramText("错了，必须大于0");
};

const HarvestTexts& Texts() {
  static const HarvestTexts texts;
  return texts;
}

// 32-bit wrap-around, as the start value is a 32-bit counter.
int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool GaveThePage(PageOutcome outcome) {
  return outcome == PageOutcome::kNames || outcome == PageOutcome::kEndOfList;
}

}  // namespace

std::vector<std::unique_ptr<ThreadListSource>> ThreadListSources(Transport& transport,
                                                                 const HarvestParams& params) {
  std::vector<std::unique_ptr<ThreadListSource>> sources;
  sources.push_back(std::make_unique<WebPageSource>(transport, params.forumHost));
  sources.push_back(
      std::make_unique<ClientApiSource>(transport, params.clientApiUrl, params.threadsPerPage));
  return sources;
}

MentionIndex& Harvester::KeptBox() {
  const std::uint64_t edits = ui_.ResultsEditCount();
  if (!kept_ || edits != keptAtEditCount_) {
    kept_.emplace(ui_.Results());
    keptAtEditCount_ = edits;
  }
  return *kept_;
}

void Harvester::AppendNames(const TextArray& names) {
  // The box is read here, after the input of the page before: the user may have edited
  // it, or a run started from there may have appended to it.
  MentionIndex& box = KeptBox();
  const Text added = MentionsToAppend(box, names);
  if (added.empty()) return;
  box.Append(ui_.AppendResults(added));
  keptAtEditCount_ = ui_.ResultsEditCount();
}

void Harvester::Run() {
  if (stopped_) return;
  const HarvestTexts& texts = Texts();
  const int pageCount = ui_.AskInteger(texts.pagesPrompt, texts.pagesPrompt, 0);
  if (stopped_) return;
  const int runStart = ui_.AskInteger(texts.startPrompt, texts.startPrompt, 0);
  if (stopped_) return;
  if (pageCount <= 0) {
    ui_.ShowMessage(texts.mustBePositive);
    return;
  }

  bool windowOpen = true;
  const Text forum = ui_.ForumName();
  PageQuery query;
  query.forumUtf8 = AnsiToUtf8(forum);
  query.encodedForum = UrlEncode(forum, true, [&] {
    if (windowOpen) windowOpen = HandlePendingInput();
  });
  if (!windowOpen) return;
  query.runStart = query.start = runStart;

  const std::function<bool()> keepWaiting = [&] {
    windowOpen = KeepWaiting();
    return windowOpen;
  };
  // Refusals last for hours: a source that refused is not asked again in this run.
  std::vector<bool> refused(sources_.size(), false);
  RunReport report(pageCount);
  for (int page = 1; page <= pageCount; ++page) {
    query.pageOfRun = page - 1;
    std::optional<SourceAnswer> given;
    std::vector<SourceAnswer> misses;
    for (std::size_t i = 0; i < sources_.size() && !given; ++i) {
      if (refused[i]) continue;
      SourceAnswer answer = sources_[i]->Ask(query, keepWaiting);
      if (!windowOpen || stopped_) return;
      if (GaveThePage(answer.outcome)) {
        given = std::move(answer);
      } else {
        refused[i] = answer.outcome == PageOutcome::kRefused;
        misses.push_back(std::move(answer));
      }
    }
    const bool networkFailed = std::any_of(misses.begin(), misses.end(), [](const auto& a) {
      return a.outcome == PageOutcome::kNetwork;
    });
    if (!given) {
      for (const SourceAnswer& miss : misses) report.Add(page, miss);
    } else if (given->outcome == PageOutcome::kEndOfList) {
      report.Add(page, *given);
    }
    // No source left that could give the page: asking on would only knock again.
    if (!given && !networkFailed) {
      report.EndAfter(page);
      break;
    }
    if (given) AppendNames(given->names);

    query.start = WrappingAdd(query.start, threadsPerPage_);
    ui_.SetProgress(std::to_string(page) + "/" + std::to_string(pageCount));
    if (!HandlePendingInput()) return;
    if (given && given->outcome == PageOutcome::kEndOfList) {
      report.EndAfter(page);
      break;
    }
  }
  if (const Text message = report.Message(); !message.empty()) ui_.ShowMessage(message);
}

}  // namespace velunar
