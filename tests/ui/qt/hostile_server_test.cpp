// The Extract command against servers that misbehave on purpose: the real window, the real
// HTTP client, and raw sockets on 127.0.0.1 in the test. Page 2 of 3 is the hostile one;
// pages 1 and 3 are ordinary, so every case shows both what page 2 gave and that the run
// carried on around it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <cstdio>

#include "platform/http_client.h"
#include "support/test_server.h"
#include "ui/qt/harvest_harness.h"

namespace velunar {
namespace {

using test::AuthorLines;
using test::AuthorsPage;
using test::Harness;
using test::Host;
using test::HttpResponse;
using test::ModalAnswerer;
using test::RawResponder;
using test::RawServer;
using test::RecordedRequest;
using test::ResponseHead;
using test::SendAll;
using test::ToProgram;

std::string Redirect(const std::string& location, const std::string& body = {}) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// True when the client closed the connection (or sent anything) within `ms`.
bool ClientLeftWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) != 0;
}

// How a responder that holds the connection open came to its end.
struct Holding {
  std::atomic<bool> started{false};
  std::atomic<bool> clientLeft{false};
};

// Sends `bytes`, then holds the connection without a further byte until the client goes
// away, for at most 20 s.
RawResponder SendThenStall(std::string bytes, Holding& holding) {
  return [bytes = std::move(bytes), &holding](int fd, const RecordedRequest&) {
    holding.started = true;
    holding.clientLeft = SendAll(fd, bytes) && ClientLeftWithin(fd, 20'000);
  };
}

// Sends `bytes`, then one more byte a second until the client goes away, for at most 60
// bytes: fast enough to beat an idle limit, far too slow for the low-speed limit.
RawResponder SendThenDrip(std::string bytes, Holding& holding) {
  return [bytes = std::move(bytes), &holding](int fd, const RecordedRequest&) {
    holding.started = true;
    if (!SendAll(fd, bytes)) return;
    for (int i = 0; i < 60; ++i) {
      if (ClientLeftWithin(fd, 1000) || !SendAll(fd, "x")) {
        holding.clientLeft = true;
        return;
      }
    }
  };
}

std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx", data.size());
  return size + ("\r\n" + data + "\r\n");
}

// Time-outs short enough that a stalled or dripping page ends within a second or two.
platform::HttpTimeouts Quick() {
  platform::HttpTimeouts t;
  t.connect = std::chrono::milliseconds(5'000);
  t.lowSpeedTime = std::chrono::seconds(1);
  t.total = std::chrono::milliseconds(20'000);
  return t;
}

struct HostileCase {
  const char* what;
  RawResponder page2;     // answers every request that is not for page 1 or 3
  std::string page2Box;   // what page 2 adds to the box, UTF-8
  std::size_t page2Asks;  // requests the main server sees for page 2 and its redirects
  platform::HttpTimeouts timeouts = {};
};

// Runs 3 pages against a server whose page 2 is `c.page2`; checks the box, the progress
// and that every request went to this loopback server.
void RunAgainst(const HostileCase& c) {
  SCOPED_TRACE(c.what);
  RawServer server([&c](int fd, const RecordedRequest& request) {
    if (request.target.ends_with("&pn=0")) {
      SendAll(fd, HttpResponse(AuthorsPage({" P1", " Q1"})));
    } else if (request.target.ends_with("&pn=100")) {
      SendAll(fd, HttpResponse(AuthorsPage({" P3"})));
    } else {
      c.page2(fd, request);
    }
  });
  ASSERT_TRUE(server.ok());
  Harness h(Host(server.port()), c.timeouts);
  // A page 2 that gives no names is told at the end of the run; the client API, asked for
  // it too, is a closed port.
  const bool page2Told = c.page2Box.empty();
  test::SeenMessage told;
  {
    std::vector<ModalAnswerer::Step> steps = {test::AnswerInput("3"), test::AnswerInput("0")};
    if (page2Told) steps.push_back(test::AnswerMessage(told));
    ModalAnswerer answers(std::move(steps));
    h.Extract("f");
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.Unexpected(), 0);
  }
  if (page2Told) {
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("这次提取有些页没有读到作者：\n第2页：")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("第2页：网络出错：无法连接到服务器。")));
  }

  EXPECT_EQ(h.window().Results(), ToProgram(" @P1 @Q1" + c.page2Box + " @P3"));
  EXPECT_EQ(h.Label3()->text(), QStringLiteral("3/3"));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), c.page2Asks + 2);
  EXPECT_EQ(requests.front().target, "/f?kw=f&pn=0");
  EXPECT_EQ(requests[1].target, "/f?kw=f&pn=50");
  EXPECT_EQ(requests.back().target, "/f?kw=f&pn=100");
}

