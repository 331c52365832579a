#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>


#include "support/scoped_env.h"
#include "support/test_server.h"

namespace velunar::platform {
namespace {

using test::ScopedEnv;

using namespace std::chrono_literals;
using test::Body;
using test::RawServer;
using test::Redirect;
using test::TestServer;
using test::WithCookie;

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Short limits so that stalled transfers end quickly; the stalls themselves last longer.
HttpTimeouts ShortTimeouts() {
  HttpTimeouts t;
  t.connect = 5s;
  t.lowSpeedTime = 1s;
  t.total = 30s;
  return t;
}

// The request line, then the header lines sorted: the order of headers carries no meaning.
std::vector<std::string> HeadLines(const std::string& head) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = head.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(head.substr(start, end - start));
  }
  if (lines.size() > 1) std::sort(lines.begin() + 1, lines.end());
  return lines;
}

std::vector<std::string> ExpectedHeadLines(const std::string& target, int port,
                                           const std::string& cookie = {}) {
  std::string head = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                     "\r\nUser-Agent: " + kUserAgent + "\r\nAccept: */*\r\n";
  if (!cookie.empty()) head += "Cookie: " + cookie + "\r\n";
  return HeadLines(head + "\r\n");
}

// The cookies of a Cookie header, sorted: their order carries no meaning.
std::vector<std::string> Cookies(const std::string& header) {
  std::vector<std::string> cookies;
  for (std::size_t start = 0; start <= header.size();) {
    const std::size_t end = std::min(header.find("; ", start), header.size());
    cookies.push_back(header.substr(start, end - start));
    start = end + 2;
  }
  std::sort(cookies.begin(), cookies.end());
  return cookies;
}

TEST(HttpClientTest, SendsOnlyTheRequestLineAndHeadersOfItsOwn) {
  RawServer raw(test::SendAndClose(
      "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nSet-Cookie: sid=42; Path=/\r\n\r\nok"));
  ASSERT_TRUE(raw.ok());
  test::RefusingPort proxy;
  ASSERT_TRUE(proxy.ok());
  // A proxy named by the environment must not be used either.
  ScopedEnv httpProxy("http_proxy", proxy.Url("").c_str());
  ScopedEnv noProxy("no_proxy", nullptr);
  ScopedEnv noProxyUpper("NO_PROXY", nullptr);

  HttpClient client;
  const std::string port = std::to_string(raw.port());
  EXPECT_EQ(client.Get(raw.Url("/f?kw=%E9%9F%B3&pn=-1")).body, "ok");
  // User and password in the address are not sent as credentials.
  EXPECT_EQ(client.Get("http://user:secret@127.0.0.1:" + port + "/b").body, "ok");

  const std::vector<std::string> heads = raw.Heads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(HeadLines(heads[0]), ExpectedHeadLines("/f?kw=%E9%9F%B3&pn=-1", raw.port()));
  EXPECT_EQ(HeadLines(heads[1]), ExpectedHeadLines("/b", raw.port(), "sid=42"));
}

TEST(HttpClientTest, ReturnsTheBodyWhateverTheStatus) {
  struct Case {
    int status;
    std::string body;
  };
  const Case cases[] = {{200, "<html>page</html>"}, {404, "not here"}, {500, "broken"}};
  TestServer server;
  ASSERT_TRUE(server.ok());
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string path = "/status" + std::to_string(c.status);
    server.Handle(path, Body(c.body, "text/html", c.status));
    EXPECT_EQ(client.Get(server.Url(path)).body, c.body);
  }
}

