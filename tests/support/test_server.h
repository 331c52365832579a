#pragma once

// Loopback HTTP servers for end-to-end tests. Both listen on 127.0.0.1 on a port the
// system picks, run on their own thread, record every request, and stop and join in
// their destructor. Every wait in here is bounded.
//
//   TestServer server;                                   // cpp-httplib underneath
//   server.Handle("/f", Body("<html>...", "text/html; charset=UTF-8"));
//   client.Get(server.Url("/f?kw=abc&pn=0"));
//   server.Requests()[0].target == "/f?kw=abc&pn=0"
//
//   RawServer raw(ResetConnection());                    // for what httplib cannot do
//   raw.Heads()[0]                                       // the request head byte for byte

#include <httplib.h>  // on Windows also Winsock, started by cpp-httplib

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velunar::test {

using namespace std::chrono_literals;

// The few socket calls that differ between Winsock and POSIX.
#ifdef _WIN32
using SocketFd = SOCKET;
constexpr SocketFd kNoSocket = INVALID_SOCKET;
constexpr int kNewSocketFlags = 0;  // Winsock sockets are not inherited by default
constexpr int kNoSignal = 0;
inline void CloseSocket(SocketFd fd) {
  ::closesocket(fd);
}
inline int PollSocket(pollfd& p, int ms) {
  return ::WSAPoll(&p, 1, ms);
}
inline SocketFd AcceptSocket(SocketFd listener) {
  return ::accept(listener, nullptr, nullptr);
}
inline void SetSendLimit(SocketFd fd, int seconds) {
  const DWORD ms = static_cast<DWORD>(seconds) * 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}
#else
using SocketFd = int;
constexpr SocketFd kNoSocket = -1;
constexpr int kNewSocketFlags = SOCK_CLOEXEC;
constexpr int kNoSignal = MSG_NOSIGNAL;
inline void CloseSocket(SocketFd fd) {
  ::close(fd);
}
inline int PollSocket(pollfd& p, int ms) {
  return ::poll(&p, 1, ms);
}
inline SocketFd AcceptSocket(SocketFd listener) {
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}
inline void SetSendLimit(SocketFd fd, int seconds) {
  const timeval limit{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}
#endif

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string target;   // path and query exactly as sent
  std::string version;  // "HTTP/1.0"
  // From RawServer in the order sent; from TestServer sorted by name, since cpp-httplib
  // keeps headers in a map.
  std::vector<std::pair<std::string, std::string>> headers;

  // Value of the first header with that name (any case); empty when absent.
  std::string Header(std::string_view name) const {
    const auto it = FindHeader(name);
    return it == headers.end() ? std::string() : it->second;
  }
  bool HasHeader(std::string_view name) const { return FindHeader(name) != headers.end(); }

  // Header names in lower case, in the order `headers` holds them.
  std::vector<std::string> HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& header : headers) names.push_back(Lower(header.first));
    return names;
  }

  static std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::string>>::const_iterator FindHeader(
      std::string_view name) const {
    return std::find_if(headers.begin(), headers.end(),
                        [&](const auto& header) { return Lower(header.first) == Lower(name); });
  }
};

// ---------------------------------------------------------------------------------------
// TestServer: cpp-httplib with a handler per path, registered at any time.

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

