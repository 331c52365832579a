// The Extract command end to end through the Win32 window: the real window, the real HTTP
// client and a server on 127.0.0.1 in the test.

#include <winsock2.h>
// After the sockets header, which the test server needs first.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/http_client_transport.h"
#include "support/pages.h"
#include "support/source_scenarios.h"
#include "support/test_server.h"
#include "support/three_page_harvest.h"
#include "ui/win32/window_test_support.h"

namespace velunar {
namespace {

using test::AnswerInput;
using test::AnswerMessage;
using test::AuthorsPage;
using test::Host;
using test::HttpResponse;
using test::ModalAnswerer;
using test::RawServer;
using test::ReadBytes;
using test::SeenMessage;
using test::TestServer;
using test::WindowUnderTest;

// The real window asking `host` for its pages and `clientApiUrl` for what they do not
// give. It records every caption 标签3 is given.
class Harness {
 public:
  explicit Harness(const std::string& host,
                   const std::string& clientApiUrl = test::kClosedClientApiUrl) {
    t_.settings.forumHost = host;
    t_.settings.clientApiUrl = clientApiUrl;
    pages_ = std::make_unique<HttpClientTransport>(t_.settings.timeouts);
    t_.OpenShown(pages_.get());
    SetWindowSubclass(t_.Find(L"标签3"), &Harness::WatchLabel, 0,
                      reinterpret_cast<DWORD_PTR>(this));
  }

  win32::MainWindow& window() { return *t_.window; }
  WindowUnderTest& t() { return t_; }
  const std::vector<std::wstring>& progress() const { return progress_; }
  // Runs when 标签3 gets a caption, before it shows it.
  std::function<void(const std::wstring&)> onProgress;

  // Types the forum name and clicks Extract; a ModalAnswerer answers the dialogs.
  void Extract(const std::wstring& forum) {
    SetWindowTextW(t_.Find(L"编辑框1"), forum.c_str());
    SendMessageW(t_.Find(L"按钮1"), BM_CLICK, 0, 0);
  }
  void Save() { SendMessageW(t_.Find(L"按钮2"), BM_CLICK, 0, 0); }
  // A click of the mouse on a button, queued as the user's input is.
  void QueueClick(const wchar_t* button) {
    const HWND control = t_.Find(button);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }

 private:
  static LRESULT CALLBACK WatchLabel(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self) {
    if (message == WM_SETTEXT) {
      auto* harness = reinterpret_cast<Harness*>(self);
      const std::wstring caption = reinterpret_cast<const wchar_t*>(lParam);
      harness->progress_.push_back(caption);
      if (harness->onProgress) harness->onProgress(caption);
    } else if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(label, &Harness::WatchLabel, id);
    }
    return DefSubclassProc(label, message, wParam, lParam);
  }

  WindowUnderTest t_;
  std::unique_ptr<HttpClientTransport> pages_;
  std::vector<std::wstring> progress_;
};

// The same run as the Linux window test makes, with the same expected bytes.
TEST(WindowHarvestTest, ThreePagesThenSaveSendTheExactRequestsAndWriteTheExactFile) {
  using Case = test::ThreePageHarvest;
  RawServer server([](test::SocketFd fd, const test::RecordedRequest& request) {
    test::SendAndClose(HttpResponse(AuthorsPage(Case::Authors(request.target))))(fd, request);
  });
  ASSERT_TRUE(server.ok());
  Harness h(Host(server.port()));
  std::wstring firstTitle, secondTitle;
  SeenMessage saved;
  ModalAnswerer answers({AnswerInput(win32::ToWide(Case::kPageCount), &firstTitle),
                         AnswerInput(win32::ToWide(Case::kStart), &secondTitle),
                         AnswerMessage(saved)});
  h.Extract(win32::ToWide(Case::kForum));
  h.Save();
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(answers.Unexpected(), 0);
  EXPECT_EQ(firstTitle, L"请输入你要提取的页数");
  EXPECT_EQ(secondTitle, L"从第几页数起：");
  EXPECT_EQ(server.Heads(), Case::RequestHeads(Host(server.port())));
  EXPECT_EQ(h.progress(), (std::vector<std::wstring>{L"1/3", L"2/3", L"3/3"}));
  EXPECT_EQ(ReadBytes(h.t().ResultsFile()), Case::SavedFile());
  EXPECT_EQ(saved.text, L"OK.路径是：" + win32::ToWide(h.t().ResultsFile()));
}

// The runs the Linux window and the harvest core run too, with the same expectations.
TEST(WindowHarvestTest, PagesTheWebPageDoesNotGiveComeFromTheClientApiOrAreTold) {
  for (const test::SourceScenario& scenario : test::SourceScenarios()) {
    SCOPED_TRACE(scenario.what);
    TestServer server;
    ASSERT_TRUE(server.ok());
    test::Serve(server, scenario);
    Harness h(Host(server.port()), server.Url("/c/f/frs/page?cmd=301001"));
    SeenMessage told;
    std::vector<test::ModalAnswerer::Step> steps = {
        AnswerInput(std::to_wstring(scenario.pageCount)), AnswerInput(L"0")};
    if (!scenario.message.empty()) steps.push_back(AnswerMessage(told));
    ModalAnswerer answers(std::move(steps));
    h.Extract(L"abc");
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.Unexpected(), 0);
    EXPECT_EQ(test::WebTargets(server), scenario.webTargets);
    EXPECT_EQ(test::ClientApiRequests(server), scenario.apiRequests);
    EXPECT_EQ(h.t().TextOf(L"编辑框2"), win32::ToWide(test::ToProgram(scenario.box)));
    std::vector<std::wstring> progress;
    for (const std::string& caption : scenario.progress) progress.push_back(win32::ToWide(caption));
    EXPECT_EQ(h.progress(), progress);
    if (!scenario.message.empty()) {
      EXPECT_EQ(told.text, win32::ToWide(test::ToProgram(scenario.message)));
      EXPECT_EQ(told.title, L"信息：");
      EXPECT_TRUE(told.plain);
    }
  }
}

