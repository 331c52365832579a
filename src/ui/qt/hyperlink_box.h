#pragma once

#include <QColor>
#include <QFrame>
#include <string>
#include <vector>

namespace velunar {

// A caption in a thin frame that opens a web address when pressed, coloured by state.
class HyperlinkBox : public QFrame {
  Q_OBJECT

 public:
  static inline const QColor kRestColor{0, 0, 255};
  static inline const QColor kHoverColor{51, 153, 255};
  static inline const QColor kVisitedColor{128, 0, 0};

  HyperlinkBox(const QString& caption, std::string address, std::vector<std::string> opener,
               QWidget* parent);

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
  std::string address_;
  std::vector<std::string> opener_;
  bool hovered_ = false;
  bool visited_ = false;
};

}  // namespace velunar
