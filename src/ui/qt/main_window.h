#pragma once

#include <QEvent>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "app/front_end.h"
#include "app/harvest.h"
#include "app/main_window_commands.h"
#include "app/main_window_layout.h"
#include "app/results_edit_counter.h"
#include "app/settings.h"
#include "base/types.h"

class QLineEdit;
class QPushButton;
class QLabel;

namespace velunar {

class ResultsBox;

// The program's only window: the controls of kMainWindowControls as Qt widgets, their
// look, and the wiring of their events to the commands. Each control carries its name as
// objectName. It loads the results file while it is built, before it is first shown, and
// must not be deleted while a command of it runs.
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
  std::uint64_t ResultsEditCount() const override { return resultsEdits_.Value(); }
  void SetProgress(const Text& caption) override;
  int AskInteger(const Text& prompt, const Text& title, int target) override;
  void ShowMessage(const Text& text) override;
  bool AskOverwrite(const Text& text) override;
  bool HandlePendingInput() override;
  bool KeepWaiting() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  QWidget* MakeControl(const ControlLayout& spec);
  // A push button whose click runs `command` (see RunCommand).
  QPushButton* CommandButton(const QString& caption, std::function<void()> command);
  QWidget* Control(ControlRole role) const;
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
  // A harvest appends to the box after every page, which over a fast line comes many
  // times a second, and a paint of the box's visible lines costs about as much as a page.
  // So while the box changes that way it is painted at most every kBoxPaintInterval:
  // HoldBoxPaint before an append, PaintHeldBox where the window may paint (when the
  // interval is over, or `atOnce`).
  void HoldBoxPaint();
  void PaintHeldBox(bool atOnce);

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
  // In the order of kMainWindowControls.
  std::array<QWidget*, std::size(kMainWindowControls)> controls_{};
  QLineEdit* forumEdit_ = nullptr;
  ResultsBox* resultsEdit_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  bool closed_ = false;
  bool shown_ = false;
  InputHold inputHold_{*this};
  bool waiting_ = false;
  std::deque<HeldEvent> held_;
  std::optional<QMargins> frameMargins_;
  ResultsEditCounter resultsEdits_;
  std::chrono::steady_clock::time_point lastBoxPaint_{};
  bool boxPaintHeld_ = false;
};

}  // namespace velunar
