#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/text_ops.h"

namespace velunar::platform {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr int kMaxRedirects = 20;
// How long one wait for socket activity lasts, and so how often `keepWaiting` runs.
constexpr auto kPollInterval = std::chrono::milliseconds(40);
// The most a declared length reserves ahead: a server may announce far more than it sends.
constexpr std::size_t kMaxReserve = 32 * 1024 * 1024;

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
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimSpace(std::string_view s) {
  return TrimAscii(s, " \t\r\n");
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

// An address the client may request: http or https, as curl writes it out again.
struct Address {
  std::string url;
  std::string host;
};

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string result(text);
  curl_free(text);
  return result;
}

std::optional<Address> HttpAddressOf(CURLU* url) {
  const std::string scheme = UrlPart(url, CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  Address address{UrlPart(url, CURLUPART_URL), UrlPart(url, CURLUPART_HOST)};
  if (address.url.empty() || address.host.empty()) return std::nullopt;
  return address;
}

std::optional<Address> HttpAddress(const std::string& text) {
  const UrlHandle url(curl_url());
  // How curl itself reads an address given to CURLOPT_URL.
  constexpr unsigned kFlags = CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), kFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  return HttpAddressOf(url.get());
}

struct Redirect {
  std::string target;           // resolved; as sent when it does not parse
  std::optional<Address> next;  // none when it may not be followed
};

// Resolves a Location header against the address that answered, as curl resolves it when
// it follows a redirect itself (spaces and other bytes URL-encoded).
Redirect ResolveRedirect(const std::string& base, const std::string& location) {
  const UrlHandle url(curl_url());
  constexpr unsigned kFlags = CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, location.c_str(), kFlags) != CURLUE_OK) {
    return {location, std::nullopt};
  }
  return {UrlPart(url.get(), CURLUPART_URL), HttpAddressOf(url.get())};
}

long StatusOf(CURL* easy) {
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool IsRedirectStatus(long status) {
  return status >= 300 && status <= 399;
}

// What one transfer writes into, and why it stopped early.
struct Transfer {
  Transfer(CURL* e, HttpResponse& r, std::size_t maxBody, bool endAtRedirects)
      : easy(e), response(r), maxBodyBytes(maxBody), endAtRedirect(endAtRedirects) {}

  CURL* easy;
  HttpResponse& response;
  std::size_t maxBodyBytes;  // 0: no limit
  // Get ends a redirect's transfer after its headers: its body is never read.
  bool endAtRedirect;
  // The first Location header of the latest response, as curl takes it.
  std::string location;
  bool redirected = false;
  bool tooLarge = false;
};

// Room for the body its Content-Length announces, so that it arrives without regrowing.
void ReserveBody(std::string_view value, const Transfer& transfer) {
  value = TrimSpace(value);
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size()) return;
  std::size_t most = kMaxReserve;
  if (transfer.maxBodyBytes > 0) most = std::min(most, transfer.maxBodyBytes);
  ByteString& body = transfer.response.body;
  body.reserve(body.size() + std::min(length, most));
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  ByteString& body = transfer->response.body;
  const std::size_t bytes = size * count;
  const std::size_t limit = transfer->maxBodyBytes;
  if (limit > 0 && bytes > limit - body.size()) {
    body.append(data, limit - body.size());
    transfer->tooLarge = true;
    return 0;  // ends the transfer
  }
  body.append(data, bytes);
  return bytes;
}

// Keeps the Content-Type of the latest response only, so a redirect's type never sticks.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  constexpr std::string_view kContentType = "Content-Type:";
  constexpr std::string_view kContentLength = "Content-Length:";
  constexpr std::string_view kLocation = "Location:";
  if (StartsWithNoCase(line, "HTTP/")) {
    transfer->response.contentType.clear();
    transfer->location.clear();
  } else if (StartsWithNoCase(line, kLocation)) {
    if (transfer->location.empty()) transfer->location = TrimSpace(line.substr(kLocation.size()));
  } else if (StartsWithNoCase(line, kContentType)) {
    transfer->response.contentType = TrimSpace(line.substr(kContentType.size()));
  } else if (StartsWithNoCase(line, kContentLength)) {
    ReserveBody(line.substr(kContentLength.size()), *transfer);
  } else if (TrimSpace(line).empty() && transfer->endAtRedirect && !transfer->location.empty() &&
             IsRedirectStatus(StatusOf(transfer->easy))) {
    transfer->redirected = true;
    return 0;  // ends the transfer before the body
  }
  return bytes;
}

