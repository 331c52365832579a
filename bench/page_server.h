#pragma once

// A loopback HTTP server on its own thread that serves thread-list pages: the page for
// "pn=N" is pages[N / threadsPerPage % pages.size()]; or the client API's answers; or the
// mobile-web call's. It notes how the
// requests looked, so that a baseline can be checked to make the same requests as the program.

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_pages.h"

namespace velunar::bench {

class PageServer {
 public:
  // With `apiAnswers`, the server stands for a forum whose web page refuses every request
  // (403) and whose client API (kApiPath) answers the POSTs with these answers in turn.
  // With `jsonAnswers`, both the web page and the client API refuse every request, and the
  // mobile-web call (kMobileApiPath) answers its GETs with these answers in turn.
  PageServer(const std::vector<std::string>& pages, int threadsPerPage,
             std::vector<std::string> apiAnswers = {}, std::vector<std::string> jsonAnswers = {})
      : pages_(pages),
        threadsPerPage_(threadsPerPage),
        apiAnswers_(std::move(apiAnswers)),
        jsonAnswers_(std::move(jsonAnswers)) {
    server_.Get("/f", [this, threadsPerPage](const httplib::Request& req, httplib::Response& res) {
      Note(req);
      if (!apiAnswers_.empty() || !jsonAnswers_.empty()) {
        res.status = 403;
        return;
      }
      const long pn = std::strtol(req.get_param_value("pn").c_str(), nullptr, 10);
      const std::string& page =
          pages_[static_cast<std::size_t>(pn / threadsPerPage) % pages_.size()];
      res.set_content(page, "text/html; charset=UTF-8");
    });
    server_.Post(kApiPath, [this](const httplib::Request& req, httplib::Response& res) {
      const std::size_t post = Note(req);
      if (apiAnswers_.empty()) {
        res.status = jsonAnswers_.empty() ? 404 : 403;
        return;
      }
      res.set_content(apiAnswers_[post % apiAnswers_.size()], "application/x-protobuf");
    });
    server_.Get(kMobileApiPath, [this](const httplib::Request& req, httplib::Response& res) {
      Note(req);
      if (jsonAnswers_.empty()) {
        res.status = 404;
        return;
      }
      const std::lock_guard<std::mutex> lock(mutex_);
      res.set_content(jsonAnswers_[jsonGets_++ % jsonAnswers_.size()], "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~PageServer() {
    server_.stop();
    thread_.join();
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

  std::string ApiUrl() const { return "http://" + Host() + kApiPath + "?cmd=301001"; }
  std::string MobileUrl() const { return "http://" + Host() + kMobileApiPath; }

  // The addresses a harvest of forum "bench" asks for its first `count` pages.
  std::vector<std::string> PageUrls(int count) const {
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i) {
      urls.push_back("http://" + Host() + "/f?kw=bench&pn=" + std::to_string(i * threadsPerPage_));
    }
    return urls;
  }

  // A POST as the server received it: its headers ("Name: value", without Host) and
  // the content of its "data" part.
  struct Post {
    std::vector<std::string> headers;
    std::string data;
    bool operator==(const Post&) const = default;
  };
  // The requests since the last call: each distinct form (version and headers), the
  // headers of the last one, the POSTs, and how many came on how many connections.
  struct Seen {
    std::set<std::string> forms;
    std::vector<std::string> headers;  // "Name: value", without Host
    std::vector<Post> posts;
    int requests = 0;
    std::set<int> clientPorts;  // one per connection
  };
  Seen TakeSeen() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(seen_, {});
  }

 private:
  // Notes the request; gives how many POSTs came before it since the server started.
  std::size_t Note(const httplib::Request& req) {
    std::vector<std::string> headers;
    std::string form = req.method + " " + req.version;
    for (const auto& [name, value] : req.headers) {
      // The server adds the addresses of the connection as headers of its own.
      if (name.starts_with("REMOTE_") || name.starts_with("LOCAL_")) continue;
      form += "\n" + name + ": " + value;
      if (name != "Host") headers.push_back(name + ": " + value);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    seen_.forms.insert(form);
    if (req.method == "POST") seen_.posts.push_back({headers, req.get_file_value("data").content});
    seen_.headers = std::move(headers);
    ++seen_.requests;
    seen_.clientPorts.insert(req.remote_port);
    return req.method == "POST" ? posts_++ : posts_;
  }

  const std::vector<std::string>& pages_;
  int threadsPerPage_;
  std::vector<std::string> apiAnswers_;
  std::vector<std::string> jsonAnswers_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  Seen seen_;
  std::size_t posts_ = 0;
  std::size_t jsonGets_ = 0;
};

}  // namespace velunar::bench
