#pragma once

#include <QMargins>
#include <QPoint>
#include <QWidget>
#include <optional>

#include "app/harvest.h"
#include "app/settings.h"
#include "base/types.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velunar {

class HyperlinkBox;

// The program's only window. Its controls carry their names as objectName: 编辑框1,
// 编辑框2, 按钮1, 按钮2, 标签1, 标签2, 标签3, 超级链接框1, 超级链接框2. It loads the
// results file while it is built, before it is first shown. It serves the harvest as its
// HarvestUi and must not be deleted while a command of it runs.
class MainWindow : public QWidget, public HarvestUi {
  Q_OBJECT

 public:
  // `pages` must outlive the window.
  MainWindow(Settings settings, PageSource& pages, QWidget* parent = nullptr);

  // Whether the window has been closed (Esc, the close button, the window manager).
  bool IsClosed() const { return closed_; }

  void OnMainWindowCreated();
  void OnExtractClicked();
  void OnSaveClicked();

  int AskInteger(const Text& prompt, const Text& title, int target) override;
  void ShowMessage(const Text& text) override;
  Text ForumName() override;
  Text Results() override;
  void AppendResults(const Text& text) override;
  MentionIndex* KeptMentions() override;
  void SetProgress(const Text& caption) override;
  bool HandlePendingInput() override;
  bool KeepWaiting() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  // Sizes the client area so that the whole window, frame included, has the fixed size,
  // and centres it; runs again when the window manager's frame becomes known.
  void FitToFrame();
  QPoint CentredPosition() const;

  Settings settings_;
  PageSource& pages_;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLineEdit* box1_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* button2_ = nullptr;
  QPlainTextEdit* box2_ = nullptr;
  QLabel* label3_ = nullptr;
  HyperlinkBox* link2_ = nullptr;
  HyperlinkBox* link1_ = nullptr;
  bool closed_ = false;
  std::optional<QMargins> frameMargins_;
  // The text of 编辑框2 as Results() gives it, with its mentions indexed, kept while only
  // AppendResults changes the box, so that a long harvest neither converts nor rescans
  // the whole box for every page.
  std::optional<MentionIndex> resultsCache_;
  bool appending_ = false;
};

}  // namespace velunar
