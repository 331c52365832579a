// The Win32 window's figures under wine, printed "ratio NAME VALUE [goal <= GOAL]" like the
// others: the window made, shown and painted with a 1 MB and a 10 MB results file against
// the same with none, and one page's appends into a box holding 100,000 mentions against
// the same into an empty box.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/harvest.h"
#include "bench_pages.h"
#include "figures.h"
#include "support/canned_pages.h"
#include "support/no_pages.h"
#include "support/temp_dir.h"
#include "ui/win32/main_window.h"

namespace velunar::bench {
namespace {

constexpr int kThreadsPerPage = 50;
constexpr int kScalingPages = 21;

Settings BenchSettings(const test::TempDir& folder) {
  Settings settings;
  settings.resultsDir = folder.path();
  settings.forumHost = "127.0.0.1:9";
  settings.clientApiUrl = kClosedApiUrl;
  return settings;
}

void Print(const Figure& figure) {
  if (figure.goal) {
    std::printf("ratio %s %.3f goal <= %.2f\n", figure.name.c_str(), figure.value, *figure.goal);
  } else {
    std::printf("ratio %s %.3f\n", figure.name.c_str(), figure.value);
  }
  std::fflush(stdout);
}

// Seconds to make the window, show it and let it paint. Its destruction, and whatever it
// left queued (Scintilla wraps the lines it does not show in idle time), stay out of the
// timing and out of the next window's.
double OpenSeconds(const Settings& settings, Transport& pages) {
  const auto start = std::chrono::steady_clock::now();
  auto window = std::make_unique<win32::MainWindow>(settings, pages);
  window->Show();
  UpdateWindow(window->Handle());
  window->HandlePendingInput();
  const auto end = std::chrono::steady_clock::now();
  window.reset();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  return std::chrono::duration<double>(end - start).count();
}

// The start with a results file of `bytes` bytes against the start with none, medians of
// `rounds` rounds each, turn by turn.
Figure StartFigure(const std::string& name, std::size_t bytes, int rounds,
                   std::optional<double> goal) {
  const test::TempDir withFile;
  const test::TempDir withoutFile;
  {
    std::ofstream out(withFile / "tieba.txt", std::ios::binary);
    const std::string content = ResultsFile(bytes);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  test::NoPages pages;
  const Settings loaded = BenchSettings(withFile);
  const Settings empty = BenchSettings(withoutFile);
  OpenSeconds(empty, pages);  // first-use costs stay out of both sides
  std::vector<double> withTimes;
  std::vector<double> withoutTimes;
  for (int round = 0; round < rounds; ++round) {
    withTimes.push_back(OpenSeconds(loaded, pages));
    withoutTimes.push_back(OpenSeconds(empty, pages));
  }
  return {name, Median(withTimes) / Median(withoutTimes), goal};
}

// The window as a harvest's sink that times each append with the paint that shows it.
class TimedAppends final : public HarvestSink {
 public:
  explicit TimedAppends(win32::MainWindow& window) : window_(window) {}

  Text Results() override { return window_.Results(); }
  Text AppendResults(const Text& text) override {
    const auto start = std::chrono::steady_clock::now();
    Text piece = window_.AppendResults(text);
    UpdateWindow(window_.Handle());
    seconds_.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return piece;
  }
  std::uint64_t ResultsEditCount() const override { return window_.ResultsEditCount(); }
  void SetProgress(const Text& caption) override { window_.SetProgress(caption); }
  bool KeepWaiting() override { return window_.KeepWaiting(); }
  bool HandlePendingInput() override { return window_.HandlePendingInput(); }
  void RunEnded(const RunReport&) override {}

  // From the second page on: the first one's append makes the index of an empty harvest.
  std::vector<double> Seconds() const { return {seconds_.begin() + 1, seconds_.end()}; }

 private:
  win32::MainWindow& window_;
  std::vector<double> seconds_;
};

Figure BoxScaling() {
  const std::vector<std::string> pages = PageVariants(ForumPageUtf8(), kScalingPages);
  const Text fullBox = MentionsBox(100'000);
  const test::TempDir folder;
  const Settings settings = BenchSettings(folder);
  test::NoPages none;
  std::vector<double> full;
  std::vector<double> empty;
  for (int round = 0; round < 4; ++round) {
    for (const bool withBox : {round % 2 == 0, round % 2 != 0}) {
      win32::MainWindow window(settings, none);
      window.Show();
      if (withBox) window.SetResults(fullBox);
      UpdateWindow(window.Handle());
      window.HandlePendingInput();
      TimedAppends sink(window);
      test::CannedPages source = MemoryPages(pages, kScalingPages);
      Harvester(sink, source, {"127.0.0.1:9", kClosedApiUrl, kThreadsPerPage})
          .Run({"bench", kScalingPages, 0});
      if (!source.posts.empty()) {
        throw std::logic_error("every page has names: the client API is never asked");
      }
      const std::vector<double> seconds = sink.Seconds();
      (withBox ? full : empty)
          .insert((withBox ? full : empty).end(), seconds.begin(), seconds.end());
    }
  }
  return {"win32_box_scaling", Median(full) / Median(empty), 1.3};
}

}  // namespace
}  // namespace velunar::bench

int main() {
  using namespace velunar::bench;
  Print(StartFigure("win32_start_1mb", 1024 * 1024, 5, 3.0));
  Print(StartFigure("win32_start_10mb", 10 * 1024 * 1024, 3, std::nullopt));
  Print(BoxScaling());
  return 0;
}
