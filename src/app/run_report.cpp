#include "app/run_report.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/one_line_text.h"
#include "app/program_text.h"

namespace velunar {
namespace {

using platform::HttpFailure;

// The order in which the message tells the outcomes.
constexpr std::array<PageOutcome, 4> kOrder = {PageOutcome::kRefused, PageOutcome::kUnreadable,
                                               PageOutcome::kEndOfList, PageOutcome::kNetwork};

const char* FailureReason(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::kConnect:
      return "无法连接到服务器";
    case HttpFailure::kTimeout:
      return "服务器太久没有回应";
    case HttpFailure::kBroken:
      return "连接中断了";
    case HttpFailure::kTooLarge:
      return "回复太大";
    case HttpFailure::kTooManyRedirects:
      return "重定向次数太多";
    case HttpFailure::kRedirectRefused:
      return "被重定向到了不支持的地址";
    case HttpFailure::kBusy:
      return "上一个请求还没有结束";
    case HttpFailure::kCancelled:
      return "请求被取消了";
    // Listed rather than left to a default label, so that compilers can warn when a new failure
    // has no text.
    case HttpFailure::kNone:
      break;
  }
  return "原因不明";
}

// How a line of the message reads that names `reason`, where it says more than the
// outcome does.
const char* ReasonText(AnswerReason reason) {
  switch (reason) {
    case AnswerReason::kNoSuchForum:
      return "贴吧说没有这个吧，它可能不存在。请检查吧名是否写对了。";
    case AnswerReason::kNoThreads:
      return "这个吧没有帖子，也可能不存在。请检查吧名是否写对了。";
    case AnswerReason::kEmptyButMore:
      return "读不出作者：贴吧回了空的一页，却说后面还有帖子，它可能已经不认识本程序的请求了。"
             "请更新本程序。";
    case AnswerReason::kUnknownLayout:
      return "读不出作者：贴吧用了本程序不认识的新格式。请更新本程序。";
    case AnswerReason::kNone:
      break;
  }
  return nullptr;
}

Text OutcomeText(PageOutcome outcome, AnswerReason reason, HttpFailure failure,
                 const Text& forumMessage) {
  if (const char* text = ReasonText(reason)) return ProgramText(text);
  switch (outcome) {
    case PageOutcome::kRefused:
      return ProgramText(
          "贴吧拒绝了请求，要求先通过安全验证。请过几个小时再试，或先在浏览器里打开这个吧。");
    case PageOutcome::kUnreadable:
      if (!forumMessage.empty())
        return ProgramText("读不出作者，贴吧回复：") + OneLineText(forumMessage);
      return ProgramText("读不出作者：贴吧返回的页面格式不是本程序认识的。");
    case PageOutcome::kEndOfList:
      return ProgramText("这个吧没有更多帖子了。");
    case PageOutcome::kNetwork:
      return ProgramText(std::string("网络出错：") + FailureReason(failure) + "。");
    case PageOutcome::kNames:
      break;
  }
  return {};
}

// "第2页", or "第3-5页" for the pages from `first` to `last`.
std::string PageRange(int first, int last) {
  std::string utf8 = "第" + std::to_string(first);
  if (last > first) {
    utf8 += '-';
    utf8 += std::to_string(last);
  }
  return utf8 + "页";
}

// The ranges of `pages` (ascending) joined by "、".
Text PageRanges(const std::vector<int>& pages) {
  std::string utf8;
  for (std::size_t i = 0; i < pages.size();) {
    // `j` runs to the last page of an unbroken run: for 1, 2, 3, 5 it stops at 3, giving "第1-3页",
    // and the next round starts at 5, giving "第1-3页、第5页".
    std::size_t j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
    if (!utf8.empty()) utf8 += "、";
    utf8 += PageRange(pages[i], pages[j]);
    i = j + 1;
  }
  return ProgramText(utf8);
}

}  // namespace

void RunReport::Add(int page, const SourceAnswer& answer) {
  AnswerReason reason = answer.reason;
  // A list that ends at its very first page: the forum has no thread, or no such forum.
  if (answer.outcome == PageOutcome::kEndOfList && reason == AnswerReason::kNone && page == 1 &&
      runStart_ == 0) {
    reason = AnswerReason::kNoThreads;
  }
  const auto same = [&](const Line& line) {
    return line.outcome == answer.outcome && line.reason == reason &&
           line.failure == answer.failure && line.forumMessage == answer.forumMessage;
  };
  auto line = std::find_if(lines_.begin(), lines_.end(), same);
  if (line == lines_.end()) {
    line = lines_.insert(lines_.end(),
                         Line{answer.outcome, reason, answer.failure, answer.forumMessage, {}});
  }
  const auto at = std::lower_bound(line->pages.begin(), line->pages.end(), page);
  if (at == line->pages.end() || *at != page) line->pages.insert(at, page);
}

Text RunReport::Message() const {
  if (EveryPageGaveNames()) return {};
  Text message = ProgramText("这次提取有些页没有读到作者：");
  for (const PageOutcome outcome : kOrder) {
    for (const Line& line : lines_) {
      if (line.outcome != outcome) continue;
      message += '\n';
      message += PageRanges(line.pages) + ProgramText("：") +
                 OutcomeText(line.outcome, line.reason, line.failure, line.forumMessage);
    }
  }
  if (lastAsked_ < pageCount_) {
    message += '\n';
    message += ProgramText(PageRange(lastAsked_ + 1, pageCount_) + "：没有请求，");
    message += ProgramText(listEndedAfter_ == lastAsked_
                               ? PageRange(lastAsked_, lastAsked_) + "已经是这个吧的最后一页。"
                               : std::string("提取已经停止。"));
  }
  return message;
}

}  // namespace velunar
