#include "app/client_api_source.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/api_answer.h"
#include "platform/thread_list_message.h"

namespace velunar {
namespace {

// What the client API is told about the client: the release whose answers still carry
// the thread list rather than a feed.
constexpr const char* kClientVersion = "12.64.1.1";
constexpr std::int32_t kAndroidClient = 2;
// By last reply, the web page's order (since March 2026; 5 now gives an empty list).
constexpr std::int32_t kSortByLastReply = 6;
constexpr std::string_view kBoundaryBase = "velunar-part-7d1f3a";

// A boundary that the part does not hold, so the part cannot end early.
std::string BoundaryFor(std::string_view part) {
  std::string boundary(kBoundaryBase);
  while (part.find(boundary) != std::string_view::npos) boundary += 'x';
  return boundary;
}

}  // namespace

int ClientApiPage(const PageQuery& query, int threadsPerPage) {
  const std::int64_t perPage = std::max(threadsPerPage, 1);
  std::int64_t first = query.runStart / perPage;
  if (query.runStart % perPage < 0) --first;  // floor, also below zero
  const std::int64_t page = std::max<std::int64_t>(first + 1, 1) + query.pageOfRun;
  return static_cast<int>(std::min<std::int64_t>(page, std::numeric_limits<std::int32_t>::max()));
}

platform::HttpPost ClientApiRequest(const std::string& url, const PageQuery& query,
                                    int threadsPerPage) {
  platform::ThreadListQuery message;
  message.forum = query.forumUtf8;
  message.rows = threadsPerPage;
  message.rowsNeeded = threadsPerPage + 5;
  // The first page goes out as the client libraries send it: with no page number.
  const int page = ClientApiPage(query, threadsPerPage);
  message.page = page == 1 ? 0 : page;
  message.sortType = kSortByLastReply;
  message.clientType = kAndroidClient;
  message.clientVersion = kClientVersion;
  const ByteString encoded = platform::EncodeThreadListQuery(message);

  const std::string boundary = BoundaryFor(encoded);
  platform::HttpPost post;
  post.url = url;
  post.headers = {std::string("User-Agent: bdtb for Android ") + kClientVersion,
                  "x_bd_data_type: protobuf",
                  "Content-Type: multipart/form-data; boundary=" + boundary};
  post.body = "--" + boundary +
              "\r\nContent-Disposition: form-data; name=\"data\"; filename=\"file\"\r\n\r\n" +
              encoded + "\r\n--" + boundary + "--\r\n";
  post.maxBodyBytes = platform::kMaxBodyBytes;
  return post;
}

SourceAnswer ClientApiSource::Ask(const PageQuery& query, const SourceWaits& waits) {
  return ClientApiAnswer(
      transport_.Post(ClientApiRequest(url_, query, threadsPerPage_), waits.keepWaiting));
}

SourceAnswer ClientApiAnswer(const platform::HttpResponse& response) {
  if (std::optional<SourceAnswer> early = AnswerBeforeBody(response)) return *std::move(early);
  SourceAnswer answer;
  const auto message = platform::DecodeThreadListAnswer(response.body);
  if (!message) return answer;
  if (message->errorNumber != 0) {
    answer.forumMessage = ForumText(message->errorMessage);
    return answer;
  }
  // An empty list is the end only where the answer says no page follows: since the
  // forum changed its sort orders, it answers requests it no longer understands with one.
  const bool noneFollows = message->page && message->page->hasMore == 0;
  if (!message->authors.empty()) {
    answer.outcome = PageOutcome::kNames;
    answer.lastPage = noneFollows;
    for (const std::string& author : message->authors) answer.names.push_back(ForumText(author));
  } else if (message->feedLayout) {
    answer.reason = AnswerReason::kUnknownLayout;
  } else if (noneFollows) {
    answer.outcome = PageOutcome::kEndOfList;
  } else {
    answer.reason = AnswerReason::kEmptyButMore;
  }
  return answer;
}

}  // namespace velunar
