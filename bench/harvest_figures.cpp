// Figures of the harvest without a window: over loopback against a bare fetch of the same
// requests, per page with a full box against an empty one, and the extraction against a
// plain scan.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sched.h>

#include <chrono>
#include <cstring>
#include <set>
#include <stdexcept>

#include "app/client_api_source.h"
#include "app/harvest.h"
#include "app/http_client_transport.h"
#include "app/mobile_api_source.h"
#include "app/web_page_source.h"
#include "base/charset.h"
#include "bench_pages.h"
#include "figures.h"
#include "page_server.h"
#include "support/canned_pages.h"
#include "text/extract.h"
#include "text/page_text.h"

namespace velunar::bench {
namespace {

constexpr int kPages = 200;
constexpr int kThreadsPerPage = 50;

Text ProgramText(const std::string& utf8) {
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

// A window-less sink: the box is a string that only the harvest changes.
class StringSink : public HarvestSink {
 public:
  explicit StringSink(Text box) : box_(std::move(box)) {}

  Text Results() override { return box_; }
  Text AppendResults(const Text& text) override {
    box_ += text;
    return text;
  }
  std::uint64_t ResultsEditCount() const override { return 0; }
  void SetProgress(const Text&) override { progress_.push_back(std::chrono::steady_clock::now()); }
  bool HandlePendingInput() override { return true; }
  bool KeepWaiting() override { return true; }
  void RunEnded(const RunReport&) override {}

  const Text& Box() const { return box_; }
  // Seconds each page took from the end of the one before it, from the second page on.
  std::vector<double> PageSeconds() const {
    std::vector<double> seconds;
    for (std::size_t i = 1; i < progress_.size(); ++i) {
      seconds.push_back(std::chrono::duration<double>(progress_[i] - progress_[i - 1]).count());
    }
    return seconds;
  }

 private:
  Text box_;
  std::vector<std::chrono::steady_clock::time_point> progress_;
};

// Keeps the calling thread, and the threads it starts meanwhile (the loopback server's),
// on the CPU it runs on: across CPUs a loopback figure mostly measures where the scheduler
// puts the client and the server. On one CPU their work follows each other, as across a
// real network.
class OnOneCpu {
 public:
  OnOneCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OnOneCpu() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  OnOneCpu(const OnOneCpu&) = delete;
  OnOneCpu& operator=(const OnOneCpu&) = delete;

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
};

// A harvest of kPages pages from the start with `params`, into an empty box.
std::function<void()> HarvestWith(const HarvestParams& params) {
  return [params] {
    StringSink ui({});
    HttpClientTransport source({});
    Harvester(ui, source, params).Run({"bench", kPages, 0});
    if (ui.Box().empty()) throw std::runtime_error("the harvest appended nothing");
  };
}

// The requests `request(url, query, threadsPerPage)` gives for each page of that harvest.
template <class Request>
auto RequestsOfEachPage(const std::string& url, Request&& request) {
  std::vector<decltype(request(url, PageQuery{}, kThreadsPerPage))> requests;
  PageQuery query;
  query.forumUtf8 = query.encodedForum = "bench";
  for (int page = 0; page < kPages; ++page) {
    query.pageOfRun = page;
    query.start = page * kThreadsPerPage;
    requests.push_back(request(url, query, kThreadsPerPage));
  }
  return requests;
}

// The forms (version and headers) in `seen` whose first line starts with `start`.
std::set<std::string> FormsStartingWith(const PageServer::Seen& seen, std::string_view start) {
  std::set<std::string> forms;
  for (const std::string& form : seen.forms)
    if (form.starts_with(start)) forms.insert(form);
  return forms;
}

std::vector<Figure> HarvestVsFetch(const std::vector<std::string>& pages) {
  const OnOneCpu oneCpu;
  PageServer server(pages, kThreadsPerPage);
  return HarvestRatios("harvest_vs_fetch", 1.15,
                       HarvestWith({server.Host(), kClosedApiUrl, kThreadsPerPage}), server,
                       kPages);
}

// Every page from the client API: the web page refuses the first request, and then only
// the API is asked. The baseline makes the same POSTs; the harvest's one refused GET is
// left out of it.
std::vector<Figure> ClientApiHarvestVsFetch(const std::vector<std::string>& pages) {
  const OnOneCpu oneCpu;
  PageServer server(pages, kThreadsPerPage, ApiAnswers(pages));
  const std::function<void()> harvest =
      HarvestWith({server.Host(), server.ApiUrl(), kThreadsPerPage});
  const std::vector<platform::HttpPost> posts =
      RequestsOfEachPage(server.ApiUrl(), &ClientApiRequest);
  server.TakeSeen();
  harvest();
  const PageServer::Seen program = server.TakeSeen();
  BarePosts(posts);
  const PageServer::Seen bare = server.TakeSeen();
  if (program.posts.size() != posts.size() || program.posts != bare.posts ||
      FormsStartingWith(program, "POST") != FormsStartingWith(bare, "POST") ||
      static_cast<int>(bare.clientPorts.size()) != bare.requests) {
    throw std::runtime_error("the bare fetch does not make the program's POSTs");
  }
  const std::vector<double> medians = MedianSeconds(
      kLoopbackRounds, {harvest, [&] { benchmark::DoNotOptimize(BarePosts(posts)); }});
  return {{"client_api_harvest_vs_fetch", medians[0] / medians[1], 1.15}};
}

// Every page from the mobile-web call, its pacing off: the web page and the client API
// refuse their first request and are not asked again. The baseline makes the same GETs;
// the two refused requests are left out of it.
std::vector<Figure> MobileJsonHarvestVsFetch(const std::vector<std::string>& pages) {
  const OnOneCpu oneCpu;
  PageServer server(pages, kThreadsPerPage, {}, JsonAnswers(pages));
  const std::function<void()> harvest =
      HarvestWith({server.Host(), server.ApiUrl(), kThreadsPerPage, server.MobileUrl(),
                   MobileApiPacing{std::chrono::milliseconds(0), {}}});
  const std::vector<platform::HttpBrowserGet> gets =
      RequestsOfEachPage(server.MobileUrl(), &MobileApiRequest);
  server.TakeSeen();
  harvest();
  const PageServer::Seen program = server.TakeSeen();
  BareBrowserGets(gets);
  const PageServer::Seen bare = server.TakeSeen();
  const std::set<std::string> forms = FormsStartingWith(program, "GET HTTP/1.1");
  if (program.requests != bare.requests + 2 || forms.size() != 1 ||
      forms != FormsStartingWith(bare, "GET HTTP/1.1") ||
      static_cast<int>(bare.clientPorts.size()) != bare.requests) {
    throw std::runtime_error("the bare fetch does not make the program's GETs");
  }
  const std::vector<double> medians = MedianSeconds(
      kLoopbackRounds, {harvest, [&] { benchmark::DoNotOptimize(BareBrowserGets(gets)); }});
  return {{"mobile_json_harvest_vs_fetch", medians[0] / medians[1], 1.15}};
}

constexpr int kScalingPages = 21;

Figure BoxScaling(const std::vector<std::string>& pages, const std::string& name) {
  const Text fullBox = MentionsBox(100'000);
  std::vector<double> full;
  std::vector<double> empty;
  for (int round = 0; round < 5; ++round) {
    for (const bool withBox : {round % 2 == 0, round % 2 != 0}) {
      StringSink ui(withBox ? fullBox : Text());
      test::CannedPages source = MemoryPages(pages, kScalingPages);
      Harvester(ui, source, {"127.0.0.1:9", kClosedApiUrl, kThreadsPerPage})
          .Run({"bench", kScalingPages, 0});
      if (!source.posts.empty())
        throw std::logic_error("every page has names: the client API is never asked");
      const std::vector<double> seconds = ui.PageSeconds();
      (withBox ? full : empty)
          .insert((withBox ? full : empty).end(), seconds.begin(), seconds.end());
    }
  }
  return {name, Median(full) / Median(empty), 1.2};
}

// The baseline: every marker found with memmem, its end with memchr, on the same line.
std::size_t ScanBetween(const Text& text, const Text& left, char right,
                        std::vector<std::string>& items) {
  items.clear();
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (const void* hit =
             memmem(at, static_cast<std::size_t>(end - at), left.data(), left.size())) {
    const char* from = static_cast<const char*>(hit) + left.size();
    const auto* close =
        static_cast<const char*>(memchr(from, right, static_cast<std::size_t>(end - from)));
    if (close == nullptr) break;
    const auto* newline =
        static_cast<const char*>(memchr(from, '\n', static_cast<std::size_t>(close - from)));
    if (newline == nullptr) {
      items.emplace_back(from, close);
      at = close + 1;
    } else {
      at = newline + 1;
    }
  }
  return items.size();
}

Figure ExtractVsScan(const std::string& page) {
  const Text text = PageText(page, "UTF-8");
  const Text marker = ProgramText(kAuthorMarkerUtf8);
  TextArray names;
  std::vector<std::string> scanned;
  constexpr int kRepeats = 20;
  const double ratio = MedianRatio(
      7,
      [&] {
        for (int i = 0; i < kRepeats; ++i) ExtractAllBetween(text, marker, "\"", names);
      },
      [&] {
        for (int i = 0; i < kRepeats; ++i) ScanBetween(text, marker, '"', scanned);
      });
  if (names != scanned || names.size() < 48)
    throw std::runtime_error("extraction differs from the scan");
  return {"extract_vs_scan", ratio, 10};
}

// The path a harvest takes from a page to its names, against the scan on the page as it
// came: both read the UTF-8 page once.
Figure PageNamesVsScan(const std::string& page) {
  platform::HttpResponse response;
  response.status = 200;
  response.body = page;
  response.charset = "UTF-8";
  const Text marker = kAuthorMarkerUtf8;
  SourceAnswer answer;
  std::vector<std::string> scanned;
  constexpr int kRepeats = 20;
  const double ratio = MedianRatio(
      7,
      [&] {
        for (int i = 0; i < kRepeats; ++i) answer = WebPageAnswer(response);
      },
      [&] {
        for (int i = 0; i < kRepeats; ++i) ScanBetween(page, marker, '"', scanned);
      });
  if (answer.names.size() != scanned.size() || answer.names.size() < 48)
    throw std::runtime_error("the page's names differ from the scan");
  return {"page_names_vs_scan", ratio, 2};
}

}  // namespace

namespace {

std::size_t OnBareBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One curl handle making `requests` in turn, each on a connection of its own;
// `prepare(curl, request)` sets a request up and gives the header list it sent. Gives the
// bytes received.
template <class Request, class Prepare>
std::size_t EachOnAConnection(const std::vector<Request>& requests, Prepare&& prepare) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) throw std::runtime_error("curl_easy_init");
  std::string body;
  std::size_t total = 0;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBareBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  for (const Request& request : requests) {
    body.clear();
    curl_slist* headers = prepare(curl, request);
    curl_easy_perform(curl);
    curl_slist_free_all(headers);
    total += body.size();
  }
  curl_easy_cleanup(curl);
  return total;
}

// `list` with `headers` appended.
curl_slist* HeaderList(curl_slist* list, const std::vector<std::string>& headers) {
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  return list;
}

}  // namespace

std::size_t BareFetch(const std::vector<std::string>& urls, const FetchWay& way) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) throw std::runtime_error("curl_easy_init");
  curl_slist* headers = HeaderList(nullptr, way.headers);
  std::string body;
  std::size_t total = 0;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBareBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  if (!way.keepAlive) {
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  }
  for (const std::string& url : urls) {
    body.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_perform(curl);
    total += body.size();
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  return total;
}

