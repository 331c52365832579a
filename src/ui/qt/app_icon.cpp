#include "ui/qt/app_icon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace velunar {
namespace {

// A blue rounded tile with a white "@": the program collects @-mentions.
QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  fill.setColorAt(0, QColor(64, 144, 255));
  fill.setColorAt(1, QColor(16, 80, 200));
  painter.setPen(QPen(QColor(10, 50, 140), size >= 32 ? 1.5 : 1.0));
  painter.setBrush(fill);
  painter.drawRoundedRect(tile, size * 0.2, size * 0.2);
  QFont font;
  font.setBold(true);
  font.setPixelSize(qRound(size * 0.78));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(tile.adjusted(0, -size * 0.06, 0, 0), Qt::AlignCenter, QStringLiteral("@"));
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(DrawIcon(size));
  return icon;
}

}  // namespace velunar
