// Start-up of the real program: from its process start to the first paint of its window
// with a 10 MB results file beside it, against the same with none. The built program runs
// as it is, offscreen, with a probe preloaded that reports the first paint (see
// first_paint_probe.cpp).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "figures.h"

extern char** environ;

namespace velunar::bench {
namespace {

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A copy of the program in a folder of its own, where it looks for its results file.
class ProgramCopy {
 public:
  // With a results file of `resultsBytes`, or none for 0.
  explicit ProgramCopy(std::size_t resultsBytes) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    program_ = dir_.filePath(QStringLiteral("velunar")).toStdString();
    std::filesystem::copy_file(VELUNAR_PROGRAM, program_);
    std::filesystem::create_directory(dir_.filePath(QStringLiteral("data")).toStdString());
    if (resultsBytes == 0) return;
    std::ofstream out(dir_.filePath(QStringLiteral("tieba.txt")).toStdString(), std::ios::binary);
    const std::string content = ResultsFile(resultsBytes);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  // Seconds from spawning the program to its first paint.
  double SecondsToFirstPaint() const {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" VELUNAR_PAINT_PROBE);
    env.push_back("VELUNAR_PAINT_FD=" + std::to_string(fds[1]));
    env.push_back("QT_QPA_PLATFORM=offscreen");
    // A build that keeps its results in the user's data folder finds none there.
    env.push_back("XDG_DATA_HOME=" + dir_.filePath(QStringLiteral("data")).toStdString());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = program_;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The toolkit's notes on the offscreen platform would only bury the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double start = MonotonicSeconds();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string report;
    char buffer[64];
    for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
      report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || report.empty()) {
      throw std::runtime_error("the program did not paint its window");
    }
    return std::strtod(report.c_str(), nullptr) / 1e9 - start;
  }

 private:
  QTemporaryDir dir_;
  std::string program_;
};

// The program's start to its first paint with a results file of `bytes`, against none.
Figure StartWith(std::size_t bytes, const std::string& name, double goal) {
  const ProgramCopy loaded(bytes);
  const ProgramCopy empty(0);
  empty.SecondsToFirstPaint();  // the program and its libraries are in the page cache
  loaded.SecondsToFirstPaint();
  // Times as the program reports them, so that its exit stays out; the sides alternate.
  std::vector<double> withFile;
  std::vector<double> withoutFile;
  // A process start swings by tens of milliseconds here, as much as the file adds.
  for (int round = 0; round < 11; ++round) {
    withFile.push_back(loaded.SecondsToFirstPaint());
    withoutFile.push_back(empty.SecondsToFirstPaint());
  }
  return {name, Median(withFile) / Median(withoutFile), goal};
}

}  // namespace

std::vector<Figure> StartFigures() {
  return {StartWith(1024 * 1024, "start_1mb", 2.0), StartWith(10 * 1024 * 1024, "start_10mb", 3.0)};
}

}  // namespace velunar::bench
