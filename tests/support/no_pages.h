#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/transport.h"

namespace velunar::test {

// A transport for tests that run no harvest: any request fails the test.
class NoPages : public Transport {
 public:
  platform::HttpResponse Get(const std::string& url, const std::function<bool()>&) override {
    ADD_FAILURE() << "unexpected request " << url;
    return {};
  }
  platform::HttpResponse Post(const platform::HttpPost& post,
                              const std::function<bool()>&) override {
    ADD_FAILURE() << "unexpected request " << post.url;
    return {};
  }
};

}  // namespace velunar::test