HttpFailure FailureOf(CURLcode code, const Transfer& transfer) {
  if (transfer.tooLarge) return HttpFailure::kTooLarge;
  if (transfer.redirected) return HttpFailure::kNone;
  switch (code) {
    case CURLE_OK:
      return HttpFailure::kNone;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::kTimeout;
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return HttpFailure::kConnect;
    default:
      // Receive and send errors, a body cut short, no or a malformed response (also one
      // without a status line, which curl calls an unsupported protocol), bad gzip.
      return HttpFailure::kBroken;
  }
}

// Marks the client busy for one request.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

// The clock of one request: when it started, and when the caller was last asked whether
// to go on (at most every poll interval, across all its transfers).
class Pace {
 public:
  explicit Pace(const std::function<bool()>& keepWaiting) : keepWaiting_(keepWaiting) {}

  std::chrono::steady_clock::time_point start() const { return start_; }

  bool KeepWaiting() {
    const auto now = std::chrono::steady_clock::now();
    if (!keepWaiting_ || now - lastAsked_ < kPollInterval) return true;
    lastAsked_ = now;
    return keepWaiting_();
  }

 private:
  const std::function<bool()>& keepWaiting_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastAsked_ = start_;
};

// The settings both handles share: no proxy, http(s) only, redirects left to the client,
// revocation checked where it can be, a connection each, the time-outs, and the callbacks.
bool SetCommonOptions(CURL* e, const HttpTimeouts& timeouts) {
  return curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         // An empty proxy also ignores the proxy environment variables.
         curl_easy_setopt(e, CURLOPT_PROXY, "") == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         // Windows checks a certificate's revocation online; where its servers cannot be
         // reached, that alone must not fail every https request. Other TLS back ends
         // ignore the option.
         curl_easy_setopt(e, CURLOPT_SSL_OPTIONS,
                          static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT)) == CURLE_OK &&
         // Every request on a connection of its own: servers that answer HTTP/1.0 with
         // "Keep-Alive" and then close anyway would otherwise fail the next request, and
         // a POST is never retried on a connection that died while idle.
         curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                          static_cast<long>(timeouts.connect.count())) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedBytes) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                          static_cast<long>(timeouts.lowSpeedTime.count())) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
}

// Builds a header list from `lines`; null when curl could not.
HeaderList MakeHeaderList(const std::vector<std::string>& lines) {
  curl_slist* list = nullptr;
  for (const std::string& line : lines) {
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (!longer) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = longer;
  }
  return HeaderList(list);
}

// Header lines that only keep curl from adding headers of its own. "Authorization:" keeps
// it from ever sending credentials, even when an address carries user and password.
constexpr const char* kNoCurlHeaders[] = {"Accept:", "Expect:", "Content-Type:", "Authorization:"};

// How a GET goes out: the web page's form of request, or a browser's.
struct GetForm {
  long version;
  const char* userAgent;  // null: none but what the headers carry
  curl_slist* headers;
  const char* acceptEncoding;  // null: none, and the body as it comes
  std::size_t maxBodyBytes;
};

bool ApplyGetForm(CURL* e, const GetForm& form) {
  return curl_easy_setopt(e, CURLOPT_HTTP_VERSION, form.version) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_USERAGENT, form.userAgent) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_HTTPHEADER, form.headers) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, form.acceptEncoding) == CURLE_OK;
}

}  // namespace

struct HttpClient::Impl {
  HttpTimeouts timeouts;
  std::vector<std::string> stopAtHosts;
  bool busy = false;
  // The header lists outlive the easy handles that point at them.
  HeaderList getHeaders;
  HeaderList browserHeaders;  // the last BrowserGet's, which the handle may still point at
  HeaderList postHeaders;
  EasyHandle getEasy;   // with the cookie engine, for both forms of GET
  EasyHandle postEasy;  // without one, so it cannot send a cookie
  MultiHandle multi;

