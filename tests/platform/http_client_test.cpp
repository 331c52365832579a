#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "support/scoped_env.h"
#include "support/test_server.h"

namespace velunar::platform {
namespace {

using test::ScopedEnv;

using namespace std::chrono_literals;
using namespace std::string_literals;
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
    HttpFailure failure;
  };
  const Case cases[] = {{20, "arrived", 21, HttpFailure::kNone},
                        {21, "", 21, HttpFailure::kTooManyRedirects}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hops);
    HttpClient client;
    const std::size_t before = server.Requests().size();
    const HttpResponse response = client.Get(server.Url("/hop?n=" + std::to_string(c.hops)));
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(server.Requests().size() - before, c.requests);
    EXPECT_EQ(response.failure, c.failure);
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
  const std::string fileUrl = "file://" + secret.string();
  const std::string ftpUrl = "ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/x";
  server.Handle("/to-file", Redirect(fileUrl));
  server.Handle("/to-ftp", Redirect(ftpUrl));

  HttpClient client;
  const HttpResponse toFile = client.Get(server.Url("/to-file"));
  EXPECT_EQ(toFile.body.find("local secret"), std::string::npos);
  const HttpResponse toFtp = client.Get(server.Url("/to-ftp"));
  EXPECT_EQ(ftp.connections(), 0);
  for (const auto& [response, target] : {std::pair{toFile, fileUrl}, std::pair{toFtp, ftpUrl}}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(response.failure, HttpFailure::kRedirectRefused);
    EXPECT_EQ(response.refusedRedirect, target);
    EXPECT_EQ(response.status, 302);
  }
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
  RawServer resetMidBody(test::ResetConnection(announced100 + "first part"));
  RawServer notHttp(test::SendAndClose("<html>no status line</html>\r\n\r\n"));
  test::RefusingPort refusing;
  TestServer server;
  ASSERT_TRUE(closing.ok() && resetting.ok() && cutShort.ok() && overclaiming.ok() &&
              resetMidBody.ok() && notHttp.ok() && refusing.ok() && server.ok());
  server.Handle("/truncated", test::Truncated("first part", 100));

  struct Case {
    const char* what;
    std::string url;
    // None where the system may drop what arrived before a reset.
    std::optional<std::string> body;
    HttpFailure failure;
  };
  const Case cases[] = {
      {"refused", refusing.Url("/f"), "", HttpFailure::kConnect},
      {"closed without a response", closing.Url("/f"), "", HttpFailure::kBroken},
      {"reset without a response", resetting.Url("/f"), "", HttpFailure::kBroken},
      {"closed in the middle of the body", cutShort.Url("/f"), "first part", HttpFailure::kBroken},
      {"closed long before the announced length", overclaiming.Url("/f"), "first part",
       HttpFailure::kBroken},
      {"server gives up in the middle of the body", server.Url("/truncated"), "first part",
       HttpFailure::kBroken},
      {"reset in the middle of the body", resetMidBody.Url("/f"), std::nullopt,
       HttpFailure::kBroken},
      {"not HTTP", notHttp.Url("/f"), "", HttpFailure::kBroken},
      {"not an address", "not a url at all", "", HttpFailure::kConnect},
      {"file address", "file:///etc/hostname", "", HttpFailure::kConnect},
      {"unsupported protocol", "ftp://127.0.0.1:" + std::to_string(closing.port()) + "/", "",
       HttpFailure::kConnect},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpResponse response = client.Get(c.url);
    if (c.body) {
      EXPECT_EQ(response.body, *c.body);
    }
    EXPECT_EQ(response.failure, c.failure);
  }
  // The ftp address never reached the server behind its port.
  EXPECT_EQ(closing.connections(), 1);
}