TEST(HttpClientTest, CookiesCarryOverFromRequestToRequest) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  server.Handle("/login", WithCookie("sid=42; Path=/", Body("in", "text/plain")));
  server.Handle("/hop", WithCookie("hop=1; Path=/", Redirect("/page")));
  server.Handle("/page", Body("page", "text/plain"));
  test::RefusingPort refusing;
  ASSERT_TRUE(refusing.ok());

  HttpClient client;
  client.Get(server.Url("/page"));
  client.Get(server.Url("/login"));
  client.Get(refusing.Url("/lost"));  // a failed request keeps the cookies
  client.Get(server.Url("/page"));
  client.Get(server.Url("/hop"));

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_FALSE(requests[0].HasHeader("Cookie"));
  EXPECT_FALSE(requests[1].HasHeader("Cookie"));
  EXPECT_EQ(requests[2].Header("Cookie"), "sid=42");
  EXPECT_EQ(requests[3].Header("Cookie"), "sid=42");
  // Set by the redirect response, sent with the request that follows it.
  EXPECT_EQ(requests[4].target, "/page");
  EXPECT_EQ(Cookies(requests[4].Header("Cookie")), (std::vector<std::string>{"hop=1", "sid=42"}));
}

TEST(HttpClientTest, FollowsHttpRedirectsWithoutReferer) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  server.Handle("/page", Body("final", "text/html"));
  HttpClient client;
  for (const int status : {301, 302, 303, 307}) {
    SCOPED_TRACE(status);
    const std::string path = "/moved" + std::to_string(status);
    server.Handle(path, Redirect(server.Url("/page?from=" + std::to_string(status)), status));
    const std::size_t before = server.Requests().size();
    EXPECT_EQ(client.Get(server.Url(path)).body, "final");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    const test::RecordedRequest& followed = requests.back();
    EXPECT_EQ(followed.method, "GET");
    EXPECT_EQ(followed.version, "HTTP/1.0");
    EXPECT_EQ(followed.target, "/page?from=" + std::to_string(status));
    EXPECT_EQ(followed.HeaderNames(), (std::vector<std::string>{"accept", "host", "user-agent"}));
  }
}

TEST(HttpClientTest, FollowsAtMostTwentyRedirects) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  // /hop?n=N redirects to /hop?n=N-1; /hop?n=0 is the page.
  server.Handle("/hop", [](const httplib::Request& req, httplib::Response& res) {
    const int n = std::stoi(req.get_param_value("n"));
    if (n == 0) {
      res.set_content("arrived", "text/plain");
    } else {
      Redirect("/hop?n=" + std::to_string(n - 1))(req, res);
    }
  });
  struct Case {
    int hops;
    std::string body;
    std::size_t requests;
  };
  const Case cases[] = {{20, "arrived", 21}, {21, "", 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hops);
    HttpClient client;
    const std::size_t before = server.Requests().size();
    EXPECT_EQ(client.Get(server.Url("/hop?n=" + std::to_string(c.hops))).body, c.body);
    EXPECT_EQ(server.Requests().size() - before, c.requests);
  }
}

TEST(HttpClientTest, DoesNotFollowRedirectsToOtherProtocols) {
  const std::filesystem::path secret =
      std::filesystem::temp_directory_path() / ("velunar-http-" + std::to_string(::getpid()));
  std::ofstream(secret) << "local secret";
  RawServer ftp(test::CloseWithoutResponse());
  ASSERT_TRUE(ftp.ok());
  TestServer server;
  ASSERT_TRUE(server.ok());
  server.Handle("/to-file", Redirect("file://" + secret.string()));
  server.Handle("/to-ftp", Redirect("ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/x"));

  HttpClient client;
  EXPECT_EQ(client.Get(server.Url("/to-file")).body.find("local secret"), std::string::npos);
  client.Get(server.Url("/to-ftp"));
  EXPECT_EQ(ftp.connections(), 0);
  std::filesystem::remove(secret);
}

