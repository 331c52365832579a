#pragma once

#include <QColor>
#include <QFrame>
#include <functional>

namespace velunar {

// A caption in a thin frame, coloured by state, that calls `open` when pressed; it counts
// as visited once `open` reports success.
class HyperlinkBox : public QFrame {
  Q_OBJECT

 public:
  static inline const QColor kRestColor{0, 0, 255};
  static inline const QColor kHoverColor{51, 153, 255};
  static inline const QColor kVisitedColor{128, 0, 0};

  HyperlinkBox(const QString& caption, std::function<bool()> open, QWidget* parent);

  QString Caption() const { return caption_; }
  bool Visited() const { return visited_; }
  // The colour the caption is drawn in now: hover first, then visited, else at rest.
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
