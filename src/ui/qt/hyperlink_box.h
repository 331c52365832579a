#pragma once

#include <QColor>
#include <QFrame>
#include <functional>

#include "ui/qt/qt_color.h"

namespace velunar {

// A caption in a thin frame, coloured by state, that calls `open` when pressed; it counts
// as visited once `open` reports success.
class HyperlinkBox : public QFrame {
  Q_OBJECT

 public:
  static inline const QColor kRestColor = ToQColor(kLinkRestColor);
  static inline const QColor kHoverColor = ToQColor(kLinkHoverColor);
  static inline const QColor kVisitedColor = ToQColor(kLinkVisitedColor);

  HyperlinkBox(const QString& caption, std::function<bool()> open, QWidget* parent);

  QString Caption() const { return caption_; }
  bool Visited() const { return visited_; }
  // The colour the caption is drawn in now (LinkTextColor).
  QColor TextColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString caption_;
  std::function<bool()> open_;
  bool hovered_ = false;
  bool visited_ = false;
};

}  // namespace velunar
