#pragma once

#include <string>

#include "app/thread_list_source.h"
#include "app/transport.h"
#include "platform/http_client.h"

namespace velunar {

// The forum's client API: a POST of one multipart part holding a protobuf thread-list
// request, sent with no cookie and no login; the answer is protobuf too.
class ClientApiSource : public ThreadListSource {
 public:
  // `transport` must outlive the source.
  ClientApiSource(Transport& transport, std::string url, int threadsPerPage)
      : transport_(transport), url_(std::move(url)), threadsPerPage_(threadsPerPage) {}

  SourceAnswer Ask(const PageQuery& query, const SourceWaits& waits) override;

 private:
  Transport& transport_;
  std::string url_;
  int threadsPerPage_;
};

// The list page the client API is asked for: the one that holds the run's start value
// (threadsPerPage threads a page, from 1, at least 1), then one more a page of the run.
int ClientApiPage(const PageQuery& query, int threadsPerPage);

// The whole request for `query`, to `url`.
platform::HttpPost ClientApiRequest(const std::string& url, const PageQuery& query,
                                    int threadsPerPage);

// The outcome of an answer: refused on the forum's refusal signs, network when no whole
// answer arrived, unreadable for any other status, HTML, a message that does not parse or
// an error number (with its message); else names (the list's last page when its page part
// says none follows), the end of the list for no thread where none follows, and
// unreadable for no thread where more follow, the page part is missing, or the answer is
// in the feed layout.
SourceAnswer ClientApiAnswer(const platform::HttpResponse& response);

}  // namespace velunar
