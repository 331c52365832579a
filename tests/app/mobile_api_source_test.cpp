#include "app/mobile_api_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/canned_pages.h"
#include "support/mobile_json.h"
#include "support/pages.h"
#include "text/codepage.h"

namespace velunar {
namespace {

using platform::HttpFailure;
using platform::HttpResponse;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
namespace json = test::json;

Text G(const std::string& utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

HttpResponse Json(std::string body, int status = 200) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "application/json; charset=utf-8";
  return r;
}

HttpResponse Html(std::string body, int status = 200) {
  HttpResponse r = Json(std::move(body), status);
  r.contentType = "text/html; charset=utf-8";
  return r;
}

TEST(MobileApiAnswer, EveryAnswerHasOneOutcome) {
  HttpResponse stopped = Json("", 302);
  stopped.failure = HttpFailure::kRedirectRefused;
  stopped.refusedRedirect = "https://wappass.baidu.com/static/captcha/tuxing.html?ak=1";
  HttpResponse cutShort = Json(json::Names({"a"}));
  cutShort.failure = HttpFailure::kBroken;
  HttpResponse tooLarge = Json("");
  tooLarge.failure = HttpFailure::kTooLarge;

  struct Case {
    const char* what;
    HttpResponse response;
    PageOutcome outcome;
    TextArray names = {};
    AnswerReason reason = AnswerReason::kNone;
    bool lastPage = false;
    Text forumMessage = {};
    HttpFailure failure = HttpFailure::kNone;
  } cases[] = {
      {"names in list order",
       Json(json::Names({"显示名", "😀", "显示名"})),
       PageOutcome::kNames,
       {G("显示名"), G("😀"), G("显示名")}},
      {"a user without name_show: the account name",
       Json(json::Answer({json::Thread({"acct"}), json::Thread({"acct2", ""})})),
       PageOutcome::kNames,
       {"acct", "acct2"}},
      {"names on the list's last page",
       Json(json::Names({"a"}, 0)),
       PageOutcome::kNames,
       {"a"},
       AnswerReason::kNone,
       true},
      {"names without a page part",
       Json(json::Answer({json::Thread({"a"})}, std::nullopt)),
       PageOutcome::kNames,
       {"a"}},
      {"a zero character in a name",
       Json(json::Names({std::string("a\0b", 3)})),
       PageOutcome::kNames,
       {G("a\uFFFDb")}},
      {"an empty list where none follows", Json(json::Answer({}, 0)), PageOutcome::kEndOfList},
      {"an empty list where more follow",
       Json(json::Answer({}, 1)),
       PageOutcome::kUnreadable,
       {},
       AnswerReason::kEmptyButMore},
      {"an empty list without a page part",
       Json(json::Answer({}, std::nullopt)),
       PageOutcome::kUnreadable,
       {},
       AnswerReason::kEmptyButMore},
      {"forum null: no such forum",
       Json(json::Answer({}, std::nullopt, false)),
       PageOutcome::kEndOfList,
       {},
       AnswerReason::kNoSuchForum},
      {"error_code with its message",
       Json(R"({"error_code":110003,"error_msg":"贴吧不存在","data":{"forum":null}})"),
       PageOutcome::kUnreadable,
       {},
       AnswerReason::kNone,
       false,
       G("贴吧不存在")},
      {"errno with errmsg",
       Json(R"({"errno":"1","errmsg":"用户未登录"})"),
       PageOutcome::kUnreadable,
       {},
       AnswerReason::kNone,
       false,
       G("用户未登录")},
      {"no, without a message", Json(R"({"no":7})"), PageOutcome::kUnreadable},
      {"not JSON", Json("thread_list"), PageOutcome::kUnreadable},
      {"JSON that is no object", Json("[]"), PageOutcome::kUnreadable},
      {"wrong types",
       Json(R"({"error_code":0,"data":{"thread_list":[{"author":{"name":5}}]}})"),
       PageOutcome::kNames,
       {""}},
      {"429", Json("", 429), PageOutcome::kRefused},
      {"403 with a body", Html("<html>403 Forbidden</html>", 403), PageOutcome::kRefused},
      {"403 with an empty body, answered as it came", Json("", 403), PageOutcome::kRefused},
      {"the security-check page", Html(test::kSecurityCheckPage), PageOutcome::kRefused},
      {"the security-check page with a JSON type", Json(test::kSecurityCheckPage),
       PageOutcome::kRefused},
      {"the security-check page with another status", Html(test::kSecurityCheckPage, 404),
       PageOutcome::kRefused},
      {"a redirect to the security check", stopped, PageOutcome::kRefused},
      {"another HTML page", Html("<html><body>hello</body></html>"), PageOutcome::kUnreadable},
      {"404", Json(json::Names({"a"}), 404), PageOutcome::kUnreadable},
      {"cut short",
       cutShort,
       PageOutcome::kNetwork,
       {},
       AnswerReason::kNone,
       false,
       {},
       HttpFailure::kBroken},
      {"too large",
       tooLarge,
       PageOutcome::kNetwork,
       {},
       AnswerReason::kNone,
       false,
       {},
       HttpFailure::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourceAnswer answer = MobileApiAnswer(c.response);
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(answer.names, c.names);
    EXPECT_EQ(answer.reason, c.reason);
    EXPECT_EQ(answer.lastPage, c.lastPage);
    EXPECT_EQ(answer.forumMessage, c.forumMessage);
    EXPECT_EQ(answer.failure, c.failure);
  }
}

TEST(MobileApiRequest, AsksThePageTheClientApiWouldBeAskedForAsAnIphoneDoes) {
  struct Case {
    std::string encodedForum;
    int runStart, pageOfRun, threadsPerPage;
    const char* url;
  } cases[] = {
      {"abc", 0, 0, 50, "http://127.0.0.1:9/mg/f/getFrsData?kw=abc&rn=50&pn=1"},
      {"%E9%9F%B3%E4%B9%90", 100, 2, 50,
       "http://127.0.0.1:9/mg/f/getFrsData?kw=%E9%9F%B3%E4%B9%90&rn=50&pn=5"},
      {"a%20b", 30, 0, 30, "http://127.0.0.1:9/mg/f/getFrsData?kw=a%20b&rn=30&pn=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    PageQuery query;
    query.encodedForum = c.encodedForum;
    query.runStart = c.runStart;
    query.pageOfRun = c.pageOfRun;
    const platform::HttpBrowserGet get =
        MobileApiRequest("http://127.0.0.1:9/mg/f/getFrsData", query, c.threadsPerPage);
    EXPECT_EQ(get.url, c.url);
    EXPECT_EQ(get.headers,
              (std::vector<std::string>{
                  "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 16_6 like Mac OS X) "
                  "AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.6 Mobile/15E148 "
                  "Safari/604.1",
                  "Referer: https://tieba.baidu.com/", "Accept: application/json"}));
    EXPECT_EQ(get.maxBodyBytes, 32u * 1024 * 1024);
  }
}

// A source over canned answers whose waits are noted instead of waited: each wait is over
// at once, and the clock is what the test says it is.
class PacedSource {
 public:
  explicit PacedSource(MobileApiPacing pacing)
      : source_(pages_, "http://127.0.0.1:9/mg/f/getFrsData", 50, std::move(pacing)) {}

  test::CannedPages& pages() { return pages_; }
  // What each wait before a request was for, from the time the source was asked.
  const std::vector<Clock::time_point>& dues() const { return dues_; }

  SourceAnswer Ask(int pageOfRun) {
    PageQuery query;
    query.encodedForum = "abc";
    query.pageOfRun = pageOfRun;
    return source_.Ask(query, {[] { return true; },
                               [this](Clock::time_point due) {
                                 dues_.push_back(due);
                                 return goOn_;
                               }});
  }
  void StopWaiting() { goOn_ = false; }

 private:
  test::CannedPages pages_;
  MobileApiSource source_;
  std::vector<Clock::time_point> dues_;
  bool goOn_ = true;
};

HttpResponse Burst() {
  return Json("", 403);
}

TEST(MobileApiSource, LeavesTheIntervalBetweenRequestsAndBacksOffABurst) {
  PacedSource paced({milliseconds(1500), {milliseconds(2000), milliseconds(4000)}});
  paced.pages().mobile = {
      {0, Json(json::Names({"A"}))}, {1, Burst()}, {2, Burst()}, {3, Json(json::Names({"B"}))}};
  const Clock::time_point before = Clock::now();
  EXPECT_EQ(paced.Ask(0).names, TextArray{"A"});
  const Clock::time_point first = Clock::now();
  EXPECT_EQ(paced.Ask(1).names, TextArray{"B"});
  const Clock::time_point last = Clock::now();

  ASSERT_EQ(paced.dues().size(), 4u);
  // The first request waits for nothing; each later one for the interval after the one
  // before, and one after a burst for the back-off step after the burst's answer.
  EXPECT_LE(paced.dues()[0], before);
  EXPECT_GE(paced.dues()[1], before + milliseconds(1500));
  EXPECT_LE(paced.dues()[1], first + milliseconds(1500));
  EXPECT_GE(paced.dues()[2], first + milliseconds(2000));
  EXPECT_LE(paced.dues()[2], last + milliseconds(2000));
  EXPECT_GE(paced.dues()[3], first + milliseconds(4000));
  EXPECT_LE(paced.dues()[3], last + milliseconds(4000));
  EXPECT_EQ(paced.pages().browserGets.size(), 4u);
  EXPECT_EQ(paced.pages().browserGets[1].url, paced.pages().browserGets[3].url);
}

TEST(MobileApiSource, ABurstThatOutlastsTheBackOffIsARefusal) {
  PacedSource paced({milliseconds(0), {milliseconds(1), milliseconds(2), milliseconds(3)}});
  paced.pages().mobile = {{0, Burst()}, {1, Burst()}, {2, Burst()}, {3, Burst()}};
  EXPECT_EQ(paced.Ask(0).outcome, PageOutcome::kRefused);
  EXPECT_EQ(paced.pages().browserGets.size(), 4u);
}

TEST(MobileApiSource, SendsNothingWhenTheRunEndsDuringAWait) {
  PacedSource paced({milliseconds(1500), {milliseconds(2000)}});
  paced.pages().mobile = {{0, Json(json::Names({"A"}))}, {1, Json(json::Names({"B"}))}};
  paced.Ask(0);
  paced.StopWaiting();
  const SourceAnswer answer = paced.Ask(1);
  EXPECT_EQ(answer.outcome, PageOutcome::kNetwork);
  EXPECT_EQ(answer.failure, HttpFailure::kCancelled);
  EXPECT_EQ(paced.pages().browserGets.size(), 1u);
}

}  // namespace
}  // namespace velunar