TEST(HttpClientTest, AnEndlessPageEndsAtTheSizeLimitWithWhatArrived) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  server.Handle("/endless", test::EndlessBody());
  server.Handle("/page", Body("page", "text/plain"));
  HttpClient client(ShortTimeouts());
  const HttpResponse response = client.Get(server.Url("/endless"));
  EXPECT_EQ(response.failure, HttpFailure::kTooLarge);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body.size(), kMaxBodyBytes);
  EXPECT_EQ(response.body.find_first_not_of('x'), std::string::npos);
  // The client goes on with the next request.
  EXPECT_EQ(client.Get(server.Url("/page")).body, "page");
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
    const HttpResponse response = client.Get(server.Url("/stall"));
    EXPECT_EQ(response.body, "first part");
    EXPECT_EQ(response.failure, HttpFailure::kTimeout);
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
  const HttpResponse abandoned = client.Get(server.Url("/stall"), keepWaiting);
  EXPECT_EQ(abandoned.body, "first part");
  EXPECT_EQ(callsWhileStalled, 2);
  EXPECT_EQ(abandoned.failure, HttpFailure::kCancelled);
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

TEST(HttpClientTest, ReportsStatusFinalAddressAndContentType) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  server.Handle("/page", Body("page", "text/html; charset=GBK"));
  server.Handle("/missing", Body("not here", "text/plain", 404));
  server.Handle("/moved", Redirect("/page?from=moved", 301));
  server.Handle("/twice", Redirect(server.Url("/moved"), 307));
  // A 3xx without a Location is no redirect: it is the answer, body and all.
  server.Handle("/choices", Body("pick one", "text/plain", 300));
  test::RefusingPort refusing;
  ASSERT_TRUE(refusing.ok());

  struct Case {
    std::string url;
    int status;
    std::string finalUrl;
    std::string contentType;
    std::string body;
  };
  const Case cases[] = {
      {server.Url("/page"), 200, server.Url("/page"), "text/html; charset=GBK", "page"},
      {server.Url("/missing"), 404, server.Url("/missing"), "text/plain", "not here"},
      {server.Url("/moved"), 200, server.Url("/page?from=moved"), "text/html; charset=GBK", "page"},
      {server.Url("/twice"), 200, server.Url("/page?from=moved"), "text/html; charset=GBK", "page"},
      {server.Url("/choices"), 300, server.Url("/choices"), "text/plain", "pick one"},
      {refusing.Url("/f"), 0, refusing.Url("/f"), "", ""},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const HttpResponse response = client.Get(c.url);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.finalUrl, c.finalUrl);
    EXPECT_EQ(response.contentType, c.contentType);
    EXPECT_EQ(response.body, c.body);
  }
}

TEST(HttpClientTest, TheTotalLimitCoversTheWholeChainOfRedirects) {
  TestServer server;
  ASSERT_TRUE(server.ok());
  // Each hop alone stays well inside the limit; five of them do not.
  server.Handle("/slow", [&server](const httplib::Request& req, httplib::Response& res) {
    const int n = std::stoi(req.get_param_value("n"));
    server.WaitForStop(400ms);
    if (n == 0) {
      res.set_content("arrived", "text/plain");
    } else {
      Redirect("/slow?n=" + std::to_string(n - 1))(req, res);
    }
  });
  HttpTimeouts timeouts = ShortTimeouts();
  timeouts.lowSpeedBytes = 0;
  timeouts.total = 1200ms;
  HttpClient client(timeouts);
  const HttpResponse response = client.Get(server.Url("/slow?n=4"));
  EXPECT_EQ(response.failure, HttpFailure::kTimeout);
  EXPECT_EQ(response.body, "");
  EXPECT_LT(server.Requests().size(), 5u);
}

TEST(HttpClientTest, StopsAtRefusalHostsWithoutConnecting) {
  // Every target points at loopback: were the client to follow, this server would see it.
  RawServer target(test::SendAndClose("HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\narrived"));
  TestServer server;
  ASSERT_TRUE(target.ok() && server.ok());
  const std::string port = std::to_string(target.port());
  struct Case {
    std::string location;
    std::string refused;  // empty: followed
  };
  const Case cases[] = {
      {"http://LOCALHOST:" + port + "/x", "http://LOCALHOST:" + port + "/x"},
      {"https://localhost:" + port + "/x?y=1", "https://localhost:" + port + "/x?y=1"},
      {"//LocalHost:" + port + "/x", "http://LocalHost:" + port + "/x"},
      // Only whole host names match.
      {"http://127.0.0.1:" + port + "/x", ""},
  };
  HttpClient client(ShortTimeouts(), {"localhost", "127.0.0.10"});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.location);
    const std::string path = "/to" + std::to_string(i);
    server.Handle(path, Redirect(c.location));
    const int before = target.connections();
    const HttpResponse response = client.Get(server.Url(path));
    if (c.refused.empty()) {
      EXPECT_EQ(response.failure, HttpFailure::kNone);
      EXPECT_EQ(response.body, "arrived");
      EXPECT_EQ(target.connections(), before + 1);
    } else {
      EXPECT_EQ(response.failure, HttpFailure::kRedirectRefused);
      EXPECT_EQ(response.refusedRedirect, c.refused);
      EXPECT_EQ(response.status, 302);
      EXPECT_EQ(response.finalUrl, server.Url(path));
      EXPECT_EQ(target.connections(), before);
    }
  }
}

