#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "app/transport.h"

namespace velunar::test {

// A transport for runs that fetch nothing (tests and benchmarks alike, so no gtest here):
// any request throws, which fails the test or stops the benchmark.
class NoPages : public Transport {
 public:
  platform::HttpResponse Get(const std::string& url, const std::function<bool()>&) override {
    throw std::logic_error("unexpected request " + url);
  }
  platform::HttpResponse BrowserGet(const platform::HttpBrowserGet& get,
                                    const std::function<bool()>&) override {
    throw std::logic_error("unexpected request " + get.url);
  }
  platform::HttpResponse Post(const platform::HttpPost& post,
                              const std::function<bool()>&) override {
    throw std::logic_error("unexpected request " + post.url);
  }
};

}  // namespace velunar::test
