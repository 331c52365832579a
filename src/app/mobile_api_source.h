#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/thread_list_source.h"
#include "app/transport.h"
#include "platform/http_client.h"

namespace velunar {

// How the mobile-web JSON call is paced: the forum limits it by address.
struct MobileApiPacing {
  // The least time between the starts of two requests.
  std::chrono::milliseconds interval{1500};
  // A 403 with an empty body is the front servers' answer to a burst: the page is asked
  // again after each of these waits in turn, and refused only when the 403 still comes
  // after the last.
  std::vector<std::chrono::milliseconds> backOff{std::chrono::seconds(2), std::chrono::seconds(4),
                                                 std::chrono::seconds(8)};
};

// The forum's mobile-web JSON call: GET URL?kw=NAME&rn=ROWS&pn=PAGE as an iPhone's browser
// sends it, with the cookies the program holds; the answer is JSON.
class MobileApiSource : public ThreadListSource {
 public:
  // `transport` must outlive the source.
  MobileApiSource(Transport& transport, std::string url, int threadsPerPage, MobileApiPacing pacing)
      : transport_(transport),
        url_(std::move(url)),
        threadsPerPage_(threadsPerPage),
        pacing_(std::move(pacing)) {}

  SourceAnswer Ask(const PageQuery& query, const SourceWaits& waits) override;

 private:
  Transport& transport_;
  std::string url_;
  int threadsPerPage_;
  MobileApiPacing pacing_;
  // When the last request went out, over every run of the source's life.
  std::optional<std::chrono::steady_clock::time_point> lastStart_;
};

// The request for `query` to `url`: the page the client API would be asked for.
platform::HttpBrowserGet MobileApiRequest(const std::string& url, const PageQuery& query,
                                          int threadsPerPage);

// The outcome of an answer: refused on the forum's refusal signs or its security-check
// page, network when no whole answer arrived, unreadable for any other status, a body that
// is not a JSON object or an error number (with its message); else names (the list's last
// page when has_more is 0), the end of the list for no thread where has_more is 0 or the
// forum is null (it may not exist), and unreadable for no thread where more may follow.
SourceAnswer MobileApiAnswer(const platform::HttpResponse& response);

}  // namespace velunar
