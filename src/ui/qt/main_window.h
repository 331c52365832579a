#pragma once

#include <QEvent>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "app/front_end.h"
#include "app/harvest.h"
#include "app/main_window_commands.h"
#include "app/settings.h"
#include "base/types.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;

namespace velunar {

class HyperlinkBox;

// The program's only window: its controls, their look and geometry, and the wiring of
// their events to the commands. Its controls carry their names as objectName: 编辑框1,
// 编辑框2, 按钮1, 按钮2, 标签1, 标签2, 标签3, 超级链接框1, 超级链接框2. It loads the
// results file while it is built, before it is first shown, and must not be deleted while
// a command of it runs.
class MainWindow : public QWidget, public FrontEnd {
  Q_OBJECT

 public:
  // `transport` must outlive the window.
  MainWindow(Settings settings, Transport& transport, QWidget* parent = nullptr);

  // Whether the window has been closed (Esc, the close button, the window manager).
  bool IsClosed() const { return closed_; }

  Text ForumName() override;
  Text Results() override;
  void SetResults(const Text& text) override;
  Text AppendResults(const Text& text) override;
  std::uint64_t ResultsEditCount() const override { return resultsEdits_; }
  void SetProgress(const Text& caption) override;
  int AskInteger(const Text& prompt, const Text& title, int target) override;
  void ShowMessage(const Text& text) override;
  bool HandlePendingInput() override;
  bool KeepWaiting() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  // Gives the results box its size while it is still empty.
  void SizeResultsBox();
  // Sizes the client area so that the whole window, frame included, has the fixed size,
  // and centres it; runs again when the window manager's frame becomes known.
  void FitToFrame();
  QPoint CentredPosition() const;
  // While a page is in flight: keeps user input for the end of the page. Esc goes through,
  // since it closes the window; so does everything that is not input.
  bool Hold(QObject* receiver, const QEvent& event);
  // Runs a button's command, or holds it for the end of the page when a page is in flight:
  // a click can also come past the input, by a queued call or a timer (an accessibility
  // tool's press animates the button first).
  void RunCommand(std::function<void()> command);

  // Sees every event of the program while a page is in flight.
  class InputHold : public QObject {
   public:
    explicit InputHold(MainWindow& window) : window_(window) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      return window_.Hold(watched, *event);
    }

   private:
    MainWindow& window_;
  };

  // Input that came while a page was in flight, for its receiver, or a button's command.
  struct HeldEvent {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    std::function<void()> command;
  };

  MainWindowCommands commands_;
  QLineEdit* forumEdit_ = nullptr;
  QPushButton* extractButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPlainTextEdit* resultsEdit_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  HyperlinkBox* contactLink_ = nullptr;
  HyperlinkBox* websiteLink_ = nullptr;
  bool closed_ = false;
  InputHold inputHold_{*this};
  bool waiting_ = false;
  std::deque<HeldEvent> held_;
  std::optional<QMargins> frameMargins_;
  // Counts the changes of 编辑框2 other than appends.
  std::uint64_t resultsEdits_ = 0;
  bool appending_ = false;
};

}  // namespace velunar
