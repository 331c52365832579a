#include "ui/qt/app_icon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velunar {

// A blue rounded tile with a white "@": the program collects @-mentions.
void PaintAppIcon(QPainter& painter, int size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  fill.setColorAt(0, QColor(64, 144, 255));
  fill.setColorAt(1, QColor(16, 80, 200));
  painter.setPen(QPen(QColor(10, 50, 140), size >= 32 ? 1.5 : 1.0));
  painter.setBrush(fill);
  painter.drawRoundedRect(tile, size * 0.2, size * 0.2);

  // The "@" as an outline, so that a vector copy of the icon needs no font.
  QFont font;
  font.setBold(true);
  font.setPixelSize(qRound(size * 0.78));
  const QFontMetricsF metrics(font);
  const QString at = QStringLiteral("@");
  const QRectF box = tile.adjusted(0, -size * 0.06, 0, 0);
  QPainterPath glyph;
  glyph.setFillRule(Qt::WindingFill);  // as text is filled
  glyph.addText(box.center().x() - metrics.horizontalAdvance(at) / 2,
                box.center().y() - metrics.height() / 2 + metrics.ascent(), font, at);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPath(glyph);
  painter.restore();
}

QIcon AppIcon() {
  QIcon icon;
  for (const int size : kAppIconSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintAppIcon(painter, size);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace velunar
