#pragma once

// Runs whose pages do not all come from the forum's web page, as the harvest tests of
// every front end run them end to end: a loopback server answers the web page's GETs by
// their pn, and the client API's POSTs and the mobile-web call's GETs in the order they
// come.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/mobile_api_source.h"
#include "support/mobile_json.h"
#include "support/pages.h"
#include "support/test_server.h"
#include "support/thread_list_wire.h"

namespace velunar::test {

struct ServedAnswer {
  int status = 200;
  std::string body;
  std::string contentType = kUtf8Html;
};

inline ServedAnswer WebNames(const std::vector<std::string>& names) {
  std::vector<std::string> texts;
  for (const std::string& name : names) texts.push_back(" " + name);
  return {200, AuthorsPage(texts)};
}

inline ServedAnswer SecurityCheck(int status = 200) {
  return {status, kSecurityCheckPage};
}

// A thread list rendered by script: no author marker.
inline ServedAnswer ScriptedLayout() {
  return {200,
          "<!DOCTYPE html><html><head><title>abc吧-百度贴吧</title></head><body>"
          "<div id=\"app\"></div><script src=\"/static/frs.js\"></script></body></html>"};
}

// The client API's answer with these authors; `hasMore` 0 makes it the list's last page.
inline ServedAnswer ApiNames(const std::vector<std::string>& names, int hasMore = 1) {
  std::vector<wire::Thread> threads;
  for (const std::string& name : names) threads.push_back({0, wire::User{1, "acct", name}});
  return {200, wire::Answer(0, "success", threads, {}, {.hasMore = hasMore}),
          "application/x-protobuf"};
}

inline ServedAnswer JsonNames(const std::vector<std::string>& names, int hasMore = 1) {
  return {200, json::Names(names, hasMore), "application/json"};
}

// The front servers' answer to a burst of requests.
inline ServedAnswer BurstRefusal() {
  return {403, "", "text/html"};
}

// The mobile-web call's pacing in these runs: short, and the back-off longer than the
// interval so that the two can be told apart.
inline MobileApiPacing ScenarioPacing() {
  using std::chrono::milliseconds;
  return {milliseconds(120), {milliseconds(300), milliseconds(400), milliseconds(500)}};
}

struct SourceScenario {
  const char* what;
  int pageCount;
  std::vector<ServedAnswer> web;     // by page of the run (pn 0, 50, ...); beyond: 404
  std::vector<ServedAnswer> api;     // in the order asked; beyond: 404
  std::vector<ServedAnswer> mobile;  // in the order asked; beyond: 404
  // What must happen:
  std::vector<std::string> webTargets;
  std::size_t apiRequests;
  std::vector<std::string> mobileTargets;
  std::string box;  // UTF-8
  std::vector<std::string> progress;
  std::string message;  // UTF-8; empty: none
};

inline const char* const kClientApiPath = "/c/f/frs/page";
inline const char* const kMobileApiPath = "/mg/f/getFrsData";

inline std::vector<SourceScenario> SourceScenarios() {
  const std::string refusedLine =
      "第1页：贴吧拒绝了请求，要求先通过安全验证。请过几个小时再试，或先在浏览器里打开这个吧。";
  const auto mobile = [](int pn) {
    return std::string(kMobileApiPath) + "?kw=abc&rn=50&pn=" + std::to_string(pn);
  };
  return {
      {"every web page gives names",
       3,
       {WebNames({"A", "B"}), WebNames({"C"}), WebNames({"音乐"})},
       {},
       {},
       {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50", "/f?kw=abc&pn=100"},
       0,
       {},
       " @A @B @C @音乐",
       {"1/3", "2/3", "3/3"},
       ""},
      {"today's forum: the web page refused, the client API answering threads to its "
       "reply order",
       3,
       {SecurityCheck(403)},
       {ApiNames({"A"}), ApiNames({"B"}), ApiNames({"😀小明"})},
       {},
       {"/f?kw=abc&pn=0"},
       3,
       {},
       " @A @B @😀小明",
       {"1/3", "2/3", "3/3"},
       ""},
      {"the web page and the client API refused: the JSON call, paced, backing off a burst",
       3,
       {{403, "<html>403 Forbidden</html>"}},
       {{429, "", "text/html"}},
       {JsonNames({"A"}), BurstRefusal(), JsonNames({"B"}), JsonNames({"C"})},
       {"/f?kw=abc&pn=0"},
       1,
       {mobile(1), mobile(2), mobile(2), mobile(3)},
       " @A @B @C",
       {"1/3", "2/3", "3/3"},
       ""},
      {"all three refused: the run stops after the first page",
       3,
       {SecurityCheck()},
       {{403, "", "text/html"}},
       {SecurityCheck()},
       {"/f?kw=abc&pn=0"},
       1,
       {mobile(1)},
       "",
       {},
       "这次提取有些页没有读到作者：\n" + refusedLine + "\n第2-3页：没有请求，提取已经停止。"},
      {"a page in the script-rendered layout: the client API for it",
       2,
       {ScriptedLayout(), WebNames({"B"})},
       {ApiNames({"A"})},
       {},
       {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"},
       1,
       {},
       " @A @B",
       {"1/2", "2/2"},
       ""},
      {"the end of the list ends the run early",
       4,
       {ScriptedLayout(), ScriptedLayout()},
       {ApiNames({"A"}), ApiNames({}, 0)},
       {},
       {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"},
       2,
       {},
       " @A",
       {"1/4", "2/4"},
       "这次提取有些页没有读到作者：\n第2页：这个吧没有更多帖子了。\n第3-"
       "4页：没有请求，提取已经停止。"},
      {"a forum of two pages asked for five: the run ends after the second",
       5,
       {SecurityCheck(403)},
       {ApiNames({"A"}), ApiNames({"B"}, 0)},
       {},
       {"/f?kw=abc&pn=0"},
       2,
       {},
       " @A @B",
       {"1/5", "2/5"},
       "这次提取有些页没有读到作者：\n第3-5页：没有请求，第2页已经是这个吧的最后一页。"},
      {"a forum that does not exist",
       3,
       {SecurityCheck(403)},
       {ApiNames({}, 0)},
       {},
       {"/f?kw=abc&pn=0"},
       1,
       {},
       "",
       {"1/3"},
       "这次提取有些页没有读到作者：\n第1页：这个吧没有帖子，也可能不存在。请检查吧名是否写对了。"
       "\n第2-3页：没有请求，提取已经停止。"},
  };
}

// When each request of the mobile-web call came, and with what status it was answered.
struct MobileLog {
  struct Request {
    std::chrono::steady_clock::time_point at;
    int status;
    bool emptyBody;
  };
  std::mutex mutex;
  std::vector<Request> requests;
};

// Serves `scenario` on `server`: the web page at /f by its pn, the client API and the
// mobile-web call at their paths. The client API answers only the reply order of 2026
// (sort_type 6) with its threads; any other order gets an empty page that says more
// follow, as the forum has since March 2026.
inline std::shared_ptr<MobileLog> Serve(TestServer& server, const SourceScenario& scenario,
                                        int threadsPerPage = 50) {
  const auto send = [](const std::vector<ServedAnswer>& answers, std::size_t i,
                       httplib::Response& res) {
    if (i >= answers.size()) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
      return;
    }
    res.status = answers[i].status;
    res.set_content(answers[i].body, answers[i].contentType);
  };
  server.Handle("/f", [web = scenario.web, send, threadsPerPage](const httplib::Request& req,
                                                                 httplib::Response& res) {
    send(web, std::stoul(req.get_param_value("pn")) / threadsPerPage, res);
  });
  auto asked = std::make_shared<std::size_t>(0);
  auto apiMutex = std::make_shared<std::mutex>();
  server.Handle(kClientApiPath, [api = scenario.api, send, asked, apiMutex](
                                    const httplib::Request& req, httplib::Response& res) {
    const std::lock_guard<std::mutex> lock(*apiMutex);
    const std::string data = req.get_file_value("data").content;
    // sort_type is field 47 of the request's data: tag f8 02, then its value.
    const std::size_t sort = data.find("\xf8\x02");
    if (sort == std::string::npos || sort + 2 >= data.size() || data[sort + 2] != 6) {
      res.set_content(wire::Answer(0, "success", {}, {}, {.hasMore = 1}), "application/x-protobuf");
      return;
    }
    send(api, (*asked)++, res);
  });
  auto log = std::make_shared<MobileLog>();
  server.Handle(kMobileApiPath, [mobile = scenario.mobile, send, log](const httplib::Request&,
                                                                      httplib::Response& res) {
    const std::lock_guard<std::mutex> lock(log->mutex);
    const std::size_t i = log->requests.size();
    send(mobile, i, res);
    log->requests.push_back({std::chrono::steady_clock::now(), res.status, res.body.empty()});
  });
  return log;
}

// What in `log` breaks `pacing`; empty when nothing does. Requests are timed as they
// arrive, so a gap may come out a little shorter than the client's own.
inline std::string PacingProblem(MobileLog& log, const MobileApiPacing& pacing) {
  using std::chrono::milliseconds;
  constexpr milliseconds kSlack(10);
  const std::lock_guard<std::mutex> lock(log.mutex);
  std::size_t bursts = 0;
  for (std::size_t i = 1; i < log.requests.size(); ++i) {
    const MobileLog::Request& before = log.requests[i - 1];
    const bool burst = before.status == 403 && before.emptyBody;
    bursts = burst ? bursts + 1 : 0;
    milliseconds least = pacing.interval;
    if (burst && bursts <= pacing.backOff.size()) {
      least = std::max(least, pacing.backOff[bursts - 1]);
    }
    const auto gap = std::chrono::duration_cast<milliseconds>(log.requests[i].at - before.at);
    if (gap + kSlack < least) {
      return "request " + std::to_string(i + 1) + " came " + std::to_string(gap.count()) +
             " ms after the one before, not " + std::to_string(least.count());
    }
  }
  return {};
}

// The targets of the requests to `path`, in order.
inline std::vector<std::string> TargetsOf(const TestServer& server, std::string_view path) {
  std::vector<std::string> targets;
  for (const RecordedRequest& r : server.Requests()) {
    if (r.target.starts_with(std::string(path) + "?")) targets.push_back(r.target);
  }
  return targets;
}

// The targets of the web page's requests, in order.
inline std::vector<std::string> WebTargets(const TestServer& server) {
  return TargetsOf(server, "/f");
}

inline std::vector<std::string> MobileTargets(const TestServer& server) {
  return TargetsOf(server, kMobileApiPath);
}

inline std::size_t ClientApiRequests(const TestServer& server) {
  std::size_t count = 0;
  for (const RecordedRequest& r : server.Requests()) {
    count += r.method == "POST" && r.target.starts_with(kClientApiPath);
  }
  return count;
}

}  // namespace velunar::test
