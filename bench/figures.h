#pragma once

// What every benchmark shares: timing, medians, and the figures it reports.

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace velunar::bench {

class PageServer;

// One reported figure: Velunar's cost over its baseline's, and the most it may be; a
// figure without a goal is there for reading only.
struct Figure {
  std::string name;
  double value = 0;
  std::optional<double> goal;
};

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Seconds that `work` takes.
template <class Work>
double Seconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rounds of the figures timed over loopback: one round there swings by a few tenths of a
// ratio on a shared machine, so their medians take more rounds than the others.
inline constexpr int kLoopbackRounds = 31;

// Runs each of `works` `rounds` times, turn by turn, each round starting with the next one,
// and gives the median time of each.
inline std::vector<double> MedianSeconds(int rounds,
                                         const std::vector<std::function<void()>>& works) {
  std::vector<std::vector<double>> times(works.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < works.size(); ++i) {
      const std::size_t which = (i + static_cast<std::size_t>(round)) % works.size();
      times[which].push_back(Seconds(works[which]));
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& t : times) medians.push_back(Median(std::move(t)));
  return medians;
}

// Runs `velunar` and `baseline` `rounds` times each, alternating which goes first, and
// gives the ratio of their median times.
template <class A, class B>
double MedianRatio(int rounds, A&& velunar, B&& baseline) {
  const std::vector<double> medians = MedianSeconds(rounds, {velunar, baseline});
  return medians[0] / medians[1];
}

// How a baseline fetches: with `headers` over HTTP/1.0 and a new connection for each
// request, as the program must, or with curl's defaults over one reused HTTP/1.1
// connection.
struct FetchWay {
  bool keepAlive = false;
  std::vector<std::string> headers;  // "Name: value"
};

// The baseline of the loopback figures: one curl handle fetching every address in turn,
// nothing else. Gives the bytes received.
std::size_t BareFetch(const std::vector<std::string>& urls, const FetchWay& way);

// The baseline of the client API figure: `posts` made with curl, each on a connection of
// its own, with the program's headers. Gives the bytes received.
std::size_t BarePosts(const std::vector<platform::HttpPost>& posts);

// The baseline of the mobile-web figure: `gets` made with curl, each on a connection of its
// own, with the program's headers and gzip. Gives the bytes received.
std::size_t BareBrowserGets(const std::vector<platform::HttpBrowserGet>& gets);

// The headers the program sends for a page, as `server` receives them from a short
// harvest. Throws unless a bare fetch with them makes the very same requests, each on a
// connection of its own.
std::vector<std::string> ProgramHeaders(PageServer& server);

// The figures of `harvest`, which fetches `pages` pages from `server`, against a bare fetch
// of the same pages: with the requests the program must make (with a goal), and over one
// kept-alive connection (for reading).
std::vector<Figure> HarvestRatios(const std::string& name, double goal,
                                  const std::function<void()>& harvest, PageServer& server,
                                  int pages);

std::vector<Figure> HarvestFigures();
std::vector<Figure> WindowHarvestFigures();
// The window made with a 10 MB results file against without, in time and in memory.
std::vector<Figure> LoadFigures(const std::string& selfPath);
// The mention index on 1 MB of "@" and on 1 MB of "@@ @@ ...", the slower of the two,
// against 1 MB of ordinary mentions.
Figure IndexWorstVsPlain();
// The real program's start to its first paint with a 1 MB and a 10 MB results file, each
// against none.
std::vector<Figure> StartFigures();

// Entry of the child process that loads a results file for the memory figure.
int RunLoadChild(const std::string& programDir);

}  // namespace velunar::bench