std::size_t BarePosts(const std::vector<platform::HttpPost>& posts) {
  return EachOnAConnection(posts, [](CURL* curl, const platform::HttpPost& post) {
    // The program's headers and the gzip it takes; none of curl's own.
    curl_slist* headers =
        HeaderList(curl_slist_append(nullptr, "Accept-Encoding: gzip"), post.headers);
    headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, post.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(post.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post.body.data());
    return headers;
  });
}

std::size_t BareBrowserGets(const std::vector<platform::HttpBrowserGet>& gets) {
  return EachOnAConnection(gets, [](CURL* curl, const platform::HttpBrowserGet& get) {
    curl_slist* headers = HeaderList(nullptr, get.headers);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(curl, CURLOPT_URL, get.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    return headers;
  });
}

std::vector<std::string> ProgramHeaders(PageServer& server) {
  constexpr int kCheckPages = 3;
  StringSink ui({});
  HttpClientTransport source({});
  server.TakeSeen();
  Harvester(ui, source, {server.Host(), kClosedApiUrl, kThreadsPerPage})
      .Run({"bench", kCheckPages, 0});
  const PageServer::Seen program = server.TakeSeen();
  BareFetch(server.PageUrls(kCheckPages), {false, program.headers});
  const PageServer::Seen bare = server.TakeSeen();
  const auto oneEach = [](const PageServer::Seen& seen) {
    return seen.requests == kCheckPages &&
           static_cast<int>(seen.clientPorts.size()) == seen.requests;
  };
  if (program.forms.size() != 1 || bare.forms != program.forms || !oneEach(program) ||
      !oneEach(bare)) {
    throw std::runtime_error("the bare fetch does not make the program's requests");
  }
  return program.headers;
}

std::vector<Figure> HarvestRatios(const std::string& name, double goal,
                                  const std::function<void()>& harvest, PageServer& server,
                                  int pages) {
  const std::vector<std::string> urls = server.PageUrls(pages);
  const FetchWay likeTheProgram{false, ProgramHeaders(server)};
  const FetchWay keepAlive{true, {}};
  std::size_t fetched = 0;
  const std::vector<double> medians = MedianSeconds(
      kLoopbackRounds, {harvest, [&] { fetched = BareFetch(urls, likeTheProgram); },
                        [&] { benchmark::DoNotOptimize(BareFetch(urls, keepAlive)); }});
  if (fetched == 0) throw std::runtime_error("the bare fetch got nothing");
  return {{name, medians[0] / medians[1], goal},
          {name + "_keep_alive", medians[0] / medians[2], std::nullopt}};
}

std::vector<Figure> HarvestFigures() {
  const std::string page = ForumPageUtf8();
  const std::vector<std::string> pages = PageVariants(page, kPages);
  std::vector<Figure> figures = HarvestVsFetch(pages);
  for (auto& figure : ClientApiHarvestVsFetch(pages)) figures.push_back(std::move(figure));
  for (auto& figure : MobileJsonHarvestVsFetch(pages)) figures.push_back(std::move(figure));
  figures.push_back(BoxScaling(pages, "box_scaling"));
  // Names that hold a space and a CR, so that a mention's end comes inside them.
  const std::vector<std::string> oddPages = PageVariants(page, kScalingPages, " \r_p");
  figures.push_back(BoxScaling(oddPages, "box_scaling_odd_names"));
  figures.push_back(PageNamesVsScan(page));
  figures.push_back(ExtractVsScan(page));
  return figures;
}

}  // namespace velunar::bench
