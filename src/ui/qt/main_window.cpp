#include "ui/qt/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <iterator>
#include <limits>

#include "app/window_colors.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/hyperlink_box.h"
#include "ui/qt/input_box.h"
#include "ui/qt/message_box.h"
#include "ui/qt/qt_color.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/results_box.h"

namespace velunar {
namespace {

// How often a harvest lets the results box paint: more often than the eye follows.
constexpr auto kBoxPaintInterval = std::chrono::milliseconds(40);

QPalette EditPalette(QPalette pal) {
  pal.setColor(QPalette::Base, ToQColor(kEditBackgroundColor));
  pal.setColor(QPalette::Text, ToQColor(kControlTextColor));
  // The selection stays hidden while the box does not have the focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(kEditBackgroundColor));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(kControlTextColor));
  return pal;
}

QLabel* MakeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setWordWrap(false);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, ToQColor(kControlTextColor));
  label->setPalette(pal);
  return label;
}

QPushButton* MakeButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLineEdit* MakeLine(QWidget* parent) {
  auto* line = new QLineEdit(parent);
  // QLineEdit otherwise cuts its text at 32767 characters.
  line->setMaxLength(std::numeric_limits<int>::max());
  line->setPalette(EditPalette(line->palette()));
  return line;
}

// Only Shift, Ctrl and Alt make it another key; the keypad flag, for example, does not matter.
bool IsPlainEsc(const QKeyEvent& key) {
  return key.key() == Qt::Key_Escape &&
         (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

ResultsBox* MakeBox(QWidget* parent) {
  auto* box = new ResultsBox(parent);
  box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  box->setPalette(EditPalette(box->palette()));
  box->setPaper(ToQColor(kEditBackgroundColor));
  box->setColor(ToQColor(kControlTextColor));
  return box;
}

QRect ToQRect(const ControlPlace& place) {
  return {place.left, place.top, place.width, place.height};
}

}  // namespace

MainWindow::MainWindow(Settings settings, Transport& transport, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      commands_(std::move(settings), transport, *this) {
  setWindowTitle(ToQString(kMainWindowCaption));
  setWindowIcon(AppIcon());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  BuildControls();
  FitToFrame();
  // Comes last because the command code may call back into the window, which needs its controls to
  // exist.
  commands_.OnMainWindowCreated();
}

void MainWindow::BuildControls() {
  for (std::size_t i = 0; i < std::size(kMainWindowControls); ++i) {
    const ControlLayout& spec = kMainWindowControls[i];
    // The slot in `controls_` is the row in the table, and Control relies on
    // MainWindowControlIndex giving that same number.
    controls_[i] = MakeControl(spec);
    controls_[i]->setObjectName(ToQString(spec.name));
    controls_[i]->setGeometry(ToQRect(spec.place));
  }
  QWidget* previous = nullptr;
  for (const ControlRole role : kMainWindowTabOrder) {
    QWidget* control = Control(role);
    // Qt links two widgets per call, so the chain is built pair by pair in table order.
    if (previous != nullptr) setTabOrder(previous, control);
    control->installEventFilter(this);
    previous = control;
  }
  Control(kMainWindowTabOrder[0])->setFocus();
}

// Also stores the controls that are used later in `forumEdit_`, `resultsEdit_` and
// `progressLabel_`. A new role in the table needs a case here, because BuildControls uses the
// returned pointer without a test.
QWidget* MainWindow::MakeControl(const ControlLayout& spec) {
  const QString caption = ToQString(spec.caption);
  switch (spec.role) {
    case ControlRole::kStaticText:
      return MakeLabel(caption, this);
    case ControlRole::kForumName:
      forumEdit_ = MakeLine(this);
      forumEdit_->setText(caption);
      return forumEdit_;
    case ControlRole::kResults:
      resultsEdit_ = MakeBox(this);
      connect(resultsEdit_, &ResultsBox::Changing, this, [this] { resultsEdits_.OnChanged(); });
      return resultsEdit_;
    case ControlRole::kProgress:
      progressLabel_ = MakeLabel(caption, this);
      return progressLabel_;
    case ControlRole::kExtract:
      return CommandButton(caption, [this] { commands_.OnExtractClicked(); });
    case ControlRole::kSave:
      return CommandButton(caption, [this] { commands_.OnSaveClicked(); });
    case ControlRole::kContactLink:
      return new HyperlinkBox(
          caption, [this] { return commands_.OnLinkClicked(Link::Contact); }, this);
    case ControlRole::kWebSiteLink:
      return new HyperlinkBox(
          caption, [this] { return commands_.OnLinkClicked(Link::WebSite); }, this);
  }
  return nullptr;
}

QPushButton* MainWindow::CommandButton(const QString& caption, std::function<void()> command) {
  QPushButton* button = MakeButton(caption, this);
  connect(button, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
  return button;
}

QWidget* MainWindow::Control(ControlRole role) const {
  return controls_[MainWindowControlIndex(role)];
}

QPoint MainWindow::CentredPosition() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  const QRect area = screen->geometry();
  // The screen's own origin is added since the primary screen need not start at 0 on a desktop of
  // several screens.
  return {area.x() + (area.width() - kMainWindowWidth) / 2,
          area.y() + (area.height() - kMainWindowHeight) / 2};
}

// The window constants give the outer size, frame included, so the client area gets what the frame
// leaves. With margins of 1 left, 30 top, 1 right and 1 bottom it is 2 narrower and 31 lower than
// the constants.
void MainWindow::FitToFrame() {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  if (frameMargins_ == margins) return;
  // Stored before the resize and the move: move can lead to moveEvent and back here, where equal
  // margins then end the recursion.
  frameMargins_ = margins;
  setFixedSize(kMainWindowWidth - margins.left() - margins.right(),
               kMainWindowHeight - margins.top() - margins.bottom());
  // A top-level window's position is that of its frame.
  move(CentredPosition());
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitToFrame();
  if (shown_) return;
  shown_ = true;
  // Once the window is on screen and painted, not while it is being shown.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { commands_.OnMainWindowShown(); }); });
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager reports its frame once it has put the window in one.
  if (isVisible()) FitToFrame();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Esc closes from any control, before the control sees it. (Enter needs nothing here: no
  // button is a default button, and the line box ignores it.)
  if (event->type() == QEvent::KeyPress && IsPlainEsc(static_cast<const QKeyEvent&>(*event))) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  closed_ = true;
  commands_.OnWindowClosing();
  QWidget::closeEvent(event);
}

int MainWindow::AskInteger(const Text& prompt, const Text& title, int target) {
  // The input box blocks in its own event loop, and the results would stay stale behind it if
  // painting were still held.
  PaintHeldBox(true);
  return RunIntegerInputBox(this, ToQString(prompt), ToQString(title), target);
}

void MainWindow::ShowMessage(const Text& text) {
  PaintHeldBox(true);
  ShowMessageBox(ToQString(text));
}

bool MainWindow::AskOverwrite(const Text& text) {
  PaintHeldBox(true);
  return AskOverwriteBox(ToQString(text));
}

Text MainWindow::ForumName() {
  return BoxText(*forumEdit_);
}

Text MainWindow::Results() {
  return resultsEdit_->Content();
}

void MainWindow::SetResults(const Text& text) {
  resultsEdit_->Replace(text);
  resultsEdits_.OnReplaced();
}

Text MainWindow::AppendResults(const Text& text) {
  // Has to come before the append, so that the change itself causes no paint while painting is
  // held.
  HoldBoxPaint();
  return resultsEdits_.Appending([&] { return resultsEdit_->Append(text); });
}

void MainWindow::SetProgress(const Text& caption) {
  progressLabel_->setText(ToQString(caption));
}

// Returns true when the event was queued and must not be delivered now. InputMethod is named
// separately because Qt does not class it as an input event. A plain Esc is let through, so that
// it can close the window during a wait.
bool MainWindow::Hold(QObject* receiver, const QEvent& event) {
  const bool input = (event.isInputEvent() && event.type() != QEvent::ShortcutOverride) ||
                     event.type() == QEvent::InputMethod;
  if (!input) return false;
  const bool key = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
  if (key && IsPlainEsc(static_cast<const QKeyEvent&>(event))) return false;
  // The event belongs to its sender and ends with the delivery, so the queue keeps a clone.
  held_.push_back({receiver, std::unique_ptr<QEvent>(event.clone()), {}});
  return true;
}

// A command that arrives during a wait would run nested inside the one that is waiting. It is
// queued behind the input already held, and HandlePendingInput runs it in its turn.
void MainWindow::RunCommand(std::function<void()> command) {
  if (waiting_) {
    held_.push_back({nullptr, nullptr, std::move(command)});
  } else {
    command();
    PaintHeldBox(true);
  }
}

// The first append after a quiet spell paints normally and starts the interval. With that one at 0
// ms, an append at 10 ms turns updates off; PaintHeldBox(false) does nothing at 30 ms and paints
// at 45 ms, from where the next interval counts.
void MainWindow::HoldBoxPaint() {
  if (boxPaintHeld_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastBoxPaint_ < kBoxPaintInterval) {
    resultsEdit_->setUpdatesEnabled(false);
    boxPaintHeld_ = true;
  } else {
    lastBoxPaint_ = now;
  }
}

void MainWindow::PaintHeldBox(bool atOnce) {
  if (!boxPaintHeld_) return;
  const auto time = std::chrono::steady_clock::now();
  // `atOnce` is for moments when no further poll may follow soon, such as the end of a command.
  if (!atOnce && time - lastBoxPaint_ < kBoxPaintInterval) return;
  // Turning updates back on repaints the whole box.
  resultsEdit_->setUpdatesEnabled(true);
  boxPaintHeld_ = false;
  lastBoxPaint_ = time;
}

bool MainWindow::HandlePendingInput() {
  PaintHeldBox(false);
  // First what came while the last page was in flight, in order. A run started from here
  // holds what comes during its own pages behind the rest, so the order stays.
  while (!held_.empty() && !closed_) {
    HeldEvent next = std::move(held_.front());
    // Taken off the queue before it runs, since the command may itself add to `held_` or work
    // through it.
    held_.pop_front();
    if (next.command) {
      next.command();
      PaintHeldBox(true);
    } else if (next.receiver) {
      QCoreApplication::sendEvent(next.receiver, next.event.get());
    }
  }
  // Input left over from before the close must not reach a closed window.
  if (closed_) held_.clear();
  // No hold is installed here, so new input acts at once, after everything that was queued
  // earlier.
  QCoreApplication::processEvents();
  return !closed_;
}

// Keeps the window painted and closable during a transfer without letting other input act.
bool MainWindow::KeepWaiting() {
  PaintHeldBox(false);
  // Input from the window system goes through the filter too, so that Esc closes at once.
  QCoreApplication::instance()->installEventFilter(&inputHold_);
  // Set only around processEvents, so that RunCommand can tell a click during the wait from one
  // that may run directly.
  waiting_ = true;
  QCoreApplication::processEvents();
  waiting_ = false;
  QCoreApplication::instance()->removeEventFilter(&inputHold_);
  if (closed_) held_.clear();
  return !closed_;
}

}  // namespace velunar
