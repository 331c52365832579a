#pragma once

// What every benchmark shares: timing, medians, and the figures it reports.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace velunar::bench {

// One reported figure: Velunar's cost over its baseline's, and the most it may be.
struct Figure {
  std::string name;
  double value = 0;
  double goal = 0;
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

// Runs `velunar` and `baseline` `rounds` times each, alternating which goes first, and
// gives the ratio of their median times.
template <class A, class B>
double MedianRatio(int rounds, A&& velunar, B&& baseline) {
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      ours.push_back(Seconds(velunar));
      theirs.push_back(Seconds(baseline));
    } else {
      theirs.push_back(Seconds(baseline));
      ours.push_back(Seconds(velunar));
    }
  }
  return Median(ours) / Median(theirs);
}

// The baseline of the loopback figures: one curl handle fetching every address in turn,
// nothing else. Gives the bytes received.
std::size_t BareFetch(const std::vector<std::string>& urls);

std::vector<Figure> HarvestFigures();
std::vector<Figure> WindowFigures(const std::string& selfPath);

// Entry of the child process that loads a results file for the memory figure.
int RunLoadChild(const std::string& programDir);

}  // namespace velunar::bench
