#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mention_index.h"
#include "app/mobile_api_source.h"
#include "app/run_report.h"
#include "app/thread_list_source.h"
#include "app/transport.h"
#include "base/types.h"

namespace velunar {

struct HarvestParams {
  std::string forumHost;
  std::string clientApiUrl;
  int threadsPerPage = 50;
  // Empty: the mobile-web JSON call is not asked.
  std::string mobileApiUrl{};
  MobileApiPacing mobileApiPacing{};
};

// The sources a page is asked from, in order: the forum's web page, its client API, then
// its mobile-web JSON call.
std::vector<std::unique_ptr<ThreadListSource>> ThreadListSources(Transport& transport,
                                                                 const HarvestParams& params);

// One run: the forum's name as the user gave it (program text), how many pages, and the
// start value of the first page.
struct HarvestRequest {
  Text forum;
  int pages = 0;
  int start = 0;
};

// Where a run's results go and what it needs of its front end while it runs: a window
// (its results box and event loop) or a command line (the results file and the console).
class HarvestSink {
 public:
  virtual ~HarvestSink() = default;

  // The results, every line break as CR LF.
  virtual Text Results() = 0;
  // Appends `text` to the results and returns the piece exactly as Results() now ends
  // with it.
  virtual Text AppendResults(const Text& text) = 0;
  // Changes whenever the results change by any means other than AppendResults, so that
  // the harvest may keep its indexed copy across pages instead of reading them anew.
  virtual std::uint64_t ResultsEditCount() const = 0;
  // "i/N" once page i of N has finished.
  virtual void SetProgress(const Text& caption) = 0;
  // Runs while a request is in flight, and while a source waits before one; false abandons
  // the run at once.
  virtual bool KeepWaiting() = 0;
  // Runs before each request and while a source waits before one; false ends the run
  // before it sends another. A window ends a run by other means.
  virtual bool MaySendRequest() { return true; }
  // Runs after each byte of the name is encoded and after each page; false ends the run
  // at once.
  virtual bool HandlePendingInput() = 0;
  // A run that was not ended from outside: what its pages gave.
  virtual void RunEnded(const RunReport& report) = 0;
};

// The harvest from a request to the last page. It keeps the sink's results with their
// mentions indexed across pages and runs, so that a long harvest neither reads nor rescans
// them for every page; the sink's edit count tells when they have changed otherwise and
// the copy must be read anew. A run started from within another (between its pages)
// shares the copy.
//
// Each page is asked from the sources in turn, skipping any that refused earlier in the
// run, until one gives names or the end of the list. A network failure lets the run go
// on; a page that no source could give for any other reason stops it, and so does the end
// of the list, whether a page says it or a page with names says it is the last. The run's
// report says which pages gave no names and why.
class Harvester {
 public:
  // `sink` and `transport` must outlive the harvester.
  Harvester(HarvestSink& sink, Transport& transport, const HarvestParams& params)
      : Harvester(sink, ThreadListSources(transport, params), params.threadsPerPage) {}
  Harvester(HarvestSink& sink, std::vector<std::unique_ptr<ThreadListSource>> sources,
            int threadsPerPage)
      : sink_(sink), sources_(std::move(sources)), threadsPerPage_(threadsPerPage) {}

  void Run(const HarvestRequest& request);
  // Ends every running run at once (no further request, no further call on the sink) and
  // keeps later ones from starting: the front end is going away.
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

 private:
  // The results as Results() would give them now, indexed.
  MentionIndex& KeptResults();
  void AppendNames(const TextArray& names);
  bool HandlePendingInput() { return !stopped_ && sink_.HandlePendingInput() && !stopped_; }
  bool KeepWaiting() { return !stopped_ && sink_.KeepWaiting() && !stopped_; }
  bool MaySendRequest() { return !stopped_ && sink_.MaySendRequest(); }
  // Waits until `due` as a request in flight waits; false when the run is to end instead.
  bool WaitUntil(std::chrono::steady_clock::time_point due);

  HarvestSink& sink_;
  std::vector<std::unique_ptr<ThreadListSource>> sources_;
  int threadsPerPage_;
  std::optional<MentionIndex> kept_;
  std::uint64_t keptAtEditCount_ = 0;
  bool stopped_ = false;
};

}  // namespace velunar