TEST(HttpClientTest, FailuresGiveWhatArrivedOrNothing) {
  const std::string announced100 = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n";
  RawServer closing(test::CloseWithoutResponse());
  RawServer resetting(test::ResetConnection());
  RawServer cutShort(test::SendAndClose(announced100 + "first part"));
  // A terabyte announced must not be set aside ahead of the body.
  RawServer overclaiming(
      test::SendAndClose("HTTP/1.0 200 OK\r\nContent-Length: 1000000000000\r\n\r\nfirst part"));
  test::RefusingPort refusing;
  TestServer server;
  ASSERT_TRUE(closing.ok() && resetting.ok() && cutShort.ok() && overclaiming.ok() &&
              refusing.ok() && server.ok());
  server.Handle("/truncated", test::Truncated("first part", 100));

  struct Case {
    const char* what;
    std::string url;
    std::string body;
  };
  const Case cases[] = {
      {"refused", refusing.Url("/f"), ""},
      {"closed without a response", closing.Url("/f"), ""},
      {"reset without a response", resetting.Url("/f"), ""},
      {"closed in the middle of the body", cutShort.Url("/f"), "first part"},
      {"closed long before the announced length", overclaiming.Url("/f"), "first part"},
      {"server gives up in the middle of the body", server.Url("/truncated"), "first part"},
      {"not an address", "not a url at all", ""},
      {"file address", "file:///etc/hostname", ""},
      {"unsupported protocol", "ftp://127.0.0.1:" + std::to_string(closing.port()) + "/", ""},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(client.Get(c.url).body, c.body);
  }
  // The ftp address never reached the server behind its port.
  EXPECT_EQ(closing.connections(), 1);
}

TEST(HttpClientTest, StalledTransfersEndWithThePartReceived) {
  struct Case {
    const char* what;
    long lowSpeedBytes;
    std::chrono::milliseconds total;
  };
  const Case cases[] = {
      {"too slow", 1024, 30s},
      {"too long", 0, 1500ms},  // a low-speed limit of 0 bytes never triggers
  };
  TestServer server;
  ASSERT_TRUE(server.ok());
  // If the time-outs did not work, the rest would arrive after the stall.
  server.Handle("/stall", server.Stalled("first part", "and the rest", 20s));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTimeouts timeouts = ShortTimeouts();
    timeouts.lowSpeedBytes = c.lowSpeedBytes;
    timeouts.total = c.total;
    HttpClient client(timeouts);
    EXPECT_EQ(client.Get(server.Url("/stall")).body, "first part");
  }
}

TEST(HttpClientTest, KeepWaitingFalseAbandonsTheRequest) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  server.Handle("/stall", server.Stalled("first part", "and the rest", 20s));
  HttpClient client;  // default time-outs: only keepWaiting can end this early
  int callsWhileStalled = 0;
  const auto keepWaiting = [&] {
    // The part is on its way once the server stalls; give the client one round to read it.
    if (server.stalling() > 0) ++callsWhileStalled;
    return callsWhileStalled < 2;
  };
  EXPECT_EQ(client.Get(server.Url("/stall"), keepWaiting).body, "first part");
  EXPECT_EQ(callsWhileStalled, 2);
  // The client is still usable after abandoning.
  server.Handle("/page", Body("page", "text/plain"));
  EXPECT_EQ(client.Get(server.Url("/page")).body, "page");
}

TEST(HttpClientTest, ReportsTheCharsetOfTheFinalResponse) {
  struct Case {
    std::string contentType;
    std::string charset;
  };
  const Case cases[] = {
      {"text/html; charset=UTF-8", "UTF-8"},
      {"text/html;charset=\"gbk\"", "gbk"},
      {"text/html; Charset = GB2312 ; foo=bar", "GB2312"},
      {"text/html; format=flowed", ""},
      {"text/html", ""},
  };
  TestServer server;
  ASSERT_TRUE(server.ok());
  HttpClient client;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].contentType);
    const std::string path = "/page" + std::to_string(i);
    server.Handle(path, Body("x", cases[i].contentType));
    EXPECT_EQ(client.Get(server.Url(path)).charset, cases[i].charset);
  }
  // A redirect's own charset does not stick to the page it leads to.
  server.Handle("/plain", Body("x", "text/plain"));
  server.Handle("/moved", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "/plain");
    res.set_content("moved", "text/html; charset=utf-8");
  });
  EXPECT_EQ(client.Get(server.Url("/moved")).charset, "");
}

}  // namespace
}  // namespace velunar::platform