// What the forum's client API is sent, less the message itself.
const std::vector<std::string> kApiHeaders = {
    "User-Agent: bdtb for Android 12.64.1.1", "x_bd_data_type: protobuf",
    "Content-Type: multipart/form-data; boundary=-*_r1999"};

TEST(HttpClientTest, PostSendsExactlyItsHeadersAndNeverACookie) {
  RawServer raw(test::SendAndClose(
      "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nSet-Cookie: sid=42; Path=/\r\n\r\nok"));
  ASSERT_TRUE(raw.ok());
  const std::string port = std::to_string(raw.port());
  // Bytes a text header could not carry.
  const std::string body = "--part\r\n\x00\x01\xff data\r\n--part--\r\n"s;
  std::vector<std::string> withAcceptEncoding = kApiHeaders;
  withAcceptEncoding.insert(withAcceptEncoding.begin() + 1, "Accept-Encoding: gzip");
  const std::string start =
      "POST /c/f/frs/page?cmd=301001 HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n";
  const std::string end = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  struct Case {
    const char* what;
    std::string url;
    std::vector<std::string> headers;
    std::string head;
  };
  const std::string apiHead = start +
                              "Accept-Encoding: gzip\r\n"
                              "User-Agent: bdtb for Android 12.64.1.1\r\n"
                              "x_bd_data_type: protobuf\r\n"
                              "Content-Type: multipart/form-data; boundary=-*_r1999\r\n" +
                              end;
  const Case cases[] = {
      {"the API's headers", raw.Url("/c/f/frs/page?cmd=301001"), kApiHeaders, apiHead},
      {"credentials in the address",
       "http://user:secret@127.0.0.1:" + port + "/c/f/frs/page?cmd=301001", kApiHeaders, apiHead},
      {"an Accept-Encoding of its own", raw.Url("/c/f/frs/page?cmd=301001"), withAcceptEncoding,
       start +
           "User-Agent: bdtb for Android 12.64.1.1\r\n"
           "Accept-Encoding: gzip\r\n"
           "x_bd_data_type: protobuf\r\n"
           "Content-Type: multipart/form-data; boundary=-*_r1999\r\n" +
           end},
      {"no headers",
       raw.Url("/c/f/frs/page?cmd=301001"),
       {},
       start + "Accept-Encoding: gzip\r\n" + end},
  };
  HttpClient client;
  // The Get side now holds a cookie for this very host.
  EXPECT_EQ(client.Get(raw.Url("/login")).body, "ok");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = raw.Heads().size();
    const HttpResponse response = client.Post({c.url, c.headers, body, 0});
    EXPECT_EQ(response.body, "ok");
    EXPECT_EQ(response.failure, HttpFailure::kNone);
    ASSERT_EQ(raw.Heads().size(), before + 1);
    EXPECT_EQ(raw.Heads().back(), c.head);
    EXPECT_EQ(raw.Bodies().back(), body);
  }
  // The cookie was there to be sent: the Get side still sends it.
  client.Get(raw.Url("/after"));
  EXPECT_EQ(raw.Requests().back().Header("Cookie"), "sid=42");
}

// gzip of "gzip answer 名字".
const std::string kGzipAnswer =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x4b\xaf\xca\x2c\x50\x48\xcc\x2b\x2e\x4f\x2d\x52"
    "\x78\x3a\xa1\xf7\xe9\xda\xe9\x00\xf5\x55\x5c\x1c\x12\x00\x00\x00"s;

// gzip of 1 MiB of zero bytes: 1051 bytes, mostly zeros themselves.
std::string GzipBomb() {
  return "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xed\xc1\x31\x01\x00\x00\x00\xc2\xa0\xf5\x4f\x6d"
         "\x08\x5f\xa0"s +
         std::string(1016, '\0') + "\x3e\x03\x1c\xea\x38\xa7\x00\x00\x10\x00"s;
}

