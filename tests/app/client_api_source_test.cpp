#include "app/client_api_source.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/thread_list_wire.h"
#include "text/codepage.h"

namespace velunar {
namespace {

using platform::HttpFailure;
using platform::HttpResponse;
namespace wire = test::wire;

Text G(const std::string& utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

HttpResponse Protobuf(std::string body, int status = 200) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "application/x-protobuf";
  return r;
}

HttpResponse Html(std::string body, int status = 200) {
  HttpResponse r = Protobuf(std::move(body), status);
  r.contentType = "text/html; charset=utf-8";
  r.charset = "utf-8";
  return r;
}

// The answer the published message layout gives as its example: one thread whose author
// is found through the user list.
const char* const kExampleAnswer =
    "0a0b0800120773756363657373125a120b088d982b1205737465616d2208081e1801280230013a110881b4c4c3"
    "211a057469746c65c003e9078a012d10e9071a09616363745f6e616d652209e698bee7a4bae5908d2a127462"
    "2e312e61626364313233342e58585858";

TEST(ClientApiAnswer, EveryAnswerHasOneOutcome) {
  const wire::User author{7, "acct", "显示"};
  HttpResponse stopped = Protobuf("", 302);
  stopped.failure = HttpFailure::kRedirectRefused;
  stopped.refusedRedirect = "https://wappass.baidu.com/static/captcha/tuxing_v2.html?ak=1";
  HttpResponse cutShort = Protobuf(wire::Answer(0, "", {{0, author}}));
  cutShort.failure = HttpFailure::kBroken;
  HttpResponse tooLarge = Protobuf("");
  tooLarge.failure = HttpFailure::kTooLarge;
  HttpResponse noConnection;
  noConnection.failure = HttpFailure::kConnect;

  struct Case {
    const char* what;
    HttpResponse response;
    PageOutcome outcome;
    TextArray names = {};
    Text forumMessage = {};
    HttpFailure failure = HttpFailure::kNone;
    AnswerReason reason = AnswerReason::kNone;
    bool lastPage = false;
  } cases[] = {
      {"the published example",
       Protobuf(FromHex(kExampleAnswer)),
       PageOutcome::kNames,
       {G("显示名")}},
      {"threads",
       Protobuf(wire::Answer(0, "success", {{7, author}, {0, author}})),
       PageOutcome::kNames,
       {G("显示"), G("显示")}},
      {"a thread whose title looks like a security check",
       Protobuf(wire::Answer(0, "", {{0, author}}) + wire::Bytes(9, "<title>百度安全验证</title>")),
       PageOutcome::kNames,
       {G("显示")}},
      {"no thread where none follows", Protobuf(wire::Answer(0, "success", {}, {}, {.hasMore = 0})),
       PageOutcome::kEndOfList},
      {"no thread where more follow",
       Protobuf(wire::Answer(0, "success", {}, {}, {.hasMore = 1})),
       PageOutcome::kUnreadable,
       {},
       {},
       HttpFailure::kNone,
       AnswerReason::kEmptyButMore},
      {"no thread and no page part",
       Protobuf(wire::Answer(0, "success", {})),
       PageOutcome::kUnreadable,
       {},
       {},
       HttpFailure::kNone,
       AnswerReason::kEmptyButMore},
      {"no thread in the feed layout",
       Protobuf(wire::Answer(0, "success", {}, {}, {.hasMore = 0, .feed = true})),
       PageOutcome::kUnreadable,
       {},
       {},
       HttpFailure::kNone,
       AnswerReason::kUnknownLayout},
      {"threads where none follows: the list's last page",
       Protobuf(wire::Answer(0, "", {{0, author}}, {}, {.hasMore = 0})),
       PageOutcome::kNames,
       {G("显示")},
       {},
       HttpFailure::kNone,
       AnswerReason::kNone,
       true},
      {"threads in the feed layout still give names",
       Protobuf(wire::Answer(0, "", {{0, author}}, {}, {.hasMore = 2, .feed = true})),
       PageOutcome::kNames,
       {G("显示")}},
      {"an error number",
       Protobuf(wire::Answer(340001, "贴吧不存在", {{0, author}})),
       PageOutcome::kUnreadable,
       {},
       G("贴吧不存在")},
      {"an error number without a message", Protobuf(wire::Answer(1, "", {})),
       PageOutcome::kUnreadable},
      {"403", Protobuf("", 403), PageOutcome::kRefused},
      {"429", Html("<html>Too Many Requests</html>", 429), PageOutcome::kRefused},
      {"security check", Html("<html><head><title>百度安全验证</title></head></html>"),
       PageOutcome::kRefused},
      {"security check sent as protobuf", Protobuf("\n <title>百度安全验证</title>"),
       PageOutcome::kRefused},
      {"redirect to the security check", stopped, PageOutcome::kRefused},
      {"HTML where protobuf was expected", Html("<html><body>hello</body></html>"),
       PageOutcome::kUnreadable},
      {"HTML by its type alone", Html(wire::Answer(0, "", {{0, author}})),
       PageOutcome::kUnreadable},
      {"404", Protobuf(wire::Answer(0, "", {{0, author}}), 404), PageOutcome::kUnreadable},
      {"500", Protobuf("", 500), PageOutcome::kUnreadable},
      {"garbage", Protobuf("\xff\xff\xff\xff"), PageOutcome::kUnreadable},
      {"truncated", Protobuf(FromHex(kExampleAnswer).substr(0, 40)), PageOutcome::kUnreadable},
      {"no connection", noConnection, PageOutcome::kNetwork, {}, {}, HttpFailure::kConnect},
      {"cut short", cutShort, PageOutcome::kNetwork, {}, {}, HttpFailure::kBroken},
      {"too large", tooLarge, PageOutcome::kNetwork, {}, {}, HttpFailure::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourceAnswer answer = ClientApiAnswer(c.response);
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(answer.names, c.names);
    EXPECT_EQ(answer.forumMessage, c.forumMessage);
    EXPECT_EQ(answer.failure, c.failure);
    EXPECT_EQ(answer.reason, c.reason);
    EXPECT_EQ(answer.lastPage, c.lastPage);
  }
}

TEST(ClientApiAnswer, TakesEachAuthorsDisplayNameInListOrder) {
  const std::vector<wire::User> users = {{1, "one", "壹"}, {2, "two", ""}, {3, "", ""}};
  const std::vector<wire::Thread> threads = {
      {1, std::nullopt},                     // through the user list
      {0, wire::User{5, "inline", "内联"}},  // inline
      {2, std::nullopt},                     // no display name: the account name
      {3, std::nullopt},                     // neither
      {9, std::nullopt},                     // not in the user list
      {1, wire::User{0, "", "ignored"}},     // an inline author without id does not count
  };
  const SourceAnswer answer = ClientApiAnswer(Protobuf(wire::Answer(0, "", threads, users)));
  EXPECT_EQ(answer.outcome, PageOutcome::kNames);
  EXPECT_EQ(answer.names, (TextArray{G("壹"), G("内联"), "two", "", "", G("壹")}));
}

TEST(ClientApiAnswer, AZeroCharacterInANameBecomesAReplacement) {
  const SourceAnswer answer = ClientApiAnswer(
      Protobuf(wire::Answer(0, "", {{0, wire::User{1, "", std::string("a\0b", 3)}}})));
  EXPECT_EQ(answer.names, TextArray{G("a\uFFFDb")});
}

TEST(ClientApiRequest, SendsOneMultipartPartHoldingTheThreadListRequest) {
  struct Case {
    const char* what;
    std::string forum;
    int runStart, pageOfRun, threadsPerPage;
    const char* message;  // hex
  } cases[] = {
      // The published example with the sort order the program asks for: 6, by last reply.
      {"first page", "steam", 0, 0, 30,
       "0a1e0a05737465616d101e1823ba020d0802120931322e36342e312e31f80206"},
      {"a later page, a CJK name", "音乐", 100, 0, 50,
       "0a210a06e99fb3e4b990103218377803ba020d0802120931322e36342e312e31f80206"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageQuery query;
    query.forumUtf8 = c.forum;
    query.runStart = c.runStart;
    query.pageOfRun = c.pageOfRun;
    const platform::HttpPost post =
        ClientApiRequest("http://127.0.0.1:9/c/f/frs/page?cmd=301001", query, c.threadsPerPage);
    EXPECT_EQ(post.url, "http://127.0.0.1:9/c/f/frs/page?cmd=301001");
    ASSERT_EQ(post.headers.size(), 3u);
    EXPECT_EQ(post.headers[0], "User-Agent: bdtb for Android 12.64.1.1");
    EXPECT_EQ(post.headers[1], "x_bd_data_type: protobuf");
    const std::string typePrefix = "Content-Type: multipart/form-data; boundary=";
    ASSERT_TRUE(post.headers[2].starts_with(typePrefix));
    const std::string boundary = post.headers[2].substr(typePrefix.size());
    EXPECT_EQ(post.body, "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"data\"; "
                             "filename=\"file\"\r\n\r\n" +
                             FromHex(c.message) + "\r\n--" + boundary + "--\r\n");
    EXPECT_EQ(post.maxBodyBytes, 32u * 1024 * 1024);
  }
}

TEST(ClientApiRequest, TheBoundaryNeverStandsInThePart) {
  PageQuery query;
  query.forumUtf8 = "velunar-part-7d1f3a";
  const platform::HttpPost post = ClientApiRequest("http://127.0.0.1:9/", query, 50);
  const std::string boundary = post.headers[2].substr(post.headers[2].find('=') + 1);
  std::size_t count = 0;
  for (std::size_t at = post.body.find("--" + boundary); at != std::string::npos;
       at = post.body.find("--" + boundary, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u);
}

TEST(ClientApiPage, HoldsTheRunsStartValueThenStepsByOne) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int runStart, pageOfRun, threadsPerPage, page;
  } cases[] = {
      {0, 0, 50, 1},   {49, 0, 50, 1},          {50, 0, 50, 2},          {100, 0, 50, 3},
      {100, 2, 50, 5}, {-1, 0, 50, 1},          {-50, 0, 50, 1},         {-51, 1, 50, 2},
      {30, 0, 30, 2},  {kMax, 0, 50, 42949673}, {0, kMax - 1, 50, kMax}, {kMax, kMax - 1, 50, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.runStart << " + " << c.pageOfRun);
    PageQuery query;
    query.runStart = c.runStart;
    query.pageOfRun = c.pageOfRun;
    EXPECT_EQ(ClientApiPage(query, c.threadsPerPage), c.page);
  }
}

}  // namespace
}  // namespace velunar
