#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>

namespace velunar::platform {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr long kMaxRedirects = 20;
// How long one wait for socket activity lasts, and so how often `keepWaiting` runs.
constexpr int kPollMs = 40;

void InitCurlOnce() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimSpace(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The charset parameter of a Content-Type value, without its quotes; empty when absent.
std::string CharsetParameter(std::string_view contentType) {
  std::size_t start = contentType.find(';');
  while (start != std::string_view::npos) {
    const std::size_t end = contentType.find(';', start + 1);
    const std::string_view param = contentType.substr(start + 1, end - start - 1);
    start = end;
    const std::size_t eq = param.find('=');
    if (eq == std::string_view::npos || !EqualsNoCase(TrimSpace(param.substr(0, eq)), "charset")) {
      continue;
    }
    std::string_view value = TrimSpace(param.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return {};
}

// The most a declared length reserves ahead: a server may announce far more than it sends.
constexpr std::size_t kMaxReserve = 32 * 1024 * 1024;

// Room for the body its Content-Length announces, so that it arrives without regrowing.
void ReserveBody(std::string_view value, HttpResponse& response) {
  value = TrimSpace(value);
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size()) return;
  response.body.reserve(response.body.size() + std::min(length, kMaxReserve));
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<HttpResponse*>(user)->body.append(data, size * count);
  return size * count;
}

// Keeps the Content-Type of the latest response only, so a redirect's type never sticks.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* response = static_cast<HttpResponse*>(user);
  const std::string_view line(data, size * count);
  constexpr std::string_view kContentType = "Content-Type:";
  constexpr std::string_view kContentLength = "Content-Length:";
  if (StartsWithNoCase(line, "HTTP/")) {
    response->charset.clear();
  } else if (StartsWithNoCase(line, kContentType)) {
    response->charset = CharsetParameter(line.substr(kContentType.size()));
  } else if (StartsWithNoCase(line, kContentLength)) {
    ReserveBody(line.substr(kContentLength.size()), *response);
  }
  return size * count;
}

}  // namespace

struct HttpClient::Impl {
  HttpTimeouts timeouts;
  HeaderList headers;  // outlives the easy handle that points at it
  EasyHandle easy;
  MultiHandle multi;

  // Makes the handles and the settings every request shares; false when that fails.
  bool Ready() {
    if (easy) return true;
    InitCurlOnce();
    EasyHandle newEasy(curl_easy_init());
    MultiHandle newMulti(curl_multi_init());
    if (!newEasy || !newMulti) return false;
    // "Accept" replaces curl's own; the empty "Authorization:" keeps it from ever
    // sending credentials, even when an address carries user and password.
    HeaderList list(curl_slist_append(nullptr, "Accept: */*"));
    if (!list || !curl_slist_append(list.get(), "Authorization:")) return false;

    CURL* e = newEasy.get();
    const bool ok =
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) ==
            CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.get()) == CURLE_OK &&
        // An empty cookie file turns the in-memory cookie engine on.
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, "") == CURLE_OK &&
        // An empty proxy also ignores the proxy environment variables.
        curl_easy_setopt(e, CURLOPT_PROXY, "") == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_AUTOREFERER, 0L) == CURLE_OK &&
        // Every request on a connection of its own: servers that answer HTTP/1.0 with
        // "Keep-Alive" and then close anyway would otherwise fail the next request.
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(timeouts.connect.count())) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedBytes) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(timeouts.lowSpeedTime.count())) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count())) ==
            CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
    if (!ok) return false;

    easy = std::move(newEasy);
    multi = std::move(newMulti);
    headers = std::move(list);
    return true;
  }
};

HttpClient::HttpClient(HttpTimeouts timeouts) : impl_(std::make_unique<Impl>()) {
  impl_->timeouts = timeouts;
}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Get(const std::string& url, const std::function<bool()>& keepWaiting) {
  if (!impl_->Ready()) return {};
  HttpResponse response;
  CURL* easy = impl_->easy.get();
  CURLM* multi = impl_->multi.get();
  if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK ||
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response) != CURLE_OK ||
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, &response) != CURLE_OK ||
      curl_multi_add_handle(multi, easy) != CURLM_OK) {
    return {};
  }

  // curl's own time-outs end every transfer, so this loop ends too.
  auto lastAsked = std::chrono::steady_clock::now();
  int running = 1;
  while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (keepWaiting && now - lastAsked >= std::chrono::milliseconds(kPollMs)) {
      lastAsked = now;
      if (!keepWaiting()) break;
    }
    if (curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) break;
  }
  // Removing the handle also drops a connection left half-read.
  curl_multi_remove_handle(multi, easy);
  return response;
}

}  // namespace velunar::platform
