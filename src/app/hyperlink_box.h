#pragma once

#include <QColor>
#include <QFrame>
#include <string>
#include <vector>

namespace velunar {

// The command line of a desktop entry's Exec key as an argument list, cut before the first
// field code that stands for files or addresses (%f, %F, %u, %U); other field codes are
// dropped. Empty when the entry has no Exec key.
std::vector<std::string> ExecCommandOf(const std::string& desktopEntry);

// Opens `address` with `opener` (the address appended); when that cannot start or fails
// at once, with the desktop's handler for web pages. True when one of them started.
bool OpenAddress(const std::string& address, const std::vector<std::string>& opener);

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