  // Makes the handles and the settings every request shares; false when that fails.
  bool Ready() {
    if (multi) return true;
    InitCurlOnce();
    EasyHandle newGet(curl_easy_init());
    EasyHandle newPost(curl_easy_init());
    MultiHandle newMulti(curl_multi_init());
    // "Accept" replaces curl's own; an empty "Authorization:" keeps out credentials.
    HeaderList list = MakeHeaderList({"Accept: */*", "Authorization:"});
    if (!newGet || !newPost || !newMulti || !list) return false;

    CURL* get = newGet.get();
    CURL* post = newPost.get();
    const bool ok = SetCommonOptions(get, timeouts) && SetCommonOptions(post, timeouts) &&
                    curl_easy_setopt(get, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                    // An empty cookie file turns the in-memory cookie engine on.
                    curl_easy_setopt(get, CURLOPT_COOKIEFILE, "") == CURLE_OK &&
                    curl_easy_setopt(post, CURLOPT_POST, 1L) == CURLE_OK &&
                    curl_easy_setopt(post, CURLOPT_HTTP_VERSION,
                                     static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
                    curl_easy_setopt(post, CURLOPT_ACCEPT_ENCODING, "gzip") == CURLE_OK;
    if (!ok) return false;

    getEasy = std::move(newGet);
    postEasy = std::move(newPost);
    getHeaders = std::move(list);
    multi = std::move(newMulti);
    return true;
  }

  bool IsStopHost(std::string_view host) const {
    return std::any_of(stopAtHosts.begin(), stopAtHosts.end(),
                       [&](const std::string& stop) { return EqualsNoCase(host, stop); });
  }

  // The time-out of one transfer: what is left of the request's total limit.
  bool SetTimeLeft(CURL* easy, const Pace& pace) const {
    if (timeouts.total.count() <= 0) {
      return curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 0L) == CURLE_OK;
    }
    const auto left = timeouts.total - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - pace.start());
    return left.count() > 0 &&
           curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count())) == CURLE_OK;
  }

  // Runs one transfer to its end, or until the caller stops waiting.
  HttpFailure Run(Transfer& transfer, Pace& pace) {
    CURL* easy = transfer.easy;
    CURLM* m = multi.get();
    transfer.response.status = 0;
    transfer.response.contentType.clear();
    if (curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) != CURLE_OK ||
        curl_multi_add_handle(m, easy) != CURLM_OK) {
      return HttpFailure::kConnect;
    }
    // curl's own time-outs end every transfer, so this loop ends too.
    bool cancelled = false;
    int running = 1;
    while (curl_multi_perform(m, &running) == CURLM_OK && running > 0) {
      if (!pace.KeepWaiting()) {
        cancelled = true;
        break;
      }
      if (curl_multi_poll(m, nullptr, 0, static_cast<int>(kPollInterval.count()), nullptr) !=
          CURLM_OK) {
        break;
      }
    }
    std::optional<CURLcode> result;
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(m, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
      }
    }
    transfer.response.status = static_cast<int>(StatusOf(easy));
    // Removing the handle also drops a connection left half-read.
    curl_multi_remove_handle(m, easy);
    if (cancelled) return HttpFailure::kCancelled;
    // Without a result the multi handle itself failed: the transfer is as good as broken.
    return FailureOf(result.value_or(CURLE_RECV_ERROR), transfer);
  }

  // One request at a time: a second one fails at once and touches nothing.
  template <typename Send>
  HttpResponse Request(const std::function<bool()>& keepWaiting, const Send& send) {
    if (busy) {
      HttpResponse response;
      response.failure = HttpFailure::kBusy;
      return response;
    }
    const BusyScope scope(busy);
    Pace pace(keepWaiting);
    HttpResponse response = send(pace);
    response.charset = CharsetParameter(response.contentType);
    return response;
  }

  GetForm WebPageForm() const {
    return {CURL_HTTP_VERSION_1_0, kUserAgent, getHeaders.get(), nullptr, kMaxBodyBytes};
  }

  HttpResponse DoGet(const std::string& url, Pace& pace, const GetForm& form) {
    HttpResponse response;
    std::optional<Address> address = HttpAddress(url);
    response.finalUrl = address ? address->url : url;
    if (!address || !Ready() || !ApplyGetForm(getEasy.get(), form)) {
      response.failure = HttpFailure::kConnect;
      return response;
    }
    CURL* easy = getEasy.get();
    for (int redirects = 0;; ++redirects) {
      response.finalUrl = address->url;
      if (!SetTimeLeft(easy, pace)) {
        response.failure = HttpFailure::kTimeout;
        break;
      }
      if (curl_easy_setopt(easy, CURLOPT_URL, address->url.c_str()) != CURLE_OK) {
        response.failure = HttpFailure::kConnect;
        break;
      }
      Transfer transfer(easy, response, form.maxBodyBytes, true);
      response.failure = Run(transfer, pace);
      if (response.failure != HttpFailure::kNone || !transfer.redirected) break;
      Redirect redirect = ResolveRedirect(address->url, transfer.location);
      if (!redirect.next || IsStopHost(redirect.next->host)) {
        response.failure = HttpFailure::kRedirectRefused;
        response.refusedRedirect = std::move(redirect.target);
        break;
      }
      if (redirects == kMaxRedirects) {
        response.failure = HttpFailure::kTooManyRedirects;
        break;
      }
      address = std::move(redirect.next);
    }
    return response;
  }

  HttpResponse DoPost(const HttpPost& post, Pace& pace) {
    HttpResponse response;
    const std::optional<Address> address = HttpAddress(post.url);
    response.finalUrl = address ? address->url : post.url;
    if (!address || !Ready() || !PreparePost(post, address->url, pace)) {
      response.failure = HttpFailure::kConnect;
      return response;
    }
    CURL* easy = postEasy.get();
    Transfer transfer(easy, response, post.maxBodyBytes, false);
    response.failure = Run(transfer, pace);
    if (response.failure == HttpFailure::kNone && IsRedirectStatus(response.status) &&
        !transfer.location.empty()) {
      Redirect redirect = ResolveRedirect(address->url, transfer.location);
      if (redirect.next && IsStopHost(redirect.next->host)) {
        response.failure = HttpFailure::kRedirectRefused;
        response.refusedRedirect = std::move(redirect.target);
      }
    }
    return response;
  }

  // Sets the POST handle up for `post`; false when curl could not.
  bool PreparePost(const HttpPost& post, const std::string& url, const Pace& pace) {
    std::vector<std::string> lines = post.headers;
    lines.insert(lines.end(), std::begin(kNoCurlHeaders), std::end(kNoCurlHeaders));
    HeaderList list = MakeHeaderList(lines);
    CURL* e = postEasy.get();
    if (!list || curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.get()) != CURLE_OK) return false;
    postHeaders = std::move(list);  // the old list goes once the handle points elsewhere
    return SetTimeLeft(e, pace) && curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                            static_cast<curl_off_t>(post.body.size())) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_POSTFIELDS, post.body.data()) == CURLE_OK;
  }
};

