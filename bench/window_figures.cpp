// Figures of the real window (offscreen): a harvest through it against a bare fetch of the
// same requests, and start-up with a 10 MB results file against start-up with none, in
// time and in memory.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/http_client_transport.h"
#include "bench_pages.h"
#include "figures.h"
#include "page_server.h"
#include "support/no_pages.h"
#include "ui/qt/main_window.h"

extern char** environ;

namespace velunar::bench {
namespace {

using test::NoPages;

constexpr int kPages = 200;
constexpr int kThreadsPerPage = 50;
constexpr std::size_t kResultsFileBytes = 10 * 1024 * 1024;

// Types each answer into the next input box that opens, then confirms it.
class InputAnswerer : public QObject {
 public:
  explicit InputAnswerer(QStringList answers) : answers_(std::move(answers)) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &InputAnswerer::Poll);
    timer_.start();
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    auto* line = modal->findChild<QLineEdit*>(QStringLiteral("inputEntry"));
    auto* ok = modal->findChild<QPushButton*>(QStringLiteral("inputOk"));
    if (line == nullptr || ok == nullptr || answers_.isEmpty()) {
      modal->close();
      return;
    }
    line->setText(answers_.takeFirst());
    ok->click();
    if (answers_.isEmpty()) timer_.stop();
  }

  QStringList answers_;
  QPointer<QWidget> last_;
  QTimer timer_;
};

Settings BenchSettings(const QTemporaryDir& dir) {
  Settings settings = Settings::ForBuild(dir.path().toStdString());
  settings.clientApiUrl = kClosedApiUrl;
  settings.fileManagerCommand = {"true"};
  settings.urlOpenerCommand = {"true"};
  return settings;
}

}  // namespace

namespace {

// Two program folders, one with a 10 MB results file and one without.
struct ProgramDirs {
  ProgramDirs() {
    std::ofstream out(withFile.filePath(QStringLiteral("tieba.txt")).toStdString(),
                      std::ios::binary);
    const std::string content = ResultsFile(kResultsFileBytes);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  QTemporaryDir withFile;
  QTemporaryDir withoutFile;
};

// Seconds that a harvest of every page from `host` takes through a shown window on `dir`,
// from the click on 提取 to the end of the run; the window's making stays out.
double WindowHarvestSeconds(const QTemporaryDir& dir, const std::string& host) {
  Settings settings = BenchSettings(dir);
  settings.forumHost = host;
  HttpClientTransport source(settings.timeouts);
  MainWindow window(settings, source);
  window.show();
  QCoreApplication::processEvents();
  const std::size_t before = window.Results().size();
  window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("bench"));
  InputAnswerer answerer({QString::number(kPages), QStringLiteral("0")});
  const double seconds =
      Seconds([&] { window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click(); });
  if (window.Results().size() <= before) throw std::runtime_error("the window harvested nothing");
  return seconds;
}

// The window's harvest into a box that holds a 10 MB results file against one into an
// empty box: what the box's size adds to each page.
Figure WindowBoxScaling(const std::string& host) {
  const ProgramDirs dirs;
  std::vector<double> full;
  std::vector<double> empty;
  for (int round = 0; round < 5; ++round) {
    full.push_back(WindowHarvestSeconds(dirs.withFile, host));
    empty.push_back(WindowHarvestSeconds(dirs.withoutFile, host));
  }
  return {"window_box_scaling", Median(full) / Median(empty), std::nullopt};
}

}  // namespace

std::vector<Figure> WindowHarvestFigures() {
  const std::vector<std::string> pages = PageVariants(ForumPageUtf8(), kPages);
  PageServer server(pages, kThreadsPerPage);
  const std::string host = server.Host();
  // The editor measures every new line before it can show it, which alone costs more than
  // a loopback page's fetch; the goal holds what the held paints and the box's own
  // accessible interface bought.
  std::vector<Figure> figures = HarvestRatios(
      "window_harvest_vs_fetch", 4.5,
      [&] {
        QTemporaryDir dir;
        WindowHarvestSeconds(dir, host);
      },
      server, kPages);
  figures.push_back(WindowBoxScaling(host));
  return figures;
}

