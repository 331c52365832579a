#include "app/web_page_source.h"

#include "app/program_text.h"
#include "app/refusal_signs.h"
#include "text/char_refs.h"
#include "text/extract.h"
#include "text/page_text.h"

namespace velunar {
namespace {

struct Markers {
  Text author = ProgramText("主题作者:");
  Text nameEnd = "\"";
};

const Markers& PageMarkers() {
  static const Markers markers;
  return markers;
}

}  // namespace

SourceAnswer WebPageSource::Ask(const PageQuery& query, const std::function<bool()>& keepWaiting) {
  const std::string url =
      "http://" + forumHost_ + "/f?kw=" + query.encodedForum + "&pn=" + std::to_string(query.start);
  return WebPageAnswer(transport_.Get(url, keepWaiting));
}

SourceAnswer WebPageAnswer(platform::HttpResponse response) {
  SourceAnswer answer;
  const Text page = PageText(std::move(response.body), response.charset);
  ExtractAllBetween(page, PageMarkers().author, PageMarkers().nameEnd, answer.names);
  if (!answer.names.empty()) {
    // The page escapes what the client API sends as it is; a name is the same text from
    // either source.
    for (Text& name : answer.names) name = DecodeCharacterReferences(name);
    answer.outcome = PageOutcome::kNames;
  } else if (IsRefusalResponse(response) || IsSecurityCheckPage(page)) {
    answer.outcome = PageOutcome::kRefused;
  } else if (response.failure != platform::HttpFailure::kNone) {
    answer.outcome = PageOutcome::kNetwork;
    answer.failure = response.failure;
  } else {
    answer.outcome = PageOutcome::kUnreadable;
  }
  return answer;
}

}  // namespace velunar
