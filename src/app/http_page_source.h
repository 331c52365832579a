#pragma once

#include "app/harvest.h"
#include "platform/http_client.h"

namespace velunar {

// The program's pages come over HTTP, through one client for the program's life.
class HttpPageSource : public PageSource {
 public:
  explicit HttpPageSource(platform::HttpTimeouts timeouts) : client_(timeouts) {}
  platform::HttpResponse Get(const std::string& url,
                             const std::function<bool()>& keepWaiting) override {
    return client_.Get(url, keepWaiting);
  }

 private:
  platform::HttpClient client_;
};

}  // namespace velunar
