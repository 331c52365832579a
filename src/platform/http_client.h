#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/types.h"

namespace velunar::platform {

struct HttpTimeouts {
  std::chrono::milliseconds connect{15'000};
  // A transfer slower than `lowSpeedBytes` per second for `lowSpeedTime` is abandoned.
  long lowSpeedBytes = 1024;
  std::chrono::seconds lowSpeedTime{30};
  std::chrono::milliseconds total{300'000};
};

// Why a request ended before a whole response arrived.
enum class HttpFailure {
  kNone,
  // The address did not parse or is not http(s), the host was not found, no connection
  // (a failed TLS handshake included), or the request could not be set up.
  kConnect,
  kTimeout,  // the connect time-out, a stall or the total limit
  // The connection broke (reset, closed early, a body shorter than announced), no response
  // or one that is not HTTP, bad gzip, and whatever else curl reports.
  kBroken,
  kTooLarge,          // the body passed the request's size limit
  kTooManyRedirects,  // more redirects than the request follows
  // A redirect to another protocol, to an address that does not parse, or to a host the
  // client stops at.
  kRedirectRefused,
  kBusy,       // another request of this client was still running; nothing was sent
  kCancelled,  // the caller stopped waiting
};

struct HttpResponse {
  // Whatever body arrived, whatever the status; empty when no request could be made.
  // Get never reads the body of a redirect (a 3xx with a Location), followed or not.
  ByteString body;
  // The charset parameter of the Content-Type header, as sent; empty when there is none.
  std::string charset;
  // The rest have initializers, so that `{body, charset}` builds a response without a
  // missing-initializer warning.

  // The status code of the response to the last request made; 0 when none came.
  int status = 0;
  // The address of the last request made (as given when it did not parse).
  std::string finalUrl{};
  // The Content-Type header of the response to the last request made, as sent; empty
  // when there is none.
  std::string contentType{};
  // A redirect that was not followed (kRedirectRefused): the address it led to.
  std::string refusedRedirect{};
  HttpFailure failure = HttpFailure::kNone;
};

// A POST that carries no cookie and takes gzip: what the forum's client API needs.
struct HttpPost {
  std::string url;
  // Sent as given, in this order, after Host and "Accept-Encoding: gzip" (left out when
  // these carry an Accept-Encoding); the client adds only those and Content-Length, and
  // undoes gzip.
  std::vector<std::string> headers;
  std::string body;
  // A larger body (after gzip is undone) ends the request with kTooLarge, keeping its
  // first maxBodyBytes bytes; 0: no limit.
  std::size_t maxBodyBytes = 0;
};

// The most the program takes of any answer: a Get stops there, and its sources ask the
// other kinds of request to (their maxBodyBytes). A larger body ends the request with
// kTooLarge, keeping its first kMaxBodyBytes bytes.
inline constexpr std::size_t kMaxBodyBytes = 32 * 1024 * 1024;

// A GET as a browser makes it: what the forum's mobile-web JSON call needs.
struct HttpBrowserGet {
  std::string url;
  // Sent as given, in this order, after Host and "Accept-Encoding: gzip"; the client adds
  // only those and the cookies it holds for the address, and undoes gzip.
  std::vector<std::string> headers;
  // A larger body (after gzip is undone) ends the request with kTooLarge, keeping its
  // first maxBodyBytes bytes; 0: no limit.
  std::size_t maxBodyBytes = 0;
};

// Blocking requests over libcurl handles kept for the client's life, one request at a
// time (a request made while another runs fails with kBusy and touches nothing).
// Every request goes on a connection of its own, never through a proxy, never with
// credentials (not even those an address carries).
// - Get: HTTP/1.0 with a fixed User-Agent and "Accept: */*", cookies kept in memory and
//   sent on, http(s) redirects followed (at most 20, all within the total time-out).
// - BrowserGet: as Get, but HTTP/1.1 with exactly the given headers, gzip decoded; it
//   shares Get's cookies.
// - Post: HTTP/1.1 with exactly the given headers, no cookie ever (not even one the Get
//   side holds), gzip decoded; a redirect is not followed (its response is the answer).
// Neither follows a redirect to a host in `stopAtHosts` (the whole host name, any case):
// the response that leads there is the answer, with kRedirectRefused. Such a host is never
// looked up or connected to.
class HttpClient {
 public:
  explicit HttpClient(HttpTimeouts timeouts = {}, std::vector<std::string> stopAtHosts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // `keepWaiting` runs every few tens of milliseconds while the request is in flight;
  // when it returns false the request is abandoned (kCancelled) and what arrived is
  // returned.
  HttpResponse Get(const std::string& url, const std::function<bool()>& keepWaiting = {});
  HttpResponse BrowserGet(const HttpBrowserGet& get, const std::function<bool()>& keepWaiting = {});
  HttpResponse Post(const HttpPost& post, const std::function<bool()>& keepWaiting = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velunar::platform
