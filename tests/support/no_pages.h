#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/harvest.h"

namespace velunar::test {

// Pages for tests that run no harvest: asking for one fails the test.
class NoPages : public PageSource {
 public:
  platform::HttpResponse Get(const std::string& url, const std::function<bool()>&) override {
    ADD_FAILURE() << "unexpected request " << url;
    return {};
  }
};

}  // namespace velunar::test
