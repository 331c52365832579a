#include "app/web_page_source.h"

#include "app/refusal_signs.h"
#include "text/char_refs.h"
#include "text/page_items.h"
#include "text/page_text.h"

namespace velunar {
namespace {

constexpr std::string_view kAuthorMarker = "主题作者:";

}  // namespace

SourceAnswer WebPageSource::Ask(const PageQuery& query, const SourceWaits& waits) {
  const std::string url =
      "http://" + forumHost_ + "/f?kw=" + query.encodedForum + "&pn=" + std::to_string(query.start);
  return WebPageAnswer(transport_.Get(url, waits.keepWaiting));
}

SourceAnswer WebPageAnswer(const platform::HttpResponse& response) {
  SourceAnswer answer;
  answer.names = PageItemsBetween(response.body, response.charset, kAuthorMarker, '"');
  if (!answer.names.empty()) {
    // The page escapes what the client API sends as it is; a name is the same text from
    // either source.
    for (Text& name : answer.names) name = DecodeCharacterReferences(name);
    answer.outcome = PageOutcome::kNames;
  } else if (IsRefusalResponse(response) ||
             // A page without names is read whole only here, so the pages that give
             // names are searched once.
             IsSecurityCheckPage(PageText(response.body, response.charset))) {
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