class TestServer {
 public:
  TestServer() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      Record(req);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
      Dispatch(req, res);
    };
    server_.Get(".*", dispatch);
    server_.Post(".*", dispatch);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && port_ > 0 && !server_.is_running(); ++i) {
      std::this_thread::sleep_for(10ms);
    }
  }

  ~TestServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // False when the server could not bind or start; tests should check it first.
  bool ok() const { return port_ > 0 && server_.is_running(); }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `target` ("/path?query").
  std::string Url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
  }

  // GET and POST requests whose path (without the query) equals `path` go to `handler`.
  // Paths without a handler get a 404 with the body "no handler".
  void Handle(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
  }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // The requests' targets, in order.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const auto& request : Requests()) targets.push_back(request.target);
    return targets;
  }

  // Sends `part` of a body announced as part + rest, then waits until the server stops or
  // `stall` has passed; only then does `rest` follow. A client that gives up early has
  // received exactly `part`.
  Handler Stalled(std::string part, std::string rest, std::chrono::milliseconds stall = 20s,
                  std::string contentType = "text/html") {
    return [this, part = std::move(part), rest = std::move(rest), stall,
            contentType = std::move(contentType)](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          part.size() + rest.size(), contentType,
          [this, part, rest, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(part.data(), part.size());
            ++stalling_;
            const bool stopped = WaitForStop(stall);
            --stalling_;
            return !stopped && sink.write(rest.data(), rest.size());
          });
    };
  }

  // Stalled responses that have sent their part and are waiting now.
  int stalling() const { return stalling_; }

  // True when the server began stopping within `timeout`.
  bool WaitForStop(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return stopped_.wait_for(lock, timeout, [this] { return stopping_; });
  }

 private:
  void Record(const httplib::Request& req) {
    RecordedRequest rec{req.method, req.target, req.version, {}};
    for (const auto& [name, value] : req.headers) {
      // cpp-httplib adds the socket's addresses as pseudo headers.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
          name == "LOCAL_PORT") {
        continue;
      }
      rec.headers.emplace_back(name, value);
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(rec));
  }

  void Dispatch(const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      const auto it = handlers_.find(req.path);
      if (it != handlers_.end()) handler = it->second;
    }
    if (handler) {
      handler(req, res);
    } else {
      res.status = 404;
      res.set_content("no handler", "text/plain");
    }
  }

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::atomic<int> stalling_{0};
  std::map<std::string, Handler> handlers_;
  std::vector<RecordedRequest> requests_;
};

// Building blocks for TestServer handlers.

// Holds a handler until the test opens it, so that a request stays in flight for as long
// as the test needs; every wait ends by itself after `limit`.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

  // For the handler: waits until the gate is open.
  void Wait(std::chrono::milliseconds limit = 20s) {
    ++waiting_;
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, limit, [this] { return open_; });
    --waiting_;
  }

  // Handlers waiting at the gate now.
  int waiting() const { return waiting_; }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::atomic<int> waiting_{0};
};

// A body with the given Content-Type (sent as it is) and status.
inline Handler Body(std::string body, std::string contentType, int status = 200) {
  return [body = std::move(body), contentType = std::move(contentType), status](
             const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, contentType.c_str());
  };
}

// A redirect to `location` with a short body of its own.
inline Handler Redirect(std::string location, int status = 302) {
  return [location = std::move(location), status](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_header("Location", location);
    res.set_content("redirect body", "text/plain");
  };
}

// `then`, with a Set-Cookie header (e.g. "sid=42; Path=/") added to its response.
inline Handler WithCookie(std::string setCookie, Handler then) {
  return [setCookie = std::move(setCookie), then = std::move(then)](const httplib::Request& req,
                                                                    httplib::Response& res) {
    then(req, res);
    res.set_header("Set-Cookie", setCookie);
  };
}

// Announces `announced` bytes, sends only `part`, then closes the connection.
inline Handler Truncated(std::string part, std::size_t announced,
                         std::string contentType = "text/html") {
  return [part = std::move(part), announced, contentType = std::move(contentType)](
             const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(announced, contentType,
                             [part](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               return offset == 0 && sink.write(part.data(), part.size());
                             });
  };
}

// A 200 whose chunked body never ends: `chunk` again and again until the client goes away.
inline Handler EndlessBody(std::string contentType = "text/html",
                           std::string chunk = std::string(64 * 1024, 'x')) {
  return [contentType = std::move(contentType), chunk = std::move(chunk)](const httplib::Request&,
                                                                          httplib::Response& res) {
    res.set_chunked_content_provider(contentType, [chunk](std::size_t, httplib::DataSink& sink) {
      return sink.write(chunk.data(), chunk.size());
    });
  };
}

// ---------------------------------------------------------------------------------------
// RawServer: a plain socket server for misbehaviour cpp-httplib cannot produce, and for
// the request head byte for byte. Serves one connection at a time.

// Gets the connected socket and the request; whatever it leaves open is closed after it.
using RawResponder = std::function<void(SocketFd fd, const RecordedRequest& request)>;

