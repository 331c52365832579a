#include "app/mobile_api_source.h"

#include <algorithm>

#include "app/api_answer.h"
#include "app/client_api_source.h"
#include "app/refusal_signs.h"
#include "platform/thread_list_json.h"

namespace velunar {
namespace {

using Clock = std::chrono::steady_clock;

// The front servers' answer to a burst of requests.
bool IsBurstRefusal(const platform::HttpResponse& response) {
  return response.failure == platform::HttpFailure::kNone && response.status == 403 &&
         response.body.empty();
}

SourceAnswer Abandoned() {
  SourceAnswer answer;
  answer.outcome = PageOutcome::kNetwork;
  answer.failure = platform::HttpFailure::kCancelled;
  return answer;
}

}  // namespace

platform::HttpBrowserGet MobileApiRequest(const std::string& url, const PageQuery& query,
                                          int threadsPerPage) {
  platform::HttpBrowserGet get;
  get.url = url + "?kw=" + query.encodedForum + "&rn=" + std::to_string(threadsPerPage) +
            "&pn=" + std::to_string(ClientApiPage(query, threadsPerPage));
  get.headers = {
      "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 16_6 like Mac OS X) AppleWebKit/605.1.15 "
      "(KHTML, like Gecko) Version/16.6 Mobile/15E148 Safari/604.1",
      "Referer: https://tieba.baidu.com/", "Accept: application/json"};
  get.maxBodyBytes = platform::kMaxBodyBytes;
  return get;
}

SourceAnswer MobileApiSource::Ask(const PageQuery& query, const SourceWaits& waits) {
  const platform::HttpBrowserGet get = MobileApiRequest(url_, query, threadsPerPage_);
  std::optional<Clock::time_point> backedOffUntil;
  for (std::size_t retry = 0;; ++retry) {
    Clock::time_point due = lastStart_ ? *lastStart_ + pacing_.interval : Clock::time_point();
    if (backedOffUntil) due = std::max(due, *backedOffUntil);
    if (!waits.until(due)) return Abandoned();
    lastStart_ = Clock::now();
    const platform::HttpResponse response = transport_.BrowserGet(get, waits.keepWaiting);
    if (!IsBurstRefusal(response) || retry == pacing_.backOff.size()) {
      return MobileApiAnswer(response);
    }
    backedOffUntil = Clock::now() + pacing_.backOff[retry];
  }
}

SourceAnswer MobileApiAnswer(const platform::HttpResponse& response) {
  if (std::optional<SourceAnswer> early = AnswerBeforeBody(response)) return *std::move(early);
  SourceAnswer answer;
  const std::optional<platform::ThreadListJson> json = platform::ReadThreadListJson(response.body);
  if (!json) {
    // The security check also comes as a page that does not say it is one.
    if (IsSecurityCheckPage(response.body)) answer.outcome = PageOutcome::kRefused;
    return answer;
  }
  if (json->error) {
    answer.forumMessage = ForumText(json->errorMessage);
    return answer;
  }
  if (!json->authors.empty()) {
    answer.outcome = PageOutcome::kNames;
    answer.lastPage = json->hasMore == false;
    for (const std::string& author : json->authors) answer.names.push_back(ForumText(author));
  } else if (json->forumNull) {
    answer.outcome = PageOutcome::kEndOfList;
    answer.reason = AnswerReason::kNoSuchForum;
  } else if (json->hasMore == false) {
    answer.outcome = PageOutcome::kEndOfList;
  } else {
    answer.reason = AnswerReason::kEmptyButMore;
  }
  return answer;
}

}  // namespace velunar
