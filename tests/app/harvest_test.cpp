#include "app/harvest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

#include "app/client_api_source.h"
#include "app/http_client_transport.h"
#include "app/main_window_commands.h"
#include "support/canned_pages.h"
#include "support/mobile_json.h"
#include "support/scripted_front_end.h"
#include "support/source_scenarios.h"
#include "support/test_server.h"
#include "support/thread_list_wire.h"
#include "text/codepage.h"

namespace velunar {
namespace {

Text G(const char* utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

using ScriptedUi = test::ScriptedFrontEnd;

using test::CannedPages;

platform::HttpResponse AuthorsPage(std::initializer_list<const char*> names) {
  platform::HttpResponse r;
  r.status = 200;
  for (const char* n : names) r.body += G("<a title=\"主题作者: ") + n + "\" href=x>\n";
  return r;
}

platform::HttpResponse WebStatus(int status, std::string body = {}) {
  platform::HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// The client API's answer with these authors; `hasMore` 0 makes it the list's last page.
platform::HttpResponse ApiAnswer(const std::vector<std::string>& authors, int hasMore = 1) {
  std::vector<test::wire::Thread> threads;
  for (const std::string& a : authors) threads.push_back({0, test::wire::User{1, "", a}});
  platform::HttpResponse r;
  r.status = 200;
  r.body = test::wire::Answer(0, "success", threads, {}, {.hasMore = hasMore});
  return r;
}

// The message a run ends with: its first line, then one line each.
Text Message(std::initializer_list<const char*> lines) {
  std::string utf8 = "这次提取有些页没有读到作者：";
  for (const char* line : lines) utf8 += std::string("\n") + line;
  return G(utf8.c_str());
}

const HarvestParams kParams{"forum.test", "http://api.test/c/f/frs/page?cmd=301001", 50};

// The window's commands for a harvest from `params`.
Settings HarvestSettings(const HarvestParams& params) {
  Settings settings;
  settings.forumHost = params.forumHost;
  settings.clientApiUrl = params.clientApiUrl;
  settings.threadsPerPage = params.threadsPerPage;
  settings.mobileApiUrl = params.mobileApiUrl;
  settings.mobileApiPacing = params.mobileApiPacing;
  return settings;
}

// One click on 提取 in a window of its own.
void RunHarvest(FrontEnd& ui, Transport& pages, const HarvestParams& params) {
  MainWindowCommands(HarvestSettings(params), pages, ui).OnExtractClicked();
}

TEST(HarvestTest, AsksBothBoxesThenFetchesEachPageWithTheStartValueSteppedByAPage) {
  ScriptedUi ui;
  ui.answers = {3, 0};
  ui.forumName = "abc";
  CannedPages pages;
  RunHarvest(ui, pages, kParams);

  EXPECT_EQ(ui.prompts, (std::vector<Text>{G("请输入你要提取的页数"), G("从第几页数起：")}));
  EXPECT_EQ(ui.titles, ui.prompts);
  EXPECT_EQ(pages.urls, (std::vector<std::string>{"http://forum.test/f?kw=abc&pn=0",
                                                  "http://forum.test/f?kw=abc&pn=50",
                                                  "http://forum.test/f?kw=abc&pn=100"}));
  EXPECT_EQ(ui.progress, (std::vector<Text>{"1/3", "2/3", "3/3"}));
  // No page came through; each was also asked from the client API.
  EXPECT_EQ(pages.posts.size(), 3u);
  EXPECT_EQ(ui.messages, std::vector<Text>{Message({"第1-3页：网络出错：无法连接到服务器。"})});
}

TEST(HarvestTest, PageCountBelowOneShowsTheMessageAfterBothBoxesAndFetchesNothing) {
  const std::vector<std::optional<int>> firstAnswers = {std::nullopt, 0, -1};
  for (const auto& first : firstAnswers) {
    SCOPED_TRACE(first ? std::to_string(*first) : "cancelled");
    ScriptedUi ui;
    ui.answers = {first, 7};
    CannedPages pages;
    RunHarvest(ui, pages, kParams);
    EXPECT_EQ(ui.prompts.size(), 2u);
    EXPECT_EQ(ui.messages, std::vector<Text>{G("错了，必须大于0")});
    EXPECT_TRUE(pages.urls.empty());
    EXPECT_TRUE(ui.progress.empty());
  }
}

TEST(HarvestTest, BuildsTheUrlFromTheEncodedNameAndTheStartValue) {
  struct {
    Text forum;
    std::optional<int> start;
    std::string firstUrl;
  } cases[] = {
      {G("音乐"), 0, "http://forum.test/f?kw=%E9%9F%B3%E4%B9%90&pn=0"},
      {"", 0, "http://forum.test/f?kw=&pn=0"},
      {"a b", -1, "http://forum.test/f?kw=a%20b&pn=-1"},
      {"x", std::nullopt, "http://forum.test/f?kw=x&pn=0"},
      {"x", 2147483647, "http://forum.test/f?kw=x&pn=2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstUrl);
    ScriptedUi ui;
    ui.answers = {2, c.start};
    ui.forumName = c.forum;
    CannedPages pages;
    RunHarvest(ui, pages, kParams);
    ASSERT_EQ(pages.urls.size(), 2u);
    EXPECT_EQ(pages.urls[0], c.firstUrl);
  }
  ScriptedUi ui;
  ui.answers = {2, 2147483647};
  CannedPages pages;
  RunHarvest(ui, pages, kParams);
  EXPECT_EQ(pages.urls.back(), "http://forum.test/f?kw=&pn=-2147483599");
}

TEST(HarvestTest, AppendsNewAuthorsOfEveryPageAndGoesOnAfterAFailedPage) {
  ScriptedUi ui;
  ui.answers = {3, 0};
  ui.box = "old @A";
  CannedPages pages;
  pages.bodies[0] = AuthorsPage({"A", "B", "C"});
  pages.bodies[2] = AuthorsPage({"C", "D"});
  RunHarvest(ui, pages, kParams);
  EXPECT_EQ(ui.box, "old @A @B @C @D");
  EXPECT_EQ(ui.progress, (std::vector<Text>{"1/3", "2/3", "3/3"}));
  EXPECT_EQ(pages.posts.size(), 1u);
  EXPECT_EQ(ui.messages, std::vector<Text>{Message({"第2页：网络出错：无法连接到服务器。"})});
}

// A box that keeps an appended piece otherwise than it was given: each "B" becomes "Q".
class ChangingBox : public ScriptedUi {
 public:
  Text AppendResults(const Text& text) override {
    Text kept = text;
    std::replace(kept.begin(), kept.end(), 'B', 'Q');
    ScriptedUi::AppendResults(kept);
    return kept;
  }
};

TEST(HarvestTest, TheNextPageGoesByWhatTheBoxKeptOfAnAppend) {
  ChangingBox ui;
  ui.answers = {3, 0};
  CannedPages pages;
  pages.bodies[0] = AuthorsPage({"A", "B"});
  pages.bodies[1] = AuthorsPage({"B"});
  pages.bodies[2] = AuthorsPage({"A", "C"});
  RunHarvest(ui, pages, kParams);
  // The box holds no "@B" after the first page, so the second appends it again.
  EXPECT_EQ(ui.box, " @A @Q @Q @C");
  // Read at the start and after each page whose piece the box changed.
  EXPECT_EQ(ui.resultsReads, 3);
}

TEST(HarvestTest, ClosingTheWindowEndsTheRunAtOnce) {
  struct {
    const char* when;
    int closeAtPending, closeAtWait;
    std::size_t requests;
    std::size_t pagesShown;
  } cases[] = {
      {"while the name is encoded", 2, -1, 0, 0},
      {"between pages", 5, -1, 2, 2},
      {"during a request", -1, 2, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    ScriptedUi ui;
    ui.answers = {5, 0};
    ui.forumName = "abc";  // three bytes: three pending-input calls while encoding
    ui.closeAfterPendingCalls = c.closeAtPending;
    ui.closeAfterWaitCalls = c.closeAtWait;
    CannedPages pages;
    for (int i = 0; i < 5; ++i) pages.bodies[i] = AuthorsPage({"N"});
    RunHarvest(ui, pages, kParams);
    EXPECT_EQ(pages.urls.size(), c.requests);
    EXPECT_EQ(ui.progress.size(), c.pagesShown);
  }
}

TEST(HarvestTest, DecodesAUtf8PageLikeTheSamePageInTheProgramCodePage) {
  const std::string utf8Page = "<a title=\"主题作者: 音乐\">\n<a title=\"主题作者: 😀x\">\n";
  platform::HttpResponse utf8 = WebStatus(200, utf8Page);
  utf8.charset = "utf-8";
  platform::HttpResponse local = WebStatus(200, G(utf8Page.c_str()));
  local.charset = "GBK";
  Text boxes[2];
  int i = 0;
  for (const auto& response : {utf8, local}) {
    ScriptedUi ui;
    ui.answers = {1, 0};
    CannedPages pages;
    pages.bodies[0] = response;
    RunHarvest(ui, pages, kParams);
    boxes[i++] = ui.box;
  }
  EXPECT_EQ(boxes[0], G(" @音乐 @😀x"));
  EXPECT_EQ(boxes[1], boxes[0]);
}

const std::string kRefusedPage = "<html><head><title>百度安全验证</title></head></html>";
const std::string kScriptedLayout = "<html><body><div id=app></div></body></html>";

// The run's sources, page by page: which source each request went to and what the run
// showed, for the cases where pages do not all come from the web page.
TEST(HarvestTest, EachPageIsAskedFromTheSourcesInTurn) {
  struct Case {
    const char* what;
    int pageCount;
    std::map<int, platform::HttpResponse> web, api;
    std::size_t gets, posts;
    Text box;
    std::vector<Text> progress;
    std::vector<Text> messages;
  } cases[] = {
      {"every web page gives names: silent, the client API never asked",
       3,
       {{0, AuthorsPage({"A"})}, {1, AuthorsPage({"B"})}, {2, AuthorsPage({"C"})}},
       {},
       3,
       0,
       " @A @B @C",
       {"1/3", "2/3", "3/3"},
       {}},
      {"web page refused: the client API for that page and the rest, the web page once",
       3,
       {{0, WebStatus(403)}},
       {{0, ApiAnswer({"A"})}, {1, ApiAnswer({"B"})}, {2, ApiAnswer({"C"})}},
       1,
       3,
       " @A @B @C",
       {"1/3", "2/3", "3/3"},
       {}},
      {"a page in a layout without markers: the client API for each such page",
       2,
       {{0, WebStatus(200, kScriptedLayout)}, {1, AuthorsPage({"B"})}},
       {{0, ApiAnswer({"A"})}},
       2,
       1,
       " @A @B",
       {"1/2", "2/2"},
       {}},
      {"both refused: the run stops after the first page",
       4,
       {{0, WebStatus(200, kRefusedPage)}},
       {{0, WebStatus(429)}},
       1,
       1,
       "",
       {},
       {Message({"第1页：贴吧拒绝了请求，要求先通过安全验证。请过几个小时再试，或先在浏览器里打开这"
                 "个吧。",
                 "第2-4页：没有请求，提取已经停止。"})}},
      {"refused, then the client API unreadable with its message: the run stops there",
       3,
       {{0, WebStatus(403)}},
       {{0, ApiAnswer({"A"})},
        {1,
         [] {
           platform::HttpResponse r;
           r.status = 200;
           r.body = test::wire::Answer(340001, "贴吧不存在", {});
           return r;
         }()}},
       1,
       2,
       " @A",
       {"1/3"},
       // Page 1 got its names, so its refusal is not told.
       {Message({"第2页：读不出作者，贴吧回复：贴吧不存在", "第3页：没有请求，提取已经停止。"})}},
      {"the end of the list ends the run early",
       5,
       {{0, AuthorsPage({"A"})}, {1, WebStatus(200, kScriptedLayout)}},
       {{0, ApiAnswer({}, 0)}},
       2,
       1,
       " @A",
       {"1/5", "2/5"},
       {Message({"第2页：这个吧没有更多帖子了。", "第3-5页：没有请求，提取已经停止。"})}},
      {"an unreadable page whose client API fails on the network: the run goes on",
       2,
       {{0, WebStatus(404, "not here")}, {1, AuthorsPage({"B"})}},
       {},
       2,
       1,
       " @B",
       {"1/2", "2/2"},
       {Message({"第1页：读不出作者：贴吧返回的页面格式不是本程序认识的。",
                 "第1页：网络出错：无法连接到服务器。"})}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    ui.answers = {c.pageCount, 0};
    ui.forumName = "abc";
    CannedPages pages;
    pages.bodies = c.web;
    pages.answers = c.api;
    RunHarvest(ui, pages, kParams);
    EXPECT_EQ(pages.urls.size(), c.gets);
    EXPECT_EQ(pages.posts.size(), c.posts);
    EXPECT_EQ(ui.box, c.box);
    EXPECT_EQ(ui.progress, c.progress);
    EXPECT_EQ(ui.messages, c.messages);
  }
}

TEST(HarvestTest, TheClientApiIsAskedForTheSamePageAsTheWebPage) {
  ScriptedUi ui;
  ui.answers = {3, 100};
  ui.forumName = G("音乐");
  CannedPages pages;
  pages.bodies = {{0, WebStatus(403)}};
  pages.answers = {{0, ApiAnswer({"A"})}, {1, ApiAnswer({"B"})}, {2, ApiAnswer({"C"})}};
  RunHarvest(ui, pages, kParams);
  ASSERT_EQ(pages.posts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    PageQuery query;
    query.forumUtf8 = "音乐";
    query.runStart = 100;
    query.pageOfRun = i;
    const platform::HttpPost expected = ClientApiRequest(kParams.clientApiUrl, query, 50);
    EXPECT_EQ(pages.posts[i].url, expected.url);
    EXPECT_EQ(pages.posts[i].headers, expected.headers);
    EXPECT_EQ(pages.posts[i].body, expected.body);
  }
}

TEST(HarvestTest, ANameFromAnySourceBringsNoControlCharacterOrLineBreakIntoTheBox) {
  ScriptedUi ui;
  ui.answers = {3, 0};
  CannedPages pages;
  pages.bodies = {{0, AuthorsPage({"a&#0;b", "c&#13;&#10;d", "\x1B]0;t\x07", "&#27;[2J&#x9b;"})},
                  {1, WebStatus(403)}};
  pages.answers = {{0, ApiAnswer({std::string("e\0f", 3), "g\r\nh", "i\u2028j", "k\nl",
                                  "\x1B]52;c;eA==\x07", "m\tn\u0085"})}};
  // The third page's client API fails on the network: the JSON call gives it.
  platform::HttpResponse json;
  json.status = 200;
  json.body = test::json::Names({std::string("o\0p", 3), "q\r\nr\u2029s", "\x1B[2Jt"});
  pages.mobile = {{0, json}};
  HarvestParams params = kParams;
  params.mobileApiUrl = "http://mobile.test/mg/f/getFrsData";
  params.mobileApiPacing = {std::chrono::milliseconds(0), {}};
  RunHarvest(ui, pages, params);
  EXPECT_EQ(ui.box, G(" @a\uFFFDb @c d @\uFFFD]0;t\uFFFD @\uFFFD[2J\uFFFD\r\n"
                      " @e\uFFFDf @g h @i j @k l\r\n @\uFFFD]52;c;eA==\uFFFD @m\uFFFDn\uFFFD"
                      " @o\uFFFDp @q r s @\uFFFD[2Jt"));
  EXPECT_EQ(pages.browserGets.size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(HarvestTest, ANestedRunHasItsOwnRefusals) {
  // The outer run's web page refuses; a run started between its pages asks the web page
  // again, as every new run does.
  ScriptedUi ui;
  ui.answers = {2, 0, 1, 0};
  CannedPages pages;
  pages.bodies = {{0, WebStatus(403)}, {1, AuthorsPage({"N"})}};
  pages.answers = {{0, ApiAnswer({"A"})}, {1, ApiAnswer({"B"})}};
  MainWindowCommands commands(HarvestSettings(kParams), pages, ui);
  bool nested = false;
  ui.onPendingInput = [&] {
    if (!nested && ui.progress.size() == 1) {
      nested = true;
      commands.OnExtractClicked();
    }
  };
  commands.OnExtractClicked();
  EXPECT_EQ(pages.urls.size(), 2u);
  EXPECT_EQ(pages.posts.size(), 2u);
  EXPECT_EQ(ui.box, " @A @N @B");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(HarvestOverLoopback, EachScenarioAsksTheSourcesItMustAndTellsWhatItMust) {
  for (const test::SourceScenario& scenario : test::SourceScenarios()) {
    SCOPED_TRACE(scenario.what);
    test::TestServer server;
    ASSERT_TRUE(server.ok());
    const auto mobileLog = test::Serve(server, scenario);
    ScriptedUi ui;
    ui.answers = {scenario.pageCount, 0};
    ui.forumName = "abc";
    HttpClientTransport transport({});
    RunHarvest(ui, transport,
               {test::Host(server.port()), server.Url("/c/f/frs/page?cmd=301001"), 50,
                server.Url(test::kMobileApiPath), test::ScenarioPacing()});
    EXPECT_EQ(test::WebTargets(server), scenario.webTargets);
    EXPECT_EQ(test::ClientApiRequests(server), scenario.apiRequests);
    EXPECT_EQ(test::MobileTargets(server), scenario.mobileTargets);
    EXPECT_EQ(test::PacingProblem(*mobileLog, test::ScenarioPacing()), "");
    EXPECT_EQ(ui.box, G(scenario.box.c_str()));
    EXPECT_EQ(ui.progress, std::vector<Text>(scenario.progress.begin(), scenario.progress.end()));
    const std::vector<Text> messages = scenario.message.empty()
                                           ? std::vector<Text>{}
                                           : std::vector<Text>{G(scenario.message.c_str())};
    EXPECT_EQ(ui.messages, messages);
  }
}

TEST(HarvestOverLoopback, AnEndlessAnswerEndsItsPageAndTheRunGoesOn) {
  // Page 1 never ends from any source; page 2 gives its names.
  test::TestServer server;
  ASSERT_TRUE(server.ok());
  const test::Handler endless = test::EndlessBody();
  const test::ServedAnswer names = test::WebNames({"B"});
  server.Handle("/f", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("pn") == "0") return endless(req, res);
    res.set_content(names.body, names.contentType);
  });
  server.Handle(test::kClientApiPath, endless);
  server.Handle(test::kMobileApiPath, endless);
  ScriptedUi ui;
  ui.answers = {2, 0};
  ui.forumName = "abc";
  HttpClientTransport transport({});
  RunHarvest(ui, transport,
             {test::Host(server.port()),
              server.Url("/c/f/frs/page?cmd=301001"),
              50,
              server.Url(test::kMobileApiPath),
              {std::chrono::milliseconds(0), {}}});
  EXPECT_EQ(test::WebTargets(server),
            (std::vector<std::string>{"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"}));
  EXPECT_EQ(test::ClientApiRequests(server), 1u);
  EXPECT_EQ(test::MobileTargets(server).size(), 1u);
  EXPECT_EQ(ui.box, " @B");
  EXPECT_EQ(ui.messages, std::vector<Text>{Message({"第1页：网络出错：回复太大。"})});
}

// The request head, then its header lines sorted.
std::vector<std::string> SortedHead(const std::string& head) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end;
       (end = head.find("\r\n", start)) != std::string::npos && end > start; start = end + 2) {
    lines.push_back(head.substr(start, end - start));
  }
  if (lines.size() > 1) std::sort(lines.begin() + 1, lines.end());
  return lines;
}

TEST(HarvestOverLoopback, TheClientApiGetsExactlyItsRequestAndNoCookie) {
  const test::ServedAnswer layout = test::ScriptedLayout();
  const test::ServedAnswer names = test::ApiNames({"A"});
  test::RawServer server([&](test::SocketFd fd, const test::RecordedRequest& request) {
    const bool api = request.method == "POST";
    const test::ServedAnswer& answer = api ? names : layout;
    test::SendAndClose(
        "HTTP/1.1 200 OK\r\nContent-Type: " + answer.contentType +
        "\r\nSet-Cookie: sid=42; Path=/\r\nContent-Length: " + std::to_string(answer.body.size()) +
        "\r\nConnection: close\r\n\r\n" + answer.body)(fd, request);
  });
  ASSERT_TRUE(server.ok());
  ScriptedUi ui;
  ui.answers = {2, 0};
  ui.forumName = G("音乐");
  HttpClientTransport transport({});
  const std::string host = test::Host(server.port());
  const HarvestParams params{host, "http://" + host + "/c/f/frs/page?cmd=301001", 50};
  RunHarvest(ui, transport, params);

  const std::vector<std::string> heads = server.Heads();
  const std::vector<std::string> bodies = server.Bodies();
  ASSERT_EQ(heads.size(), 4u);
  // The second web page carries the cookie the first one set; the client API never does.
  EXPECT_NE(heads[2].find("Cookie: sid=42"), std::string::npos);
  for (const std::size_t i : {1u, 3u}) {
    SCOPED_TRACE(i);
    PageQuery query;
    query.forumUtf8 = "音乐";
    query.pageOfRun = static_cast<int>(i / 2);
    const platform::HttpPost post = ClientApiRequest(params.clientApiUrl, query, 50);
    std::vector<std::string> expected = {"POST /c/f/frs/page?cmd=301001 HTTP/1.1", "Host: " + host,
                                         "Accept-Encoding: gzip",
                                         "Content-Length: " + std::to_string(post.body.size())};
    expected.insert(expected.end(), post.headers.begin(), post.headers.end());
    EXPECT_EQ(SortedHead(heads[i]),
              SortedHead(std::accumulate(
                  expected.begin(), expected.end(), std::string(),
                  [](std::string all, const std::string& line) { return all + line + "\r\n"; })));
    EXPECT_EQ(bodies[i], post.body);
  }
  EXPECT_EQ(ui.box, " @A");
}

}  // namespace
}  // namespace velunar
