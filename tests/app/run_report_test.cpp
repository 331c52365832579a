#include "app/run_report.h"

#include <gtest/gtest.h>

#include "text/codepage.h"

namespace velunar {
namespace {

using platform::HttpFailure;

Text G(const std::string& utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

SourceAnswer Network(HttpFailure failure) {
  return {PageOutcome::kNetwork, {}, {}, failure};
}

TEST(RunReport, SaysNothingWhenEveryPageGaveNames) {
  EXPECT_EQ(RunReport(3, 0).Message(), "");
}

TEST(RunReport, GroupsPagesIntoRangesByOutcomeAndReason) {
  RunReport report(9, 0);
  for (const int page : {1, 3, 4, 5}) report.Add(page, Network(HttpFailure::kTimeout));
  report.Add(4, Network(HttpFailure::kTimeout));  // a second source, the same reason
  report.Add(2, Network(HttpFailure::kBroken));
  report.Add(6, {PageOutcome::kUnreadable, {}, G("错误一"), HttpFailure::kNone});
  report.Add(7, {PageOutcome::kUnreadable, {}, G("错误二"), HttpFailure::kNone});
  report.Add(7, {PageOutcome::kRefused, {}, {}, HttpFailure::kNone});
  report.EndAfter(7);
  EXPECT_EQ(
      report.Message(),
      G("这次提取有些页没有读到作者：\n"
        "第7页：贴吧拒绝了请求，要求先通过安全验证。请过几个小时再试，或先在浏览器里打开这个吧。\n"
        "第6页：读不出作者，贴吧回复：错误一\n"
        "第7页：读不出作者，贴吧回复：错误二\n"
        "第1页、第3-5页：网络出错：服务器太久没有回应。\n"
        "第2页：网络出错：连接中断了。\n"
        "第8-9页：没有请求，提取已经停止。"));
}

TEST(RunReport, TellsWhatTheForumSaidOfTheListAndWhatToDo) {
  const auto answer = [](PageOutcome outcome, AnswerReason reason) {
    SourceAnswer a;
    a.outcome = outcome;
    a.reason = reason;
    return a;
  };
  const SourceAnswer end = answer(PageOutcome::kEndOfList, AnswerReason::kNone);
  const std::string check = "请检查吧名是否写对了。";
  struct Case {
    const char* what;
    int runStart;
    int page;
    SourceAnswer answer;
    std::string line;
  } cases[] = {
      {"the end of the list at a run's first page from 0: maybe no such forum", 0, 1, end,
       "第1页：这个吧没有帖子，也可能不存在。" + check},
      {"the end of the list at a first page further on", 50, 1, end,
       "第1页：这个吧没有更多帖子了。"},
      {"the end of the list later in a run from 0", 0, 2, end, "第2页：这个吧没有更多帖子了。"},
      {"the forum says there is no such forum", 100, 2,
       answer(PageOutcome::kEndOfList, AnswerReason::kNoSuchForum),
       "第2页：贴吧说没有这个吧，它可能不存在。" + check},
      {"an empty page that says more follow", 0, 1,
       answer(PageOutcome::kUnreadable, AnswerReason::kEmptyButMore),
       "第1页：读不出作者：贴吧回了空的一页，却说后面还有帖子，它可能已经不认识本程序的请求了。"
       "请更新本程序。"},
      {"a layout the program does not know", 0, 1,
       answer(PageOutcome::kUnreadable, AnswerReason::kUnknownLayout),
       "第1页：读不出作者：贴吧用了本程序不认识的新格式。请更新本程序。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunReport report(3, c.runStart);
    report.Add(c.page, c.answer);
    report.EndAfter(c.page);
    EXPECT_EQ(report.Message(),
              G("这次提取有些页没有读到作者：\n" + c.line + "\n" +
                (c.page == 1 ? "第2-3页" : "第3页") + "：没有请求，提取已经停止。"));
  }
}

TEST(RunReport, APageWithNamesThatWasTheListsLastEndsTheRunAndSaysSo) {
  RunReport report(5, 0);
  report.ListEndedAfter(2);
  report.EndAfter(2);
  EXPECT_FALSE(report.EveryPageGaveNames());
  EXPECT_EQ(report.Message(),
            G("这次提取有些页没有读到作者：\n第3-5页：没有请求，第2页已经是这个吧的最后一页。"));

  // As the run's own last page, it leaves nothing to tell.
  RunReport whole(2, 0);
  whole.ListEndedAfter(2);
  whole.EndAfter(2);
  EXPECT_TRUE(whole.EveryPageGaveNames());
  EXPECT_EQ(whole.Message(), "");
}

TEST(RunReport, TheForumsMessageIsShownAsOneLineWithoutControlCharacters) {
  RunReport report(1, 0);
  report.Add(
      1, {PageOutcome::kUnreadable, {}, G("错\x1B]0;t\x07误\r\n二\u009B2J\t"), HttpFailure::kNone});
  EXPECT_EQ(report.Message(),
            G("这次提取有些页没有读到作者：\n"
              "第1页：读不出作者，贴吧回复：错\uFFFD]0;t\uFFFD误 二\uFFFD2J\uFFFD"));
}

}  // namespace
}  // namespace velunar
