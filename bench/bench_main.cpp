// Runs every benchmark and prints one line per figure, then how many goals were met.
// Exits 0 either way: the figures are for reading, not for failing a build.

#include <QApplication>
#include <cstdio>
#include <string>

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

  std::vector<velunar::bench::Figure> figures = velunar::bench::HarvestFigures();
  for (auto& figure : velunar::bench::WindowFigures(self)) figures.push_back(std::move(figure));
  figures.push_back(velunar::bench::Start10Mb());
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
