#include "app/harvest.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "text/codepage.h"

namespace velunar {
namespace {

Text G(const char* utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

// Answers the input boxes from a script and records what the harvest does.
class ScriptedUi : public FrontEnd {
 public:
  std::deque<std::optional<int>> answers;  // nullopt: the box is cancelled
  Text forumName;
  Text box;
  int closeAfterPendingCalls = -1;  // the window closes at that call of HandlePendingInput
  int closeAfterWaitCalls = -1;     // ... or at that call of KeepWaiting

  std::vector<Text> prompts, titles, messages, progress;
  int pendingCalls = 0, waitCalls = 0;

  int AskInteger(const Text& prompt, const Text& title, int target) override {
    prompts.push_back(prompt);
    titles.push_back(title);
    std::optional<int> answer = answers.empty() ? std::nullopt : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer.value_or(target);
  }
  void ShowMessage(const Text& text) override { messages.push_back(text); }
  Text ForumName() override { return forumName; }
  Text Results() override { return box; }
  void SetResults(const Text& text) override { box = text; }
  Text AppendResults(const Text& text) override {
    box += text;
    return text;
  }
  std::uint64_t ResultsEditCount() const override { return 0; }
  void SetProgress(const Text& caption) override { progress.push_back(caption); }
  bool HandlePendingInput() override { return ++pendingCalls != closeAfterPendingCalls; }
  bool KeepWaiting() override { return ++waitCalls != closeAfterWaitCalls; }
};

// Serves canned bodies by request number and records the URLs asked for.
class CannedPages : public PageSource {
 public:
  std::map<int, platform::HttpResponse> bodies;  // by 0-based request number
  std::vector<std::string> urls;
  int waitsPerRequest = 1;

  platform::HttpResponse Get(const std::string& url,
                             const std::function<bool()>& keepWaiting) override {
    urls.push_back(url);
    for (int i = 0; i < waitsPerRequest; ++i) {
      if (!keepWaiting()) return {};
    }
    auto it = bodies.find(static_cast<int>(urls.size()) - 1);
    return it == bodies.end() ? platform::HttpResponse{} : it->second;
  }
};

platform::HttpResponse AuthorsPage(std::initializer_list<const char*> names) {
  platform::HttpResponse r;
  for (const char* n : names) r.body += G("<a title=\"主题作者: ") + n + "\" href=x>\n";
  return r;
}

const HarvestParams kParams{"forum.test", 50};

// One run of a harvester of its own.
void RunHarvest(FrontEnd& ui, PageSource& pages, const HarvestParams& params) {
  Harvester(ui, pages, params).Run();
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
  EXPECT_TRUE(ui.messages.empty());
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
  platform::HttpResponse utf8{utf8Page, "utf-8"};
  platform::HttpResponse local{G(utf8Page.c_str()), "GBK"};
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

}  // namespace
}  // namespace velunar
