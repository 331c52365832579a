#pragma once

// A loopback HTTP server on its own thread that serves thread-list pages: the page for
// "pn=N" is pages[N / threadsPerPage % pages.size()].

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velunar::bench {

class PageServer {
 public:
  PageServer(const std::vector<std::string>& pages, int threadsPerPage) : pages_(pages) {
    server_.Get("/f", [this, threadsPerPage](const httplib::Request& req, httplib::Response& res) {
      const long pn = std::strtol(req.get_param_value("pn").c_str(), nullptr, 10);
      const std::string& page =
          pages_[static_cast<std::size_t>(pn / threadsPerPage) % pages_.size()];
      res.set_content(page, "text/html; charset=UTF-8");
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

 private:
  const std::vector<std::string>& pages_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace velunar::bench
