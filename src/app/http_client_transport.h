#pragma once

#include "app/refusal_signs.h"
#include "app/transport.h"
#include "platform/http_client.h"

namespace velunar {

// The program's requests go over HTTP, through one client for the program's life; it
// never follows a redirect to the forum's security check.
class HttpClientTransport : public Transport {
 public:
  explicit HttpClientTransport(platform::HttpTimeouts timeouts)
      : client_(timeouts, RefusalHosts()) {}

  platform::HttpResponse Get(const std::string& url,
                             const std::function<bool()>& keepWaiting) override {
    return client_.Get(url, keepWaiting);
  }
  platform::HttpResponse BrowserGet(const platform::HttpBrowserGet& get,
                                    const std::function<bool()>& keepWaiting) override {
    return client_.BrowserGet(get, keepWaiting);
  }
  platform::HttpResponse Post(const platform::HttpPost& post,
                              const std::function<bool()>& keepWaiting) override {
    return client_.Post(post, keepWaiting);
  }

 private:
  platform::HttpClient client_;
};

}  // namespace velunar