TEST(HostileServer, RedirectsGoNowhereButHttpAndEndAfterTwenty) {
  // A file with author markers that a redirect points at: none of them may show up.
  QTemporaryDir secrets;
  const std::string secretFile = secrets.path().toStdString() + "/secret.html";
  test::WriteBytes(secretFile, AuthorsPage({" FILE"}));
  // An FTP address on a loopback port that must never see a connection.
  RawServer ftp(test::CloseWithoutResponse());
  ASSERT_TRUE(ftp.ok());

  // Each redirect response carries markers of its own: only the final page is searched.
  const std::string redirectBody = AuthorsPage({" REDIRECT"});
  const HostileCase cases[] = {
      {"redirect loop",
       [&](int fd, const RecordedRequest&) { SendAll(fd, Redirect("/loop", redirectBody)); }, "",
       21},
      {"redirect to file://",
       [&](int fd, const RecordedRequest&) {
         SendAll(fd, Redirect("file://" + secretFile, redirectBody));
       },
       "", 1},
      {"redirect to ftp://",
       [&](int fd, const RecordedRequest&) {
         SendAll(fd,
                 Redirect("ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/f", redirectBody));
       },
       "", 1},
      {"redirect to a page, then the page",
       [&](int fd, const RecordedRequest& request) {
         SendAll(fd, request.target == "/moved" ? HttpResponse(AuthorsPage({" MOVED"}))
                                                : Redirect("/moved", redirectBody));
       },
       " @MOVED", 2},
  };
  for (const auto& c : cases) RunAgainst(c);
  EXPECT_EQ(ftp.connections(), 0);
}

TEST(HostileServer, BodiesUpToTheLimitAreSearchedUpToTheirFirstZeroByte) {
  // Filler between two markers: a page as large as a Get takes is searched like any
  // other; of a larger one, what arrived up to the limit.
  const auto filled = [](std::size_t size) {
    const std::string last = AuthorLines({" BIG2"});
    std::string page = AuthorLines({" BIG1"});
    page.resize(size, 'x');
    page.replace(page.size() - last.size(), last.size(), last);
    return page;
  };
  const std::string largest = filled(platform::kMaxBodyBytes);
  const std::string huge = filled(50u << 20);
  const std::string zeros(1u << 20, '\0');
  // A page without a charset is taken in the program's code page.
  const std::string cutByZero = AuthorsPage({" Z1"}) + std::string(1, '\0') + AuthorsPage({" Z2"});
  const std::string gbkCutByZero =
      ToProgram(AuthorsPage({" Z1"})) + std::string(1, '\0') + ToProgram(AuthorsPage({" Z2"}));

  struct Body {
    const char* what;
    const std::string* body;
    const char* type;
    std::string box;
  } bodies[] = {
      {"as large as a Get takes", &largest, "text/html; charset=utf-8", " @BIG1 @BIG2"},
      {"50 MB", &huge, "text/html; charset=utf-8", " @BIG1"},
      {"only zero bytes, UTF-8", &zeros, "text/html; charset=utf-8", ""},
      {"only zero bytes, no charset", &zeros, "text/html", ""},
      {"names after a zero byte, UTF-8", &cutByZero, "text/html; charset=utf-8", " @Z1"},
      {"names after a zero byte, no charset", &gbkCutByZero, "text/html", " @Z1"},
  };
  for (const auto& b : bodies) {
    RunAgainst({b.what,
                [&b](int fd, const RecordedRequest&) {
                  SendAll(fd, ResponseHead(b.body->size(), b.type));
                  SendAll(fd, *b.body);
                },
                b.box, 1});
  }
}

TEST(HostileServer, BrokenResponsesGiveWhatArrivedAndTheRunGoesOn) {
  const std::string page = AuthorsPage({" H"});
  const std::string part = AuthorLines({" T1"});
  const std::string more = AuthorLines({" T2"});
  const std::string chunkedHead =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
      "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  // A chunk announced with 4096 bytes of which only `more` arrives.
  const std::string cutChunk = "1000\r\n" + more;

  Holding stall;
  Holding drip;
  const HostileCase cases[] = {
      {"status line without a code", test::SendAndClose("HTTP/1.1 OK\r\n\r\n" + page), "", 1},
      {"status line of garbage", test::SendAndClose("\x01\xff garbage\r\n\r\n" + page), "", 1},
      {"status code out of range",
       test::SendAndClose("HTTP/1.1 99999999999999999999 OK\r\nContent-Length: " +
                          std::to_string(page.size()) + "\r\n\r\n" + page),
       "", 1},
      {"no status line at all", test::SendAndClose(page), "", 1},
      {"chunked body cut inside a chunk", test::SendAndClose(chunkedHead + Chunk(part) + cutChunk),
       " @T1 @T2", 1},
      {"chunked body with a broken chunk size",
       test::SendAndClose(chunkedHead + Chunk(part) + "zz\r\n" + more + "\r\n0\r\n\r\n"), " @T1",
       1},
      {"body shorter than announced", test::SendAndClose(ResponseHead(part.size() + 4096) + part),
       " @T1", 1},
      {"stall mid-body", SendThenStall(ResponseHead(part.size() + 4096) + part, stall), " @T1", 1,
       Quick()},
      {"one byte a second", SendThenDrip(ResponseHead(part.size() + 4096) + part, drip), " @T1", 1,
       Quick()},
      {"reset before the response", test::ResetConnection(""), "", 1},
      {"reset mid-body", test::ResetConnection(ResponseHead(part.size() + 4096) + part), " @T1", 1},
  };
  for (const auto& c : cases) RunAgainst(c);
  // Both servers would have held on much longer: the client's time-outs ended them.
  EXPECT_TRUE(stall.started && stall.clientLeft);
  EXPECT_TRUE(drip.started && drip.clientLeft);
}

}  // namespace
}  // namespace velunar
