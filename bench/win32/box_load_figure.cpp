// The Win32 window's load of a 10 MB results file, for reading: the window made, shown and
// painted with the file in its folder, against the same with none, under wine. Prints
// "ratio win32_load_10mb VALUE" like the other figures.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "figures.h"
#include "support/no_pages.h"
#include "ui/win32/main_window.h"

namespace velunar::bench {
namespace {

constexpr std::size_t kResultsFileBytes = 10 * 1024 * 1024;

// A folder of its own under the temporary folder, removed with it.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("velunar-bench-" + std::to_string(GetCurrentProcessId()) + "-" + name)) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

Settings BenchSettings(const Folder& folder) {
  Settings settings;
  settings.resultsDir = folder.Path();
  settings.forumHost = "127.0.0.1:9";
  settings.clientApiUrl = kClosedApiUrl;
  return settings;
}

// Seconds to make the window, show it and let it paint; the window goes to `opened`, so
// that its destruction stays out of the timing.
double OpenSeconds(const Settings& settings, Transport& pages,
                   std::vector<std::unique_ptr<win32::MainWindow>>& opened) {
  const auto start = std::chrono::steady_clock::now();
  auto window = std::make_unique<win32::MainWindow>(settings, pages);
  window->Show();
  UpdateWindow(window->Handle());
  window->HandlePendingInput();
  const auto end = std::chrono::steady_clock::now();
  opened.push_back(std::move(window));
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace
}  // namespace velunar::bench

int main() {
  using namespace velunar;
  using namespace velunar::bench;
  const Folder withFile("with-file");
  const Folder withoutFile("without-file");
  {
    std::ofstream out(std::filesystem::path(withFile.Path()) / "tieba.txt", std::ios::binary);
    const std::string content = ResultsFile(kResultsFileBytes);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  test::NoPages pages;
  const Settings loaded = BenchSettings(withFile);
  const Settings empty = BenchSettings(withoutFile);
  std::vector<std::unique_ptr<win32::MainWindow>> opened;
  OpenSeconds(empty, pages, opened);  // first-use costs stay out of both sides
  std::vector<double> withTimes;
  std::vector<double> withoutTimes;
  for (int round = 0; round < 3; ++round) {
    withTimes.push_back(OpenSeconds(loaded, pages, opened));
    withoutTimes.push_back(OpenSeconds(empty, pages, opened));
    opened.clear();
  }
  std::printf("ratio win32_load_10mb %.3f\n", Median(withTimes) / Median(withoutTimes));
  return 0;
}