TEST(WindowHarvestTest, NoPageCountShowsTheMessageAndRequestsNothing) {
  TestServer server;
  Harness h(Host(server.port()));
  SeenMessage message;
  ModalAnswerer answers({AnswerInput(L"-1"), AnswerInput(L"5"), AnswerMessage(message)});
  h.Extract(L"abc");
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(message.text, L"错了，必须大于0");
  EXPECT_EQ(message.title, L"信息：");
  EXPECT_TRUE(message.plain);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(h.t().TextOf(L"标签3"), L"标签");
}

TEST(WindowHarvestTest, SaveAndANestedExtractRunBetweenPagesOfARun) {
  TestServer server;
  server.Handle("/f", [](const httplib::Request& req, httplib::Response& res) {
    const std::string pn = req.get_param_value("pn");
    const std::vector<std::string> names = pn == "0"     ? std::vector<std::string>{" A", " B"}
                                           : pn == "500" ? std::vector<std::string>{" N", " A"}
                                                         : std::vector<std::string>{" C"};
    res.set_content(AuthorsPage(names), test::kUtf8Html);
  });
  Harness h(Host(server.port()));
  SeenMessage saved;
  ModalAnswerer answers({AnswerInput(L"2"), AnswerInput(L"0"), AnswerMessage(saved),
                         AnswerInput(L"1"), AnswerInput(L"500")});
  // The user clicks 保存 and then 提取 while page 1 is done; the clicks wait for the run
  // to let input through.
  h.onProgress = [&h, clicked = false](const std::wstring& caption) mutable {
    if (clicked || caption != L"1/2") return;
    clicked = true;
    h.QueueClick(L"按钮2");
    h.QueueClick(L"按钮1");
  };
  h.Extract(L"abc");

  std::vector<std::string> targets;
  for (const auto& r : server.Requests()) targets.push_back(r.target);
  EXPECT_EQ(targets,
            (std::vector<std::string>{"/f?kw=abc&pn=0", "/f?kw=abc&pn=500", "/f?kw=abc&pn=50"}));
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(ReadBytes(h.t().ResultsFile()), " @A @B");
  EXPECT_EQ(h.window().Results(), " @A @B @N @C");
  EXPECT_EQ(h.progress(), (std::vector<std::wstring>{L"1/2", L"1/1", L"2/2"}));
}

TEST(WindowHarvestTest, ClosingTheWindowDuringARequestEndsTheRunAtOnce) {
  TestServer server;
  server.Handle("/f", server.Stalled("<html>", "</html>", std::chrono::seconds(20)));
  Harness h(Host(server.port()));
  ModalAnswerer answers({AnswerInput(L"5"), AnswerInput(L"0")});
  // The close request comes while the first page hangs.
  static TestServer* stalled;
  static HWND window;
  stalled = &server;
  window = h.window().Handle();
  const UINT_PTR closer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    if (stalled->stalling() > 0) PostMessageW(window, WM_CLOSE, 0, 0);
  });
  const DWORD start = GetTickCount();
  h.Extract(L"abc");
  KillTimer(nullptr, closer);
  // The server holds the request for 20 s; the run must not wait for it.
  EXPECT_LT(GetTickCount() - start, 10'000u);
  EXPECT_TRUE(h.window().IsClosed());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(h.progress().empty());
}

}  // namespace
}  // namespace velunar