class RawServer {
 public:
  explicit RawServer(RawResponder respond) : respond_(std::move(respond)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | kNewSocketFlags, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ == kNoSocket || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~RawServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != kNoSocket) CloseSocket(listener_);
  }

  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string Url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
  }

  // Every request head up to and including the blank line, byte for byte.
  std::vector<std::string> Heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }
  // Every request body as long as its Content-Length says, byte for byte; empty for none.
  std::vector<std::string> Bodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  std::vector<RecordedRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Connections accepted, with or without a request in them.
  int connections() const { return connections_; }

  // Parses a request head into method, target, version and headers in order.
  static RecordedRequest Parse(std::string_view head) {
    RecordedRequest rec;
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = requestLine.rfind(' ');
    if (sp1 != std::string_view::npos && sp2 > sp1) {
      rec.method = requestLine.substr(0, sp1);
      rec.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
      rec.version = requestLine.substr(sp2 + 1);
    }
    while (lineEnd != std::string_view::npos) {
      const std::size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string_view line = head.substr(start, lineEnd - start);
      const std::size_t colon = line.find(':');
      if (line.empty() || colon == std::string_view::npos) continue;
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      rec.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return rec;
  }

 private:
  void Serve() {
    // Bounded by the stop flag, checked at least every 50 ms.
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (PollSocket(p, 50) <= 0) continue;
      const SocketFd fd = AcceptSocket(listener_);
      if (fd == kNoSocket) continue;
      ++connections_;
      // A client that stops reading cannot hold a responder's send for long.
      SetSendLimit(fd, 5);
      std::string rest;
      const std::string head = ReadHead(fd, rest);
      const RecordedRequest request = Parse(head);
      const std::string body = ReadBody(fd, request, std::move(rest));
      {
        std::lock_guard lock(mutex_);
        heads_.push_back(head);
        bodies_.push_back(body);
        requests_.push_back(request);
      }
      respond_(fd, request);
      CloseSocket(fd);
    }
  }

  // Reads into `data` until `done(data)`, end of stream, stop, or 5 s.
  template <typename Done>
  void ReadUntil(SocketFd fd, std::string& data, const Done& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!stopping_ && !done(data) && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (PollSocket(p, 50) <= 0) continue;
      char buffer[4096];
      const auto n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Reads until the blank line or 64 KiB; what came after the head goes to `rest`.
  std::string ReadHead(SocketFd fd, std::string& rest) {
    std::string head;
    ReadUntil(fd, head, [](const std::string& data) {
      return data.find("\r\n\r\n") != std::string::npos || data.size() >= 65536;
    });
    const std::size_t end = head.find("\r\n\r\n");
    if (end == std::string::npos) return head;
    rest = head.substr(end + 4);
    head.resize(end + 4);
    return head;
  }

  // Reads the rest of a body whose Content-Length the head gives, up to 64 MiB.
  std::string ReadBody(SocketFd fd, const RecordedRequest& request, std::string body) {
    const std::size_t length =
        std::min<std::size_t>(std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10),
                              std::size_t{64} << 20);
    ReadUntil(fd, body, [length](const std::string& data) { return data.size() >= length; });
    if (body.size() > length) body.resize(length);
    return body;
  }

  RawResponder respond_;
  SocketFd listener_ = kNoSocket;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::vector<std::string> bodies_;
  std::vector<RecordedRequest> requests_;
};

// Building blocks for RawServer.

// Sends all of `bytes`; false when the peer went away first.
inline bool SendAll(SocketFd fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n =
        ::send(fd, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)),
               kNoSignal);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Sends `bytes` (a whole response, status line and all) and closes.
inline RawResponder SendAndClose(std::string bytes) {
  return [bytes = std::move(bytes)](SocketFd fd, const RecordedRequest&) { SendAll(fd, bytes); };
}

// Closes the connection without a byte of response.
inline RawResponder CloseWithoutResponse() {
  return [](SocketFd, const RecordedRequest&) {};
}

// Sends `bytes` (maybe nothing), then resets the connection (RST instead of FIN).
inline RawResponder ResetConnection(std::string bytes = {}) {
  return [send = SendAndClose(std::move(bytes))](SocketFd fd, const RecordedRequest& request) {
    send(fd, request);
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  };
}

// A local port on which nothing listens: the socket is bound but never listening, so a
// connection to it is refused for as long as this object lives.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | kNewSocketFlags, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ != kNoSocket && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~RefusingPort() {
    if (fd_ != kNoSocket) CloseSocket(fd_);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  bool ok() const { return port_ > 0; }
  std::string Url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
  }

 private:
  SocketFd fd_ = kNoSocket;
  int port_ = -1;
};

}  // namespace velunar::test
