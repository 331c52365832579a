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
  EXPECT_EQ(RunReport(3).Message(), "");
}

TEST(RunReport, GroupsPagesIntoRangesByOutcomeAndReason) {
  RunReport report(9);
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

TEST(RunReport, TheForumsMessageIsShownAsOneLineWithoutControlCharacters) {
  RunReport report(1);
  report.Add(
      1, {PageOutcome::kUnreadable, {}, G("错\x1B]0;t\x07误\r\n二\u009B2J\t"), HttpFailure::kNone});
  EXPECT_EQ(report.Message(),
            G("这次提取有些页没有读到作者：\n"
              "第1页：读不出作者，贴吧回复：错\uFFFD]0;t\uFFFD误 二\uFFFD2J\uFFFD"));
}

}  // namespace
}  // namespace velunar
