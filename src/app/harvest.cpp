#include "app/harvest.h"

#include <cstdint>
#include <string>

#include "app/mentions.h"
#include "app/program_text.h"
#include "text/codepage.h"
#include "text/extract.h"
#include "text/page_text.h"

namespace velunar {
namespace {

struct HarvestTexts {
  Text pagesPrompt = ProgramText("请输入你要提取的页数");
  Text startPrompt = ProgramText("从第几页数起：");
  Text mustBePositive = ProgramText("错了，必须大于0");
  Text authorMarker = ProgramText("主题作者:");
  Text nameEnd = "\"";
};

const HarvestTexts& Texts() {
  static const HarvestTexts texts;
  return texts;
}

// 32-bit wrap-around, as the start value is a 32-bit counter.
int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

MentionIndex& Harvester::KeptBox() {
  const std::uint64_t edits = ui_.ResultsEditCount();
  if (!kept_ || edits != keptAtEditCount_) {
    kept_.emplace(ui_.Results());
    keptAtEditCount_ = edits;
  }
  return *kept_;
}

void Harvester::Run() {
  if (stopped_) return;
  const HarvestTexts& texts = Texts();
  const int pageCount = ui_.AskInteger(texts.pagesPrompt, texts.pagesPrompt, 0);
  if (stopped_) return;
  int start = ui_.AskInteger(texts.startPrompt, texts.startPrompt, 0);
  if (stopped_) return;
  if (pageCount <= 0) {
    ui_.ShowMessage(texts.mustBePositive);
    return;
  }

  bool windowOpen = true;
  const Text encodedName = UrlEncode(ui_.ForumName(), true, [&] {
    if (windowOpen) windowOpen = HandlePendingInput();
  });
  if (!windowOpen) return;

  const std::string prefix = "http://" + params_.forumHost + "/f?kw=" + encodedName + "&pn=";
  TextArray names;
  for (int page = 1; page <= pageCount; ++page) {
    auto response = pages_.Get(prefix + std::to_string(start), [&] {
      windowOpen = KeepWaiting();
      return windowOpen;
    });
    if (!windowOpen || stopped_) return;

    ExtractAllBetween(PageText(std::move(response.body), response.charset), texts.authorMarker,
                      texts.nameEnd, names);
    // The box is read here, after the input of the page before: the user may have edited
    // it, or a run started from there may have appended to it.
    MentionIndex& box = KeptBox();
    const Text added = MentionsToAppend(box, names);
    if (!added.empty()) {
      box.Append(ui_.AppendResults(added));
      keptAtEditCount_ = ui_.ResultsEditCount();
    }

    start = WrappingAdd(start, params_.threadsPerPage);
    ui_.SetProgress(std::to_string(page) + "/" + std::to_string(pageCount));
    if (!HandlePendingInput()) return;
  }
}

}  // namespace velunar
