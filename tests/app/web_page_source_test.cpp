#include "app/web_page_source.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "text/codepage.h"

namespace velunar {
namespace {

using platform::HttpFailure;
using platform::HttpResponse;

Text G(const std::string& utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

HttpResponse Response(int status, std::string body, HttpFailure failure = HttpFailure::kNone) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.charset = "utf-8";
  r.contentType = "text/html; charset=utf-8";
  r.failure = failure;
  return r;
}

HttpResponse StoppedRedirect(std::string target) {
  HttpResponse r = Response(302, "");
  r.failure = HttpFailure::kRedirectRefused;
  r.refusedRedirect = std::move(target);
  return r;
}

const std::string kMarkers = "<a title=\"主题作者: A\">\n<a title=\"主题作者: B\">\n";
const std::string kSecurityCheck =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>百度安全验证</title></head>"
    "<body>网络不给力，请稍后重试<script src=\"https://wappass.baidu.com/static/machine/js/"
    "api/mkd.js\"></script></body></html>";
// The thread list rendered by script: no author marker anywhere.
const std::string kScriptedLayout =
    "<!DOCTYPE html><html><head><title>音乐吧-百度贴吧</title></head><body><div id=\"app\">"
    "</div><script src=\"/static/frs.js\"></script></body></html>";

TEST(WebPageAnswer, EveryResponseHasOneOutcome) {
  struct Case {
    const char* what;
    HttpResponse response;
    PageOutcome outcome;
    HttpFailure failure = HttpFailure::kNone;
  } cases[] = {
      {"markers", Response(200, kMarkers), PageOutcome::kNames},
      {"markers in an error page", Response(403, kMarkers), PageOutcome::kNames},
      {"markers before the connection broke", Response(200, kMarkers, HttpFailure::kBroken),
       PageOutcome::kNames},
      {"markers in a security-check page", Response(200, kSecurityCheck + kMarkers),
       PageOutcome::kNames},
      {"403", Response(403, "<html>Forbidden</html>"), PageOutcome::kRefused},
      {"429", Response(429, ""), PageOutcome::kRefused},
      {"security check, 200", Response(200, kSecurityCheck), PageOutcome::kRefused},
      {"security check, 500", Response(500, kSecurityCheck), PageOutcome::kRefused},
      {"security check, title spaced and in capitals",
       Response(200, "<HTML><TITLE lang=zh>\n 百度安全验证 </TITLE>"), PageOutcome::kRefused},
      {"redirect to wappass",
       StoppedRedirect("https://wappass.baidu.com/static/captcha/tuxing.html?&logid=1&ak=2"),
       PageOutcome::kRefused},
      {"redirect to seccaptcha, host in capitals and a port",
       StoppedRedirect("https://SECCAPTCHA.baidu.com:443/x"), PageOutcome::kRefused},
      {"another title", Response(200, "<title>百度安全验证中心</title>"), PageOutcome::kUnreadable},
      {"a layout without markers", Response(200, kScriptedLayout), PageOutcome::kUnreadable},
      {"404", Response(404, "<html>not found</html>"), PageOutcome::kUnreadable},
      {"500", Response(500, "broken"), PageOutcome::kUnreadable},
      {"empty page", Response(200, ""), PageOutcome::kUnreadable},
      {"no connection", Response(0, "", HttpFailure::kConnect), PageOutcome::kNetwork,
       HttpFailure::kConnect},
      {"stalled without markers", Response(200, "<html><body>", HttpFailure::kTimeout),
       PageOutcome::kNetwork, HttpFailure::kTimeout},
      {"too many redirects", Response(302, "", HttpFailure::kTooManyRedirects),
       PageOutcome::kNetwork, HttpFailure::kTooManyRedirects},
      {"redirect to another protocol", StoppedRedirect("ftp://127.0.0.1/x"), PageOutcome::kNetwork,
       HttpFailure::kRedirectRefused},
      {"redirect to a host that only starts like a refusal host",
       StoppedRedirect("https://wappass.baidu.com.example/x"), PageOutcome::kNetwork,
       HttpFailure::kRedirectRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourceAnswer answer = WebPageAnswer(c.response);
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(answer.failure, c.failure);
    EXPECT_EQ(answer.names.empty(), c.outcome != PageOutcome::kNames);
  }
}

TEST(WebPageAnswer, NamesHaveTheirCharacterReferencesDecoded) {
  const SourceAnswer answer = WebPageAnswer(
      Response(200,
               "<a title=\"主题作者: a&amp;b\">\n<a title=\"主题作者: &lt;x&gt; &#x1F600;&#38;\">\n"
               "<a title=\"主题作者: &quot;q&#0;\">\n"));
  EXPECT_EQ(answer.names, (TextArray{G(" a&b"), G(" <x> 😀&"), G(" \"q\uFFFD")}));
}

TEST(WebPageAnswer, NamesComeInTheCodePageAPageDeclares) {
  HttpResponse gbk = Response(200, G("<a title=\"主题作者: 音乐\">\n"));
  gbk.charset = "GBK";
  EXPECT_EQ(WebPageAnswer(gbk).names, TextArray{G(" 音乐")});
  EXPECT_EQ(WebPageAnswer(Response(200, "<a title=\"主题作者: 音乐\">\n")).names,
            TextArray{G(" 音乐")});
}

TEST(WebPageAnswer, TheRealPageGivesEveryAuthor) {
  const auto page = test::ReadFixture(test::kRealPage);
  if (!page) GTEST_SKIP() << "the real page is not there";
  const SourceAnswer answer = WebPageAnswer(Response(200, *page));
  EXPECT_EQ(answer.outcome, PageOutcome::kNames);
  ASSERT_EQ(answer.names.size(), 48u);
  EXPECT_EQ(answer.names.front(), G(" 公子伯仲"));
  EXPECT_EQ(answer.names.back(), G(" 尸香魔欲花"));
}

}  // namespace
}  // namespace velunar
