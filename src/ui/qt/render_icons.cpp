// Build tool: writes the program's icon as the files a Linux desktop looks for, from the
// same drawing the window uses. Usage: velunar_render_icons OUTPUT_DIR NAME
// OUTPUT_DIR receives hicolor/SIZExSIZE/apps/NAME.png for each size and
// hicolor/scalable/apps/NAME.svg.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cstdio>

#include "ui/qt/app_icon.h"

namespace {

bool WritePng(const QString& dir, const QString& name, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  velunar::PaintAppIcon(painter, size);
  painter.end();
  const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
  return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + ".png");
}

bool WriteSvg(const QString& dir, const QString& name) {
  // Drawn at the largest size; the view box lets it scale to any other.
  const int size = std::max(velunar::kAppIconSizes);
  const QString folder = dir + QStringLiteral("/hicolor/scalable/apps");
  if (!QDir().mkpath(folder)) return false;
  QSvgGenerator svg;
  svg.setFileName(folder + QLatin1Char('/') + name + ".svg");
  svg.setSize(QSize(size, size));
  svg.setViewBox(QRect(0, 0, size, size));
  svg.setTitle(QStringLiteral("Velunar"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  velunar::PaintAppIcon(painter, size);
  return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: velunar_render_icons OUTPUT_DIR NAME\n");
    return 2;
  }
  for (const int size : velunar::kAppIconSizes) {
    if (!WritePng(args[1], args[2], size)) {
      std::fprintf(stderr, "velunar_render_icons: cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }
  if (!WriteSvg(args[1], args[2])) {
    std::fprintf(stderr, "velunar_render_icons: cannot write the scalable icon\n");
    return 1;
  }
  return 0;
}
