#include "app/harvest.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "app/client_api_source.h"
#include "app/mentions.h"
#include "app/web_page_source.h"
#include "text/codepage.h"

namespace velunar {
namespace {

// 32-bit wrap-around, as the start value is a 32-bit counter.
int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool GaveThePage(PageOutcome outcome) {
  return outcome == PageOutcome::kNames || outcome == PageOutcome::kEndOfList;
}

// How often a wait before a request lets the front end go on.
constexpr auto kWaitStep = std::chrono::milliseconds(20);

}  // namespace

std::vector<std::unique_ptr<ThreadListSource>> ThreadListSources(Transport& transport,
                                                                 const HarvestParams& params) {
  std::vector<std::unique_ptr<ThreadListSource>> sources;
  sources.push_back(std::make_unique<WebPageSource>(transport, params.forumHost));
  sources.push_back(
      std::make_unique<ClientApiSource>(transport, params.clientApiUrl, params.threadsPerPage));
  if (!params.mobileApiUrl.empty()) {
    sources.push_back(std::make_unique<MobileApiSource>(
        transport, params.mobileApiUrl, params.threadsPerPage, params.mobileApiPacing));
  }
  return sources;
}

bool Harvester::WaitUntil(std::chrono::steady_clock::time_point due) {
  for (;;) {
    if (!KeepWaiting() || !MaySendRequest()) return false;
    const auto left = due - std::chrono::steady_clock::now();
    if (left <= left.zero()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kWaitStep));
  }
}

MentionIndex& Harvester::KeptResults() {
  const std::uint64_t edits = sink_.ResultsEditCount();
  if (!kept_ || edits != keptAtEditCount_) {
    kept_.emplace(sink_.Results());
    keptAtEditCount_ = edits;
  }
  return *kept_;
}

void Harvester::AppendNames(const TextArray& names) {
  // The results are read here, after the input of the page before: the user may have
  // edited them, or a run started from there may have appended to them.
  const Text added = AppendMentions(KeptResults(), names);
  if (added.empty()) return;
  // Where the box gives the piece back otherwise than the index took it, the next page
  // reads the box afresh.
  if (sink_.AppendResults(added) != added) kept_.reset();
  keptAtEditCount_ = sink_.ResultsEditCount();
}

void Harvester::Run(const HarvestRequest& request) {
  if (stopped_) return;
  bool goingOn = true;
  PageQuery query;
  query.forumUtf8 = AnsiToUtf8(request.forum);
  query.encodedForum = UrlEncode(request.forum, true, [&] {
    if (goingOn) goingOn = HandlePendingInput();
  });
  if (!goingOn) return;
  query.runStart = query.start = request.start;

  const SourceWaits waits{
      [&] { return goingOn = KeepWaiting(); },
      [&](std::chrono::steady_clock::time_point due) { return goingOn = WaitUntil(due); }};
  const int pageCount = request.pages;
  // Refusals last for hours: a source that refused is not asked again in this run.
  std::vector<bool> refused(sources_.size(), false);
  RunReport report(pageCount, request.start);
  for (int page = 1; page <= pageCount; ++page) {
    query.pageOfRun = page - 1;
    std::optional<SourceAnswer> given;
    std::vector<SourceAnswer> misses;
    for (std::size_t i = 0; i < sources_.size() && !given; ++i) {
      if (refused[i]) continue;
      if (!MaySendRequest()) return;
      SourceAnswer answer = sources_[i]->Ask(query, waits);
      if (!goingOn || stopped_) return;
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
    const bool listEnds = given && (given->outcome == PageOutcome::kEndOfList || given->lastPage);
    // No source left that could give the page: asking on would only knock again.
    if (!given && !networkFailed) {
      report.EndAfter(page);
      break;
    }
    if (given) AppendNames(given->names);

    query.start = WrappingAdd(query.start, threadsPerPage_);
    sink_.SetProgress(std::to_string(page) + "/" + std::to_string(pageCount));
    if (!HandlePendingInput()) return;
    if (listEnds) {
      if (given->lastPage) report.ListEndedAfter(page);
      report.EndAfter(page);
      break;
    }
  }
  sink_.RunEnded(report);
}

}  // namespace velunar
