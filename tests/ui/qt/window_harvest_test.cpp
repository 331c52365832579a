// The Extract command end to end: the real window, the real HTTP client and a server on
// 127.0.0.1 in the test.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/nested_run.h"
#include "support/source_scenarios.h"
#include "support/test_server.h"
#include "support/three_page_harvest.h"
#include "ui/qt/harvest_harness.h"
#include "ui/qt/qt_text.h"

namespace velunar {
namespace {

using test::AnswerBoxes;
using test::AnswerInput;
using test::AnswerMessage;
using test::AuthorsPage;
using test::Harness;
using test::Host;
using test::HttpResponse;
using test::ModalAnswerer;
using test::RawServer;
using test::SeenMessage;
using test::TestServer;
using test::ToProgram;

// Reads in binary mode so that CR LF reaches the comparisons unchanged. A file that cannot be
// opened gives an empty string, which the real-page test uses to skip itself.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sends nothing and holds the connection until the client closes it (at most 10 s).
void StallUntilTheClientGoesAway(int fd, const test::RecordedRequest&) {
  // When the client closes its end, the socket becomes readable and poll returns. The request has
  // been read by then, so no further data is expected to wake it sooner.
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, 10'000);
}

// Each page names the same author, so three requests must still leave a single mention in the box.
// The heads are compared whole, which fixes the HTTP version, the headers and their order.
TEST(WindowHarvestTest, SendsOneExactRequestPerPageAndShowsTheProgress) {
  RawServer server([](int fd, const test::RecordedRequest&) {
    test::SendAndClose(HttpResponse(AuthorsPage({" A"}), "text/html; charset=utf-8"))(fd, {});
  });
  ASSERT_TRUE(server.ok());
  Harness h(Host(server.port()));
  QStringList asked;  // title and prompt of each input box
  // Wraps a step so that the title and prompt are read before the answer closes the box. The
  // returned lambda holds `answer` by value because the parameter is gone once recordThen returns,
  // whereas `asked` outlives both steps.
  auto recordThen = [&asked](ModalAnswerer::Step answer) {
    return [&asked, answer](QWidget* box) {
      asked << box->windowTitle()
            << box->findChild<QWidget*>(QStringLiteral("inputPrompt"))->property("text").toString();
      answer(box);
    };
  };
  ModalAnswerer answers({recordThen(AnswerInput("3")), recordThen(AnswerInput("0"))});
  h.Extract("abc");

  const std::string host = "Host: " + Host(server.port()) + "\r\n";
  const std::string rest =
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\nAccept: */*\r\n\r\n";
  std::vector<std::string> expected;
  // The start value is 0 and each page adds 50, so three pages ask for 0, 50 and 100.
  for (const char* pn : {"0", "50", "100"}) {
    expected.push_back(std::string("GET /f?kw=abc&pn=") + pn + " HTTP/1.0\r\n" + host + rest);
  }
  EXPECT_EQ(server.Heads(), expected);
  // The first entry is the label's caption from before the run; each page then adds one.
  EXPECT_EQ(h.progress(), (QStringList{"标签", "1/3", "2/3", "3/3"}));
  EXPECT_EQ(asked, (QStringList{"请输入你要提取的页数", "请输入你要提取的页数", "从第几页数起：",
                                "从第几页数起："}));
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(ToText(test::Shown(*h.Box2())), " @A");
}

// The same run as the Windows window test makes, with the same expected bytes.
TEST(WindowHarvestTest, ThreePagesThenSaveSendTheExactRequestsAndWriteTheExactFile) {
  using Case = test::ThreePageHarvest;
  RawServer server([](int fd, const test::RecordedRequest& request) {
    test::SendAndClose(HttpResponse(AuthorsPage(Case::Authors(request.target))))(fd, request);
  });
  ASSERT_TRUE(server.ok());
  Harness h(Host(server.port()));
  SeenMessage saved;
  // One queue serves both commands below: Extract uses up the two inputs and Save the message, so
  // the order here must follow the order of the calls.
  ModalAnswerer answers(
      {AnswerInput(Case::kPageCount), AnswerInput(Case::kStart), AnswerMessage(saved)});
  h.Extract(Case::kForum);
  h.Save();
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(server.Heads(), Case::RequestHeads(Host(server.port())));
  EXPECT_EQ(h.progress(), (QStringList{"标签", "1/3", "2/3", "3/3"}));
  EXPECT_EQ(ReadFile(h.settings().ResultsFilePath()), Case::SavedFile());
}

TEST(WindowHarvestTest, EncodesTheForumNameAndTheStartValueIntoTheTarget) {
  struct {
    QString forum;
    // nullopt stands for a box that is cancelled. A cancelled start box counts as 0, as the last
    // case shows.
    std::optional<QString> pages, start;
    // The name goes out as percent-encoded UTF-8 with a space as %20, and an empty name is still
    // requested. A negative start is passed on as it is, so the page after -1 is -1 + 50 = 49.
    std::vector<std::string> targets;
  } cases[] = {
      {"音乐", "1", "0", {"/f?kw=%E9%9F%B3%E4%B9%90&pn=0"}},
      {"", "1", "0", {"/f?kw=&pn=0"}},
      {"a b", "2", "-1", {"/f?kw=a%20b&pn=-1", "/f?kw=a%20b&pn=49"}},
      {"x", "1", std::nullopt, {"/f?kw=x&pn=0"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.forum.toStdString());
    TestServer server;
    ASSERT_TRUE(server.ok());
    server.Handle("/f", test::Body(AuthorsPage({}), "text/html"));
    Harness h(Host(server.port()));
    ModalAnswerer answers = AnswerBoxes(c.pages, c.start);
    h.Extract(c.forum);
    std::vector<std::string> targets;
    for (const auto& r : server.Requests()) targets.push_back(r.target);
    EXPECT_EQ(targets, c.targets);
  }
}

TEST(WindowHarvestTest, NoPageCountShowsTheMessageAfterBothBoxesAndRequestsNothing) {
  // A cancelled box, a negative count and zero all have to end in the same message.
  const std::optional<QString> firstEntries[] = {std::nullopt, QString("-1"), QString("0")};
  for (const auto& first : firstEntries) {
    SCOPED_TRACE(first.value_or("cancelled").toStdString());
    TestServer server;
    Harness h(Host(server.port()));
    SeenMessage message;
    // The start box is answered even though the page count is already unusable: the count is
    // judged after both inputs have been given.
    ModalAnswerer answers({first ? AnswerInput(*first) : test::CancelInput(), AnswerInput("5"),
                           AnswerMessage(message)});
    h.Extract("abc");
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.Unexpected(), 0);
    EXPECT_EQ(message.title, QStringLiteral("信息："));
    EXPECT_EQ(message.text, QStringLiteral("错了，必须大于0"));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(h.Label3()->text(), QStringLiteral("标签"));
  }
}

TEST(WindowHarvestTest, FollowsARedirectAndSendsTheCookieItSet) {
  TestServer server;
  server.Handle("/f", test::WithCookie("sid=42; Path=/", test::Redirect("/list")));
  server.Handle("/list", test::Body(AuthorsPage({" R"}), "text/html; charset=UTF-8"));
  Harness h(Host(server.port()));
  ModalAnswerer answers = AnswerBoxes("2", "0");
  h.Extract("abc");

  const auto requests = server.Requests();
  // Two pages with a redirect each make four requests: /f, /list, /f, /list. The cookie comes with
  // the first response, so the first request goes out without it and the ones after it carry it,
  // page 2's included.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_FALSE(requests[0].HasHeader("Cookie"));
  EXPECT_EQ(requests[1].target, "/list");
  EXPECT_EQ(requests[1].Header("Cookie"), "sid=42");
  EXPECT_EQ(requests[2].Header("Cookie"), "sid=42");
  EXPECT_EQ(ToText(test::Shown(*h.Box2())), " @R");
}

TEST(WindowHarvestTest, APageThatFailsOrStallsStillCountsAndTheRunGoesOn) {
  struct {
    const char* what;
    test::RawResponder page2;
  } cases[] = {
      {"closed without a response", test::CloseWithoutResponse()},
      {"reset", test::ResetConnection()},
      {"stalled", StallUntilTheClientGoesAway},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server([&](int fd, const test::RecordedRequest& request) {
      // The failure is put in the middle so that page 3 shows the run going on after it.
      if (request.target.ends_with("pn=50")) return c.page2(fd, request);
      const std::string name = request.target.ends_with("pn=0") ? " P1" : " P3";
      test::SendAndClose(HttpResponse(AuthorsPage({name}), "text/html; charset=utf-8"))(fd,
                                                                                        request);
    });
    // These limits end the stalled page after about a second and a half at most, well before the
    // server's own 10 s wait runs out.
    platform::HttpTimeouts quick;
    quick.lowSpeedTime = std::chrono::seconds(1);
    quick.total = std::chrono::milliseconds(1500);
    Harness h(Host(server.port()), quick);
    SeenMessage told;
    ModalAnswerer answers(
        {test::AnswerInput("3"), test::AnswerInput("0"), test::AnswerMessage(told)});
    h.Extract("f");
    // One request per page: the page that failed is not asked for again from this server.
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(ToText(test::Shown(*h.Box2())), " @P1 @P3");
    EXPECT_EQ(h.Label3()->text(), QStringLiteral("3/3"));
    // The run says which page failed and why; the client API, asked for that page too,
    // is a closed port.
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_TRUE(told.plain);
    EXPECT_EQ(told.title, QStringLiteral("信息："));
    // The message reports page 2 twice, first for the web page and then for the client API. The
    // reason in the first report differs between the three cases, so just the fixed start and the
    // API's closing sentence are compared.
    EXPECT_TRUE(
        told.text.startsWith(QStringLiteral("这次提取有些页没有读到作者：\n第2页：网络出错：")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.endsWith(QStringLiteral("第2页：网络出错：无法连接到服务器。")));
  }
}

// Runs whose pages come from the client API, or stop early, through the real window: the
// same requests, box, captions and message as the harvest core's own test of them.
TEST(WindowHarvestTest, PagesTheWebPageDoesNotGiveComeFromTheClientApiOrAreTold) {
  for (const test::SourceScenario& scenario : test::SourceScenarios()) {
    SCOPED_TRACE(scenario.what);
    TestServer server;
    ASSERT_TRUE(server.ok());
    const auto mobileLog = test::Serve(server, scenario);
    Harness h(Host(server.port()), {}, server.Url("/c/f/frs/page?cmd=301001"),
              server.Url(test::kMobileApiPath));
    SeenMessage told;
    std::vector<ModalAnswerer::Step> steps = {
        test::AnswerInput(QString::number(scenario.pageCount)), test::AnswerInput("0")};
    if (!scenario.message.empty()) steps.push_back(test::AnswerMessage(told));
    ModalAnswerer answers(std::move(steps));
    h.Extract("abc");
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.Unexpected(), 0);
    EXPECT_EQ(test::WebTargets(server), scenario.webTargets);
    EXPECT_EQ(test::ClientApiRequests(server), scenario.apiRequests);
    EXPECT_EQ(test::MobileTargets(server), scenario.mobileTargets);
    EXPECT_EQ(test::PacingProblem(*mobileLog, test::ScenarioPacing()), "");
    EXPECT_EQ(test::Shown(*h.Box2()), QString::fromStdString(scenario.box));
    QStringList progress = {"标签"};
    for (const std::string& caption : scenario.progress)
      progress << QString::fromStdString(caption);
    EXPECT_EQ(h.progress(), progress);
    EXPECT_EQ(told.text, QString::fromStdString(scenario.message));
  }
}

// One run over a box that may already hold mentions. The texts are UTF-8 for readability and are
// converted with ToProgram() before they are compared with Results().
struct BoxCase {
  const char* what;
  std::string before;                           // the box before the run, UTF-8
  std::vector<std::vector<std::string>> pages;  // author texts as they stand after the colon
  std::string after;                            // the box after the run, UTF-8
};

TEST(WindowHarvestTest, AppendsEachNewAuthorAsAMentionWithTheLineBreaks) {
  // Breaks follow a count that starts over on every page: with seven and then four names they come
  // after D, the fourth of page 1, and after K, the fourth of page 2. A repeated or blank name
  // adds no mention and does not move the count on, so right after a break it adds another one; D
  // followed by three blank names gives four breaks. Names are compared whole, which is why abc is
  // new although @abcd is there.
  const BoxCase cases[] = {
      {"seven then four names",
       "",
       {{"A", "B", "C", "D", "E", "F", "G"}, {"H", "I", "J", "K"}},
       " @A @B @C @D\r\n @E @F @G @H @I @J @K\r\n"},
      {"a repeat at the fifth count",
       "",
       {{"A", "B", "C", "D", "B", "E"}},
       " @A @B @C @D\r\n\r\n @E"},
      {"the same page again", " @A @B", {{" A", " B"}}, " @A @B"},
      {"abc after abcd", " @abcd", {{" abc"}}, " @abcd @abc"},
      {"a leading space twice", "", {{" x", " x"}}, " @x"},
      {"empty and blank names",
       "",
       {{"A", "B", "C", "D", "", " ", "　"}},
       " @A @B @C @D\r\n\r\n\r\n\r\n"},
      {"Chinese and emoji names", "", {{" 音乐", " 😀小明"}}, " @音乐 @😀小明"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server([&](int fd, const test::RecordedRequest& request) {
      // Page 1 is the request with pn=0, and the other page of a two-page case comes with pn=50,
      // which does not end in "pn=0".
      const std::size_t page = request.target.ends_with("pn=0") ? 0 : 1;
      test::SendAndClose(HttpResponse(AuthorsPage(c.pages.at(page)), "text/html; charset=utf-8"))(
          fd, request);
    });
    Harness h(Host(server.port()));
    h.Box2()->setText(QString::fromStdString(c.before));
    ModalAnswerer answers = AnswerBoxes(QString::number(c.pages.size()), "0");
    h.Extract("f");
    EXPECT_EQ(h.window().Results(), ToProgram(c.after));
    // Pages that come fast hold the box's paint; the run's end lets it paint again.
    EXPECT_TRUE(h.Box2()->updatesEnabled());
  }
}

TEST(WindowHarvestTest, AGbkPageAndTheSamePageInUtf8GiveTheSameBox) {
  const std::string utf8 = AuthorsPage({" 音乐", " 张三", " abc"});
  Text boxes[2];
  const std::pair<std::string, std::string> variants[] = {
      {utf8, "text/html; charset=UTF-8"}, {ToProgram(utf8), "text/html; charset=GBK"}};
  // Each variant gets its own server and window, because names already in the box would keep the
  // second page from adding anything.
  for (int i = 0; i < 2; ++i) {
    RawServer server([&](int fd, const test::RecordedRequest& request) {
      test::SendAndClose(HttpResponse(variants[i].first, variants[i].second))(fd, request);
    });
    Harness h(Host(server.port()));
    ModalAnswerer answers = AnswerBoxes("1", "0");
    h.Extract("f");
    boxes[i] = h.window().Results();
  }
  // The first box is checked against a fixed text, so two boxes that are equal but wrong do not
  // pass.
  EXPECT_EQ(boxes[0], ToProgram(" @音乐 @张三 @abc"));
  EXPECT_EQ(boxes[1], boxes[0]);
}

// The distinct author names of a UTF-8 page in order of first appearance, trimmed of spaces.
std::vector<std::string> DistinctAuthors(const std::string& page) {
  const std::string marker = "主题作者:";
  std::vector<std::string> names;
  // Each name runs from the marker to the next double quote. The search goes on one character past
  // the last marker found, so each marker is visited once.
  for (std::size_t at = page.find(marker); at != std::string::npos;
       at = page.find(marker, at + 1)) {
    const std::size_t begin = at + marker.size();
    std::string name = page.substr(begin, page.find('"', begin) - begin);
    // For a name made of spaces the first erase removes everything, since npos covers the whole
    // string. The second then finds nothing, and npos + 1 wraps to 0, which is valid on an empty
    // string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // A linear search keeps the order of first appearance, which a sorted set would lose and which
    // the box must match.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

TEST(WindowHarvestTest, TheRealPageGivesEveryDistinctAuthorAndSavesThemWhole) {
  const std::string page = ReadFile(VELUNAR_FIXTURES_DIR "/tieba-forum-page-utf8.html");
  if (page.empty()) GTEST_SKIP() << "the real page is not there";
  const std::vector<std::string> names = DistinctAuthors(page);
  // The expected text is built from this list, so the count guards against a parser that finds too
  // few names and then agrees with an equally short box.
  ASSERT_EQ(names.size(), 40u);

  TestServer server;
  server.Handle("/f", test::Body(page, "text/html; charset=UTF-8"));
  Harness h(Host(server.port()));
  SeenMessage saved;
  ModalAnswerer answers({AnswerInput("1"), AnswerInput("0"), AnswerMessage(saved)});
  h.Extract(QStringLiteral("显卡"));

  // The mentions, in order, with the breaks after the 4th and every 5th after it.
  std::string expected;
  // With i counted from 0, the fourth name has i = 3 and 3 + 2 = 5 gives a break; the next comes
  // at i = 8, the ninth name.
  for (std::size_t i = 0; i < names.size(); ++i) {
    expected += " @" + names[i];
    if ((i + 2) % 5 == 0) expected += "\r\n";
  }
  const Text box = h.window().Results();
  // Authors repeated right after a break add empty lines that `expected` does not have. Erasing
  // one CR LF of each doubled pair until none is left reduces any row of breaks to a single one.
  // This is done on a copy, as `box` is needed unchanged for the comparison with the saved file.
  Text withoutEmptyLines = box;
  for (std::size_t at; (at = withoutEmptyLines.find("\r\n\r\n")) != std::string::npos;) {
    withoutEmptyLines.erase(at, 2);
  }
  EXPECT_EQ(withoutEmptyLines, ToProgram(expected));

  h.Save();
  EXPECT_EQ(ReadFile(h.settings().ResultsFilePath()), box);
  EXPECT_EQ(saved.text,
            QStringLiteral("OK.路径是：") + QString::fromStdString(h.settings().ResultsFilePath()));
}

// What the user does to the box between two pages counts for the next page: a mention
// typed in is not appended again, and one deleted is.
TEST(WindowHarvestTest, EditsBetweenPagesCountForTheNextPage) {
  // Page 1 gives A in both cases. After the deletion A is appended again, so names are checked
  // against what the box holds at that moment and not against a list kept from earlier pages.
  const struct {
    const char* what;
    std::function<void(QWidget*)> edit;
    std::vector<std::string> secondPage;
    std::string after;
  } cases[] = {
      {"a mention typed",
       [](QWidget* box) { QTest::keyClicks(box, QStringLiteral(" @B")); },
       {"B", "C"},
       " @A @B @C"},
      {"the whole text deleted",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(box, Qt::Key_Delete);
       },
       {"A", "C"},
       " @A @C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server([&](int fd, const test::RecordedRequest& request) {
      const std::vector<std::string> first = {"A"};
      const bool firstPage = request.target.ends_with("pn=0");
      test::SendAndClose(HttpResponse(AuthorsPage(firstPage ? first : c.secondPage),
                                      test::kUtf8Html))(fd, request);
    });
    Harness h(Host(server.port()));
    ModalAnswerer answers = AnswerBoxes(QStringLiteral("2"), QStringLiteral("0"));
    // The run lets input through once page 1 is in the box.
    bool edited = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      // The caption 1/2 marks the time between the two pages. The timer can fire repeatedly while
      // it stands, so the flag limits the edit to one.
      if (edited || h.Label3()->text() != QStringLiteral("1/2")) return;
      edited = true;
      c.edit(h.Box2());
    });
    // An interval of 0 fires whenever the event loop runs, so the first chance the run gives for
    // input is used.
    user.start(0);
    h.Extract("f");
    EXPECT_TRUE(edited);
    EXPECT_EQ(h.window().Results(), ToProgram(c.after));
  }
}

TEST(WindowHarvestTest, SaveAndANestedExtractRunBetweenPagesOfARun) {
  using Run = test::NestedRun;
  TestServer server;
  server.Handle("/f", Run::Pages());
  Harness h(Host(server.port()));
  SeenMessage saved;
  // The steps are listed in the order the boxes come up: the outer run's inputs, the message of
  // Save, then the inputs of the nested run.
  ModalAnswerer answers({AnswerInput(Run::kOuterPages), AnswerInput(Run::kOuterStart),
                         AnswerMessage(saved), AnswerInput(Run::kNestedPages),
                         AnswerInput(Run::kNestedStart)});
  // The user clicks 保存 and then 提取 while the run lets input through after page 1.
  bool clicked = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (clicked || h.Label3()->text() != QStringLiteral("1/2")) return;
    // Set before the calls, because both of them open modal boxes that process events of their
    // own.
    clicked = true;
    h.Save();
    // This call returns once the nested run is complete, so the outer run asks for its second page
    // after that.
    h.Extract("abc");
  });
  user.start(0);
  h.Extract("abc");

  EXPECT_EQ(server.Targets(), Run::Targets());
  EXPECT_TRUE(answers.AllAnswered());
  // The file holds what page 1 gave and nothing later, since Save came before the nested run.
  EXPECT_EQ(ReadFile(h.settings().ResultsFilePath()), " @A @B");
  EXPECT_EQ(h.window().Results(), Run::kBox);
  // The outer run keeps its own page count: after the nested 1/1 it goes on with 2/2.
  EXPECT_EQ(h.progress(), (QStringList{"标签", "1/2", "1/1", "2/2"}));
}

// Tools that press buttons for the user post their input. A click posted while a page is
// in flight waits for that page; the run it starts then comes between two pages, and
// never meets the running request.
TEST(WindowHarvestTest, AClickPostedWhileAPageIsInFlightWaitsForThatPage) {
  using Run = test::NestedRun;
  const struct {
    const char* how;
    std::function<void(QPushButton*)> click;
  } cases[] = {
      {"mouse press and release",
       [](QPushButton* button) {
         // A point just inside the button, in its own coordinates. The events also need the global
         // position, hence mapToGlobal().
         const QPointF at(4, 4);
         QCoreApplication::postEvent(
             button, new QMouseEvent(QEvent::MouseButtonPress, at, button->mapToGlobal(at),
                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
         // The release names the left button as the one that changed but lists none as held, as a
         // real release does. The event queue owns posted events and deletes them.
         QCoreApplication::postEvent(
             button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
       }},
      {"space pressed and released",
       [](QPushButton* button) {
         // A push button goes down on the space press and is clicked on the release, so both
         // events are needed.
         for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
           QCoreApplication::postEvent(
               button, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
         }
       }},
      {"queued call of click()",
       [](QPushButton* button) {
         QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
       }},
      // What an accessibility tool's press does.
      {"animated click", [](QPushButton* button) { button->animateClick(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestServer server;
    // Holds the response to page 1 until Open() is called, which keeps the request in flight for
    // as long as the test needs.
    test::Gate firstPage;
    server.Handle("/f", Run::Pages(&firstPage));
    Harness h(Host(server.port()));
    ModalAnswerer answers({AnswerInput(Run::kOuterPages), AnswerInput(Run::kOuterStart),
                           AnswerInput(Run::kNestedPages), AnswerInput(Run::kNestedStart)});
    // The click comes while page 1 is held at the server; the page follows once the
    // window has waited a few more rounds with the click pending.
    int roundsSinceClick = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      // waiting() above zero shows that the request has reached the server, so the click really
      // falls into the time a page is in flight.
      if (roundsSinceClick < 0 && firstPage.waiting() > 0) {
        c.click(h.window().findChild<QPushButton*>(QStringLiteral("按钮1")));
        // Five rounds give a click that is delivered too early the time to start its run. Its
        // request would then reach the server out of turn and show in Targets() below. Testing for
        // exactly 5 opens the gate once.
        roundsSinceClick = 0;
      } else if (roundsSinceClick >= 0 && ++roundsSinceClick == 5) {
        firstPage.Open();
      }
    });
    user.start(0);
    h.Extract("abc");

    // Requests, box and captions must be the same as when the nested run is started directly
    // between two pages.
    EXPECT_EQ(server.Targets(), Run::Targets());
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.Unexpected(), 0);
    EXPECT_EQ(h.window().Results(), Run::kBox);
    EXPECT_EQ(h.progress(), (QStringList{"标签", "1/2", "1/1", "2/2"}));
  }
}

TEST(WindowHarvestTest, ClosingTheWindowDuringARequestEndsTheRunAtOnce) {
  // Esc is tried both ways: sent straight to the box, and posted behind another key, so that it
  // has to be found although it is not the first input in the queue.
  const struct {
    const char* how;
    std::function<void(MainWindow&)> close;
  } cases[] = {
      {"closed", [](MainWindow& window) { window.close(); }},
      {"Esc typed",
       [](MainWindow& window) {
         QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("编辑框2")), Qt::Key_Escape);
       }},
      {"Esc posted after other keys",
       [](MainWindow& window) {
         auto* box = window.findChild<QWidget*>(QStringLiteral("编辑框2"));
         for (const Qt::Key key : {Qt::Key_A, Qt::Key_Escape}) {
           for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
             QCoreApplication::postEvent(box, new QKeyEvent(type, key, Qt::NoModifier));
           }
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestServer server;
    server.Handle("/f", server.Stalled("<html>", "</html>", std::chrono::seconds(20)));
    Harness h(Host(server.port()));
    ModalAnswerer answers = AnswerBoxes("5", "0");
    bool closing = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // Waits until the server is holding a response, so the close falls within a request and not
      // before it. The flag keeps it to a single close.
      if (closing || server.stalling() == 0) return;
      closing = true;
      c.close(h.window());
    });
    closer.start(10);
    QElapsedTimer clock;
    clock.start();
    h.Extract("abc");
    // The server holds the request for 20 s; the run must not wait for it.
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_TRUE(h.window().IsClosed());
    // Five pages were asked for, so a single request shows that the run stopped instead of moving
    // on to page 2.
    EXPECT_EQ(server.Requests().size(), 1u);
    // The page that was cut off does not count as done, unlike one that fails during a run that
    // goes on, so the caption is still the initial one.
    EXPECT_EQ(h.Label3()->text(), QStringLiteral("标签"));
  }
}

TEST(WindowHarvestTest, ClosingTheWindowWhileTheJsonCallWaitsItsTurnEndsTheRunAtOnce) {
  TestServer server;
  test::SourceScenario forum{};
  forum.web = {{403, "<html>403 Forbidden</html>"}};
  forum.mobile = {test::JsonNames({"A"}), test::JsonNames({"B"})};
  test::Serve(server, forum);
  Harness h(Host(server.port()), {}, test::kClosedClientApiUrl, server.Url(test::kMobileApiPath),
            {std::chrono::seconds(60), {}});
  ModalAnswerer answers = AnswerBoxes("3", "0");
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (h.Label3()->text() == QStringLiteral("1/3")) h.window().close();
  });
  closer.start(10);
  QElapsedTimer clock;
  clock.start();
  h.Extract("abc");
  EXPECT_LT(clock.elapsed(), 10'000);
  EXPECT_TRUE(h.window().IsClosed());
  EXPECT_EQ(test::MobileTargets(server).size(), 1u);
}

}  // namespace
}  // namespace velunar
