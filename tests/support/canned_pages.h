#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/transport.h"

namespace velunar::test {

// Serves canned responses by request number, pages, client-API answers and mobile-web
// answers each counted on their own (each response is handed out once, as it is, without a copy),
// and records what was asked. Each request first waits `waitsPerRequest` rounds (and gives nothing
// when told to stop waiting); what has no canned response fails as a closed port would. Used by
// tests and benchmarks alike, so no gtest here.
class CannedPages : public Transport {
 public:
  std::map<int, platform::HttpResponse> bodies;   // by 0-based GET number
  std::map<int, platform::HttpResponse> answers;  // by 0-based POST number
  std::map<int, platform::HttpResponse> mobile;   // by 0-based browser GET number
  std::vector<std::string> urls;
  std::vector<platform::HttpPost> posts;
  std::vector<platform::HttpBrowserGet> browserGets;
  int waitsPerRequest = 1;

  platform::HttpResponse Get(const std::string& url,
                             const std::function<bool()>& keepWaiting) override {
    urls.push_back(url);
    return Respond(bodies, urls.size() - 1, keepWaiting);
  }
  platform::HttpResponse BrowserGet(const platform::HttpBrowserGet& get,
                                    const std::function<bool()>& keepWaiting) override {
    browserGets.push_back(get);
    return Respond(mobile, browserGets.size() - 1, keepWaiting);
  }
  platform::HttpResponse Post(const platform::HttpPost& post,
                              const std::function<bool()>& keepWaiting) override {
    posts.push_back(post);
    return Respond(answers, posts.size() - 1, keepWaiting);
  }

 private:
  platform::HttpResponse Respond(std::map<int, platform::HttpResponse>& canned, std::size_t number,
                                 const std::function<bool()>& keepWaiting) {
    for (int i = 0; i < waitsPerRequest; ++i) {
      if (!keepWaiting()) return {};
    }
    auto it = canned.find(static_cast<int>(number));
    if (it != canned.end()) return std::move(it->second);
    platform::HttpResponse noConnection;
    noConnection.failure = platform::HttpFailure::kConnect;
    return noConnection;
  }
};

}  // namespace velunar::test
