// The Extract command end to end through the Win32 window: the real window, the real HTTP
// client and a server on 127.0.0.1 in the test.

#include <winsock2.h>
// After the sockets header, which the test server needs first.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/http_client_transport.h"
#include "support/nested_run.h"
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

// The real window asking `host` for its pages, and `clientApiUrl` then `mobileApiUrl`
// (with the scenarios' pacing; empty: not at all) for what they do not give. It records every
// caption 标签3 is given.
class Harness {
 public:
  explicit Harness(const std::string& host,
                   const std::string& clientApiUrl = test::kClosedClientApiUrl,
                   const std::string& mobileApiUrl = {}) {
    t_.settings.forumHost = host;
    t_.settings.clientApiUrl = clientApiUrl;
    t_.settings.mobileApiUrl = mobileApiUrl;
    t_.settings.mobileApiPacing = test::ScenarioPacing();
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
    const auto mobileLog = test::Serve(server, scenario);
    Harness h(Host(server.port()), server.Url("/c/f/frs/page?cmd=301001"),
              server.Url(test::kMobileApiPath));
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
    EXPECT_EQ(test::MobileTargets(server), scenario.mobileTargets);
    EXPECT_EQ(test::PacingProblem(*mobileLog, test::ScenarioPacing()), "");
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

// Runs `tick` every 10 ms of the thread's timers (in the waiting loop too) while it lives.
class Ticker {
 public:
  explicit Ticker(std::function<void()> tick) : tick_(std::move(tick)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { current_->tick_(); });
  }
  ~Ticker() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  static inline Ticker* current_ = nullptr;
  std::function<void()> tick_;
  UINT_PTR timer_ = 0;
};

TEST(WindowHarvestTest, SaveAndANestedExtractRunBetweenPagesOfARun) {
  using Run = test::NestedRun;
  TestServer server;
  server.Handle("/f", Run::Pages());
  Harness h(Host(server.port()));
  SeenMessage saved;
  ModalAnswerer answers({AnswerInput(win32::ToWide(Run::kOuterPages)),
                         AnswerInput(win32::ToWide(Run::kOuterStart)), AnswerMessage(saved),
                         AnswerInput(win32::ToWide(Run::kNestedPages)),
                         AnswerInput(win32::ToWide(Run::kNestedStart))});
  // The user clicks 保存 and then 提取 while page 1 is done; the clicks wait for the run
  // to let input through.
  h.onProgress = [&h, clicked = false](const std::wstring& caption) mutable {
    if (clicked || caption != L"1/2") return;
    clicked = true;
    h.QueueClick(L"按钮2");
    h.QueueClick(L"按钮1");
  };
  h.Extract(L"abc");

  EXPECT_EQ(server.Targets(), Run::Targets());
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(ReadBytes(h.t().ResultsFile()), " @A @B");
  EXPECT_EQ(h.window().Results(), Run::kBox);
  EXPECT_EQ(h.progress(), (std::vector<std::wstring>{L"1/2", L"1/1", L"2/2"}));
}

// Tools that press buttons for the user post their input. A click posted while a page is
// in flight waits for that page; the run it starts then comes between two pages, and
// never meets the running request.
TEST(WindowHarvestTest, AClickPostedWhileAPageIsInFlightWaitsForThatPage) {
  using Run = test::NestedRun;
  std::thread sender;
  const struct {
    const char* how;
    std::function<void(Harness&)> click;
  } cases[] = {
      {"mouse press and release", [](Harness& h) { h.QueueClick(L"按钮1"); }},
      {"BM_CLICK", [](Harness& h) { PostMessageW(h.t().Find(L"按钮1"), BM_CLICK, 0, 0); }},
      {"WM_COMMAND",
       [](Harness& h) {
         const HWND button = h.t().Find(L"按钮1");
         PostMessageW(h.window().Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                      reinterpret_cast<LPARAM>(button));
       }},
      // A sent message is handled inside the waiting loop, ahead of the queue.
      {"BM_CLICK sent from another thread",
       [&sender](Harness& h) {
         const HWND button = h.t().Find(L"按钮1");
         sender = std::thread([button] { SendMessageW(button, BM_CLICK, 0, 0); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestServer server;
    test::Gate firstPage;
    server.Handle("/f", Run::Pages(&firstPage));
    Harness h(Host(server.port()));
    ModalAnswerer answers({AnswerInput(win32::ToWide(Run::kOuterPages)),
                           AnswerInput(win32::ToWide(Run::kOuterStart)),
                           AnswerInput(win32::ToWide(Run::kNestedPages)),
                           AnswerInput(win32::ToWide(Run::kNestedStart))});
    // The click comes while page 1 is held at the server; the page follows once the
    // window has waited a few more rounds with the click pending.
    int roundsSinceClick = -1;
    Ticker user([&] {
      if (roundsSinceClick < 0 && firstPage.waiting() > 0) {
        c.click(h);
        roundsSinceClick = 0;
      } else if (roundsSinceClick >= 0 && ++roundsSinceClick == 5) {
        firstPage.Open();
      }
    });
    h.Extract(L"abc");
    if (sender.joinable()) sender.join();

    EXPECT_EQ(server.Targets(), Run::Targets());
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.Unexpected(), 0);
    EXPECT_EQ(h.window().Results(), Run::kBox);
    EXPECT_EQ(h.progress(), (std::vector<std::wstring>{L"1/2", L"1/1", L"2/2"}));
  }
}

// A screen point of `window` where it answers WM_NCHITTEST with `code`.
POINT PointWithHitTest(HWND window, LRESULT code) {
  RECT frame;
  GetWindowRect(window, &frame);
  for (LONG y = frame.top; y < frame.bottom; y += 2) {
    for (LONG x = frame.right - 1; x >= frame.left; x -= 2) {
      if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) return {x, y};
    }
  }
  ADD_FAILURE() << "no point with hit-test code " << code;
  return {frame.left, frame.top};
}

// Mouse input that moves to `at` (screen) and clicks the left button there.
void AddClick(std::vector<INPUT>& inputs, POINT at) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Each step carries the point, so that none of them depends on where the pointer is.
  for (const DWORD button : {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65535, width - 1);
    input.mi.dy = MulDiv(at.y, 65535, height - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    inputs.push_back(input);
  }
}

// Every way the user closes the window closes it at once while a page is in flight, also
// behind other input, and ends the run: no further request, no caption for the page.
TEST(WindowHarvestTest, ClosingTheWindowDuringARequestEndsTheRunAtOnce) {
  const struct {
    const char* how;
    std::function<void(HWND)> close;
  } cases[] = {
      {"WM_CLOSE", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
      {"a click on the title bar, then on the close button",
       [](HWND window) {
         std::vector<INPUT> inputs;
         AddClick(inputs, PointWithHitTest(window, HTCAPTION));
         AddClick(inputs, PointWithHitTest(window, HTCLOSE));
         SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
       }},
      {"Alt+F4 after typing",
       [](HWND) {
         test::SendKey('X');
         test::SendKey(VK_F4, VK_MENU);
       }},
      {"Esc after typing",
       [](HWND) {
         test::SendKey('X');
         test::SendKey(VK_ESCAPE);
       }},
      {"the system menu's Close",
       [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestServer server;
    server.Handle("/f", server.Stalled("<html>", "</html>", std::chrono::seconds(20)));
    Harness h(Host(server.port()));
    ModalAnswerer answers({AnswerInput(L"5"), AnswerInput(L"0")});
    const HWND window = h.window().Handle();
    // The way of closing comes while the first page hangs.
    bool closing = false;
    Ticker user([&] {
      if (closing || server.stalling() == 0) return;
      closing = true;
      c.close(window);
    });
    const DWORD start = GetTickCount();
    h.Extract(L"abc");
    // The server holds the request for 20 s; the run must not wait for it.
    EXPECT_LT(GetTickCount() - start, 10'000u);
    EXPECT_TRUE(h.window().IsClosed());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(h.progress().empty());
  }
}

}  // namespace
}  // namespace velunar