namespace {

// Makes and shows a window on `dir` and lets it paint; gives the window to the caller so
// that its destruction stays out of the timing.
std::unique_ptr<MainWindow> OpenWindow(const Settings& settings, Transport& pages) {
  auto window = std::make_unique<MainWindow>(settings, pages);
  window->show();
  QCoreApplication::processEvents();
  return window;
}

Figure Load10Mb() {
  const ProgramDirs dirs;
  NoPages pages;
  const Settings loaded = BenchSettings(dirs.withFile);
  const Settings empty = BenchSettings(dirs.withoutFile);
  OpenWindow(empty, pages);  // first-use costs of the toolkit stay out of both sides
  // Every window lives until both sides are measured, so no side times a destruction.
  std::vector<std::unique_ptr<MainWindow>> opened;
  const double ratio = MedianRatio(
      7, [&] { opened.push_back(OpenWindow(loaded, pages)); },
      [&] { opened.push_back(OpenWindow(empty, pages)); });
  return {"load_10mb", ratio, std::nullopt};
}

// Peak resident kilobytes of a child that opens a window on `dir`, as the child reports
// it (the rusage of a spawned child keeps its parent's peak across exec).
long ChildPeakKb(const std::string& self, const QTemporaryDir& dir) {
  const std::string programDir = dir.path().toStdString();
  std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>("--load-child"),
                             const_cast<char*>(programDir.c_str()), nullptr};
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the load child failed");
  }
  return std::strtol(report.c_str(), nullptr, 10);
}

Figure Memory10Mb(const std::string& self) {
  const ProgramDirs dirs;
  const auto fileBytes =
      static_cast<double>(QFileInfo(dirs.withFile.filePath(QStringLiteral("tieba.txt"))).size());
  std::vector<double> loaded;
  std::vector<double> empty;
  for (int round = 0; round < 3; ++round) {
    loaded.push_back(static_cast<double>(ChildPeakKb(self, dirs.withFile)));
    empty.push_back(static_cast<double>(ChildPeakKb(self, dirs.withoutFile)));
  }
  return {"memory_10mb", (Median(loaded) - Median(empty)) * 1024 / fileBytes, 3};
}

}  // namespace

int RunLoadChild(const std::string& programDir) {
  Settings settings = Settings::ForBuild(programDir);
  NoPages pages;
  const std::unique_ptr<MainWindow> window = OpenWindow(settings, pages);
  // The peak of this process's own memory, in kilobytes.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      std::printf("%ld\n", std::strtol(line.c_str() + 6, nullptr, 10));
  }
  return window->isVisible() ? 0 : 1;
}

namespace {

// Seconds that each of `count` keys typed at the end of the window's results box takes the
// box to handle, its paint left out.
std::vector<double> KeySeconds(MainWindow& window, int count) {
  auto* box = window.findChild<QWidget*>(QStringLiteral("编辑框2"));
  QKeyEvent toEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(box, &toEnd);
  std::vector<double> seconds;
  for (int i = 0; i < count; ++i) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    seconds.push_back(Seconds([&] { QApplication::sendEvent(box, &key); }));
  }
  return seconds;
}

Figure Key10Mb() {
  const ProgramDirs dirs;
  NoPages pages;
  const std::unique_ptr<MainWindow> loaded = OpenWindow(BenchSettings(dirs.withFile), pages);
  const std::unique_ptr<MainWindow> empty = OpenWindow(BenchSettings(dirs.withoutFile), pages);
  constexpr int kKeys = 41;
  return {"key_10mb", Median(KeySeconds(*loaded, kKeys)) / Median(KeySeconds(*empty, kKeys)),
          std::nullopt};
}

}  // namespace

std::vector<Figure> LoadFigures(const std::string& selfPath) {
  return {Load10Mb(), Key10Mb(), Memory10Mb(selfPath)};
}

}  // namespace velunar::bench