std::string Response(const std::string& statusAndHeaders, const std::string& body) {
  return "HTTP/1.1 " + statusAndHeaders + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

TEST(HttpClientTest, PostAnswers) {
  const std::string gzipped =
      "200 OK\r\nContent-Type: application/x-protobuf\r\nContent-Encoding: gzip";
  struct Case {
    const char* what;
    std::string response;
    std::size_t maxBodyBytes;
    std::string body;
    HttpFailure failure;
    int status;
    std::string refusedRedirect;
  };
  const Case cases[] = {
      {"plain", Response("200 OK", "answer"), 0, "answer", HttpFailure::kNone, 200, ""},
      {"gzip undone", Response(gzipped, kGzipAnswer), 0, "gzip answer 名字", HttpFailure::kNone,
       200, ""},
      {"as large as allowed", Response("200 OK", "answer"), 6, "answer", HttpFailure::kNone, 200,
       ""},
      // The limit holds for the body undone: 18 bytes, sent as 38.
      {"gzip as large as allowed", Response(gzipped, kGzipAnswer), 18, "gzip answer 名字",
       HttpFailure::kNone, 200, ""},
      {"larger than allowed", Response("200 OK", "answer!"), 6, "answer", HttpFailure::kTooLarge,
       200, ""},
      {"gzip bomb", Response(gzipped, GzipBomb()), 64, std::string(64, '\0'),
       HttpFailure::kTooLarge, 200, ""},
      {"broken gzip", Response(gzipped, "not gzip at all"), 0, "", HttpFailure::kBroken, 200, ""},
      {"a redirect is the answer", Response("302 Found\r\nLocation: /elsewhere", "moved"), 0,
       "moved", HttpFailure::kNone, 302, ""},
      {"a redirect to a refusal host",
       Response("302 Found\r\nLocation: http://LocalHost/captcha?x=1", "moved"), 0, "moved",
       HttpFailure::kRedirectRefused, 302, "http://LocalHost/captcha?x=1"},
      {"a 403", Response("403 Forbidden", "no"), 0, "no", HttpFailure::kNone, 403, ""},
  };
  HttpClient client(ShortTimeouts(), {"localhost"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer raw(test::SendAndClose(c.response));
    ASSERT_TRUE(raw.ok());
    const HttpResponse response =
        client.Post({raw.Url("/c"), kApiHeaders, "message", c.maxBodyBytes});
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.failure, c.failure);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.refusedRedirect, c.refusedRedirect);
    EXPECT_EQ(response.finalUrl, raw.Url("/c"));
    // Nothing followed.
    EXPECT_EQ(raw.connections(), 1);
  }
}

const std::vector<std::string> kBrowserHeaders = {"User-Agent: Mozilla/5.0 (iPhone)",
                                                  "Referer: https://tieba.baidu.com/",
                                                  "Accept: application/json"};

