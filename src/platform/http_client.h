#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/types.h"

namespace velunar::platform {

struct HttpTimeouts {
  std::chrono::milliseconds connect{15'000};
  // A transfer slower than `lowSpeedBytes` per second for `lowSpeedTime` is abandoned.
  long lowSpeedBytes = 1024;
  std::chrono::seconds lowSpeedTime{30};
  std::chrono::milliseconds total{300'000};
};

struct HttpResponse {
  // Whatever body arrived, whatever the status; empty when no request could be made.
  ByteString body;
  // The charset parameter of the Content-Type header, as sent; empty when there is none.
  std::string charset;
};

// Blocking GET with one libcurl handle for the client's life, so cookies carry from
// request to request. Follows http(s) redirects, sends HTTP/1.0 with a fixed User-Agent
// and "Accept: */*" and nothing else of its own.
class HttpClient {
 public:
  explicit HttpClient(HttpTimeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // `keepWaiting` runs every few tens of milliseconds while the request is in flight;
  // when it returns false the request is abandoned and what arrived is returned.
  HttpResponse Get(const std::string& url, const std::function<bool()>& keepWaiting = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velunar::platform
