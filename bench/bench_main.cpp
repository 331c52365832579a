// Runs the benchmarks and prints one line per figure, then how many goals were met. With
// arguments, runs only the groups named ("harvest", "window", "load", "index", "start");
// without, all of them. Exits 0 either way: the figures are for reading, not for failing a build.

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "figures.h"

namespace {

// The offscreen platform warns about every window it cannot size; those lines would only
// bury the figures.
void DropQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(DropQtWarnings);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string self = "/proc/self/exe";
  if (argc == 3 && std::string(argv[1]) == "--load-child") {
    return velunar::bench::RunLoadChild(argv[2]);
  }

  const std::vector<std::string> groups(argv + 1, argv + argc);
  const auto wanted = [&](const std::string& group) {
    return groups.empty() || std::find(groups.begin(), groups.end(), group) != groups.end();
  };
  std::vector<velunar::bench::Figure> figures;
  if (wanted("harvest")) figures = velunar::bench::HarvestFigures();
  const auto add = [&](std::vector<velunar::bench::Figure> more) {
    for (auto& figure : more) figures.push_back(std::move(figure));
  };
  if (wanted("window")) add(velunar::bench::WindowHarvestFigures());
  if (wanted("load")) add(velunar::bench::LoadFigures(self));
  if (wanted("index")) figures.push_back(velunar::bench::IndexWorstVsPlain());
  if (wanted("start")) add(velunar::bench::StartFigures());
  int met = 0;
  int goals = 0;
  for (const auto& figure : figures) {
    if (!figure.goal) {
      std::printf("ratio %s %.3f\n", figure.name.c_str(), figure.value);
      continue;
    }
    std::printf("ratio %s %.3f goal <= %g\n", figure.name.c_str(), figure.value, *figure.goal);
    ++goals;
    if (figure.value <= *figure.goal) ++met;
  }
  std::printf("%d met, %d missed\n", met, goals - met);
  return 0;
}