TEST(HttpClientTest, BrowserGetSendsItsHeadersAndTheCookiesOverHttp11) {
  RawServer raw(test::SendAndClose(
      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nSet-Cookie: sid=42; Path=/\r\n\r\nok"));
  ASSERT_TRUE(raw.ok());
  const std::string host = "Host: 127.0.0.1:" + std::to_string(raw.port()) + "\r\n";
  const std::string browserHead = "GET /mg/f/getFrsData?kw=abc&rn=50&pn=1 HTTP/1.1\r\n" + host +
                                  "Accept-Encoding: gzip\r\n"
                                  "User-Agent: Mozilla/5.0 (iPhone)\r\n"
                                  "Referer: https://tieba.baidu.com/\r\n"
                                  "Accept: application/json\r\n";
  HttpClient client;
  const HttpResponse first =
      client.BrowserGet({raw.Url("/mg/f/getFrsData?kw=abc&rn=50&pn=1"), kBrowserHeaders, 0});
  EXPECT_EQ(first.body, "ok");
  EXPECT_EQ(first.failure, HttpFailure::kNone);
  // The cookie it was given goes with the next request of either kind; credentials in an
  // address never do.
  client.BrowserGet({"http://user:secret@127.0.0.1:" + std::to_string(raw.port()) +
                         "/mg/f/getFrsData?kw=abc&rn=50&pn=1",
                     kBrowserHeaders, 0});
  client.Get(raw.Url("/f?kw=abc&pn=0"));
  const std::vector<std::string> heads = raw.Heads();
  ASSERT_EQ(heads.size(), 3u);
  EXPECT_EQ(heads[0], browserHead + "\r\n");
  EXPECT_EQ(HeadLines(heads[1]), HeadLines(browserHead + "Cookie: sid=42\r\n\r\n"));
  // The web page's request is as it always is.
  EXPECT_EQ(HeadLines(heads[2]), ExpectedHeadLines("/f?kw=abc&pn=0", raw.port(), "sid=42"));
}

TEST(HttpClientTest, BrowserGetAnswers) {
  const std::string gzipped = "200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip";
  struct Case {
    const char* what;
    std::vector<std::string> responses;  // one a connection, in turn
    std::size_t maxBodyBytes;
    std::string body;
    HttpFailure failure;
    std::string refusedRedirect;
  };
  const Case cases[] = {
      {"gzip undone",
       {Response(gzipped, kGzipAnswer)},
       0,
       "gzip answer 名字",
       HttpFailure::kNone,
       ""},
      {"larger than allowed",
       {Response("200 OK", "answer!")},
       6,
       "answer",
       HttpFailure::kTooLarge,
       ""},
      {"gzip bomb",
       {Response(gzipped, GzipBomb())},
       64,
       std::string(64, '\0'),
       HttpFailure::kTooLarge,
       ""},
      {"a redirect followed",
       {Response("302 Found\r\nLocation: /next", "moved"), Response("200 OK", "arrived")},
       0,
       "arrived",
       HttpFailure::kNone,
       ""},
      {"a redirect to a refusal host",
       {Response("302 Found\r\nLocation: http://LocalHost/captcha?x=1", "moved")},
       0,
       "",
       HttpFailure::kRedirectRefused,
       "http://LocalHost/captcha?x=1"},
  };
  HttpClient client(ShortTimeouts(), {"localhost"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto next = std::make_shared<std::size_t>(0);
    RawServer raw([responses = c.responses, next](test::SocketFd fd, const test::RecordedRequest&) {
      test::SendAll(fd, responses[std::min((*next)++, responses.size() - 1)]);
    });
    ASSERT_TRUE(raw.ok());
    const HttpResponse response =
        client.BrowserGet({raw.Url("/mg"), kBrowserHeaders, c.maxBodyBytes});
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.failure, c.failure);
    EXPECT_EQ(response.refusedRedirect, c.refusedRedirect);
    EXPECT_EQ(raw.connections(), static_cast<int>(c.responses.size()));
  }
}

TEST(HttpClientTest, ARequestWhileAnotherRunsIsBusyAndTouchesNothing) {
  TestServer server;
  RawServer other(test::SendAndClose(Response("200 OK", "other")));
  ASSERT_TRUE(server.ok() && other.ok());
  server.Handle("/page", server.Stalled("first part", " and the rest", 300ms));
  HttpClient client;
  std::optional<HttpResponse> nestedGet;
  std::optional<HttpResponse> nestedPost;
  const auto keepWaiting = [&] {
    if (!nestedGet) {
      nestedGet = client.Get(server.Url("/page"));
      nestedPost = client.Post({other.Url("/c"), kApiHeaders, "message", 0});
    }
    return true;
  };
  const HttpResponse outer = client.Get(server.Url("/page"), keepWaiting);
  EXPECT_EQ(outer.body, "first part and the rest");
  EXPECT_EQ(outer.failure, HttpFailure::kNone);
  ASSERT_TRUE(nestedGet && nestedPost);
  for (const HttpResponse& nested : {*nestedGet, *nestedPost}) {
    EXPECT_EQ(nested.failure, HttpFailure::kBusy);
    EXPECT_EQ(nested.status, 0);
    EXPECT_EQ(nested.body, "");
  }
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(other.connections(), 0);
  // Free again once the request is done.
  EXPECT_EQ(client.Post({other.Url("/c"), kApiHeaders, "message", 0}).body, "other");
}

}  // namespace
}  // namespace velunar::platform
