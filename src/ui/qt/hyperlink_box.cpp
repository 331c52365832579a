/*
 * Draws a framed caption that acts as a link and runs a callback on a left press. The mouse events
 * only set `hovered_` and `visited_` and ask for a repaint; paintEvent then takes the colour from
 * both through TextColor.
 */
#include "ui/qt/hyperlink_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace velunar {

HyperlinkBox::HyperlinkBox(const QString& caption, std::function<bool()> open, QWidget* parent)
    : QFrame(parent), caption_(caption), open_(std::move(open)) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAutoFillBackground(true);
  QPalette pal = palette();
  // The automatic background fill uses the Window role, so the button colour has to be put there.
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

QColor HyperlinkBox::TextColor() const {
  return ToQColor(LinkTextColor(hovered_, visited_));
}

void HyperlinkBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(TextColor());
  painter.setClipRect(contentsRect());
  painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

void HyperlinkBox::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QFrame::enterEvent(event);
}

void HyperlinkBox::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QFrame::leaveEvent(event);
}

void HyperlinkBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(event);
    return;
  }
  // Each press stores its own result, so a failed press after a successful one clears the visited
  // state.
  visited_ = open_();
  update();
}

}  // namespace velunar
