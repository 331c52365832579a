#pragma once

#include <functional>
#include <string>

#include "platform/http_client.h"

namespace velunar {

// Where the harvest's requests go: the HTTP client in the program, anything in tests.
// `keepWaiting` runs while a request is in flight; false abandons it.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual platform::HttpResponse Get(const std::string& url,
                                     const std::function<bool()>& keepWaiting) = 0;
  virtual platform::HttpResponse BrowserGet(const platform::HttpBrowserGet& get,
                                            const std::function<bool()>& keepWaiting) = 0;
  virtual platform::HttpResponse Post(const platform::HttpPost& post,
                                      const std::function<bool()>& keepWaiting) = 0;
};

}  // namespace velunar