HttpClient::HttpClient(HttpTimeouts timeouts, std::vector<std::string> stopAtHosts)
    : impl_(std::make_unique<Impl>()) {
  impl_->timeouts = timeouts;
  impl_->stopAtHosts = std::move(stopAtHosts);
}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Get(const std::string& url, const std::function<bool()>& keepWaiting) {
  return impl_->Request(keepWaiting, [&](Pace& pace) {
    impl_->Ready();
    return impl_->DoGet(url, pace, impl_->WebPageForm());
  });
}

HttpResponse HttpClient::BrowserGet(const HttpBrowserGet& get,
                                    const std::function<bool()>& keepWaiting) {
  return impl_->Request(keepWaiting, [&](Pace& pace) {
    std::vector<std::string> lines = get.headers;
    lines.emplace_back("Authorization:");
    HeaderList list = MakeHeaderList(lines);
    if (!list) {
      HttpResponse response;
      response.finalUrl = get.url;
      response.failure = HttpFailure::kConnect;
      return response;
    }
    HttpResponse response = impl_->DoGet(
        get.url, pace, {CURL_HTTP_VERSION_1_1, nullptr, list.get(), "gzip", get.maxBodyBytes});
    // Kept until the next GET points the handle at a list of its own.
    impl_->browserHeaders = std::move(list);
    return response;
  });
}

HttpResponse HttpClient::Post(const HttpPost& post, const std::function<bool()>& keepWaiting) {
  return impl_->Request(keepWaiting, [&](Pace& pace) { return impl_->DoPost(post, pace); });
}

}  // namespace velunar::platform
