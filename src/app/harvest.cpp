#include "app/harvest.h"

#include <cstdint>
#include <string>

#include "app/mentions.h"
#include "text/codepage.h"
#include "text/extract.h"
#include "text/page_text.h"

namespace velunar {
namespace {

// The program's texts, written here in UTF-8 and held in the program's code page.
Text ProgramText(const char* utf8) {
  return Utf16ToMultiByte(MultiByteToUtf16(utf8));
}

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

void RunHarvest(HarvestUi& ui, PageSource& pages, const HarvestParams& params) {
  const HarvestTexts& texts = Texts();
  const int pageCount = ui.AskInteger(texts.pagesPrompt, texts.pagesPrompt, 0);
  int start = ui.AskInteger(texts.startPrompt, texts.startPrompt, 0);
  if (pageCount <= 0) {
    ui.ShowMessage(texts.mustBePositive);
    return;
  }

  bool windowOpen = true;
  const Text encodedName = UrlEncode(ui.ForumName(), true, [&] {
    if (windowOpen) windowOpen = ui.HandlePendingInput();
  });
  if (!windowOpen) return;

  const std::string prefix = "http://" + params.forumHost + "/f?kw=" + encodedName + "&pn=";
  TextArray names;
  for (int page = 1; page <= pageCount; ++page) {
    auto response = pages.Get(prefix + std::to_string(start), [&] {
      windowOpen = ui.KeepWaiting();
      return windowOpen;
    });
    if (!windowOpen) return;

    ExtractAllBetween(PageText(std::move(response.body), response.charset), texts.authorMarker,
                      texts.nameEnd, names);
    MentionIndex* kept = ui.KeptMentions();
    const Text added =
        kept ? MentionsToAppend(*kept, names) : MentionsToAppend(ui.Results(), names);
    if (!added.empty()) ui.AppendResults(added);

    start = WrappingAdd(start, params.threadsPerPage);
    ui.SetProgress(std::to_string(page) + "/" + std::to_string(pageCount));
    if (!ui.HandlePendingInput()) return;
  }
}

}  // namespace velunar
