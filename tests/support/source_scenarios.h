#pragma once

// Runs whose pages do not all come from the forum's web page, as the harvest tests of
// every front end run them end to end: a loopback server answers the web page's GETs by
// their pn and the client API's POSTs in the order they come.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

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
  return {status,
          "<!DOCTYPE html><html><head><title>百度安全验证</title></head><body>网络不给力，"
          "请稍后重试</body></html>"};
}

// A thread list rendered by script: no author marker.
inline ServedAnswer ScriptedLayout() {
  return {200,
          "<!DOCTYPE html><html><head><title>abc吧-百度贴吧</title></head><body>"
          "<div id=\"app\"></div><script src=\"/static/frs.js\"></script></body></html>"};
}

inline ServedAnswer ApiNames(const std::vector<std::string>& names) {
  std::vector<wire::Thread> threads;
  for (const std::string& name : names) threads.push_back({0, wire::User{1, "acct", name}});
  return {200, wire::Answer(0, "success", threads), "application/x-protobuf"};
}

struct SourceScenario {
  const char* what;
  int pageCount;
  std::vector<ServedAnswer> web;  // by page of the run (pn 0, 50, ...); beyond: 404
  std::vector<ServedAnswer> api;  // in the order asked; beyond: 404
  // What must happen:
  std::vector<std::string> webTargets;
  std::size_t apiRequests;
  std::string box;  // UTF-8
  std::vector<std::string> progress;
  std::string message;  // UTF-8; empty: none
};

inline const char* const kClientApiPath = "/c/f/frs/page";

inline std::vector<SourceScenario> SourceScenarios() {
  const std::string refusedLine =
      "第1页：贴吧拒绝了请求，要求先通过安全验证。请过几个小时再试，或先在浏览器里打开这个吧。";
  return {
      {"every web page gives names",
       3,
       {WebNames({"A", "B"}), WebNames({"C"}), WebNames({"音乐"})},
       {},
       {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50", "/f?kw=abc&pn=100"},
       0,
       " @A @B @C @音乐",
       {"1/3", "2/3", "3/3"},
       ""},
      {"the web page refuses: the client API for that page and the rest",
       3,
       {{403, "<html>403 Forbidden</html>"}},
       {ApiNames({"A"}), ApiNames({"B"}), ApiNames({"😀小明"})},
       {"/f?kw=abc&pn=0"},
       3,
       " @A @B @😀小明",
       {"1/3", "2/3", "3/3"},
       ""},
      {"both refuse: the run stops after the first page",
       3,
       {SecurityCheck()},
       {{403, "", "text/html"}},
       {"/f?kw=abc&pn=0"},
       1,
       "",
       {},
       "这次提取有些页没有读到作者：\n" + refusedLine + "\n第2-3页：没有请求，提取已经停止。"},
      {"a page in the script-rendered layout: the client API for it",
       2,
       {ScriptedLayout(), WebNames({"B"})},
       {ApiNames({"A"})},
       {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"},
       1,
       " @A @B",
       {"1/2", "2/2"},
       ""},
      {"the end of the list ends the run early",
       4,
       {ScriptedLayout(), ScriptedLayout()},
       {ApiNames({"A"}), ApiNames({})},
       {"/f?kw=abc&pn=0", "/f?kw=abc&pn=50"},
       2,
       " @A",
       {"1/4", "2/4"},
       "这次提取有些页没有读到作者：\n第2页：这个吧没有更多帖子了。\n第3-"
       "4页：没有请求，提取已经停止。"},
  };
}

// Serves `scenario` on `server`: the web page at /f by its pn, the client API at its path.
inline void Serve(TestServer& server, const SourceScenario& scenario, int threadsPerPage = 50) {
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
  auto asked = std::make_shared<std::atomic<std::size_t>>(0);
  server.Handle(kClientApiPath,
                [api = scenario.api, send, asked](const httplib::Request&, httplib::Response& res) {
                  send(api, (*asked)++, res);
                });
}

// The targets of the web page's requests, in order.
inline std::vector<std::string> WebTargets(const TestServer& server) {
  std::vector<std::string> targets;
  for (const RecordedRequest& r : server.Requests()) {
    if (r.target.starts_with("/f?")) targets.push_back(r.target);
  }
  return targets;
}

inline std::size_t ClientApiRequests(const TestServer& server) {
  std::size_t count = 0;
  for (const RecordedRequest& r : server.Requests()) {
    count += r.method == "POST" && r.target.starts_with(kClientApiPath);
  }
  return count;
}

}  // namespace velunar::test
