#include "ui/qt/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <limits>

#include "ui/qt/app_icon.h"
#include "ui/qt/hyperlink_box.h"
#include "ui/qt/input_box.h"
#include "ui/qt/message_box.h"
#include "ui/qt/qt_text.h"

namespace velunar {
namespace {

constexpr int kWindowWidth = 530;
constexpr int kWindowHeight = 397;

QPalette EditPalette(QPalette pal) {
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  // The selection stays hidden while the box does not have the focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  return pal;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setWordWrap(false);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(pal);
  label->setGeometry(place);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, QRect place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(place);
  return button;
}

bool IsPlainEsc(const QKeyEvent& key) {
  return key.key() == Qt::Key_Escape &&
         (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

QString WithoutZeros(QString text) {
  return text.remove(QChar::Null);
}

// 编辑框2. Drops every U+0000 that a paste, a drop, a key or an input method would put in,
// so that the box never holds one and a saved file always loads back whole.
class ResultsEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (!source->hasText() || !source->text().contains(QChar::Null)) {
      QPlainTextEdit::insertFromMimeData(source);
      return;
    }
    QMimeData clean;
    clean.setText(WithoutZeros(source->text()));
    QPlainTextEdit::insertFromMimeData(&clean);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (!event->text().contains(QChar::Null)) {
      QPlainTextEdit::keyPressEvent(event);
      return;
    }
    QKeyEvent clean(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                    event->nativeVirtualKey(), event->nativeModifiers(),
                    WithoutZeros(event->text()), event->isAutoRepeat(),
                    static_cast<quint16>(event->count()), event->device());
    QPlainTextEdit::keyPressEvent(&clean);
    event->setAccepted(clean.isAccepted());
  }

  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!event->commitString().contains(QChar::Null)) {
      QPlainTextEdit::inputMethodEvent(event);
      return;
    }
    QInputMethodEvent clean(event->preeditString(), event->attributes());
    clean.setCommitString(WithoutZeros(event->commitString()), event->replacementStart(),
                          event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&clean);
    event->setAccepted(clean.isAccepted());
  }
};

}  // namespace

MainWindow::MainWindow(Settings settings, Transport& transport, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      commands_(std::move(settings), transport, *this) {
  setWindowTitle(QStringLiteral("Velunar"));
  setWindowIcon(AppIcon());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  BuildControls();
  FitToFrame();
  SizeResultsBox();
  commands_.OnMainWindowCreated();
}

void MainWindow::BuildControls() {
  MakeLabel(this, QStringLiteral("标签1"), QStringLiteral("请输入贴吧名称："), {40, 16, 136, 24});
  MakeLabel(this, QStringLiteral("标签2"), QStringLiteral("作用：发贴方便直接复制 @用户名 你懂的"),
            {216, 16, 288, 16});

  forumEdit_ = new QLineEdit(this);
  forumEdit_->setObjectName(QStringLiteral("编辑框1"));
  forumEdit_->setGeometry(24, 56, 216, 24);
  forumEdit_->setMaxLength(std::numeric_limits<int>::max());
  forumEdit_->setPalette(EditPalette(forumEdit_->palette()));

  extractButton_ =
      MakeButton(this, QStringLiteral("按钮1"), QStringLiteral("提取"), {288, 48, 80, 32});
  saveButton_ =
      MakeButton(this, QStringLiteral("按钮2"), QStringLiteral("保存"), {392, 48, 80, 32});

  resultsEdit_ = new ResultsEdit(this);
  resultsEdit_->setObjectName(QStringLiteral("编辑框2"));
  resultsEdit_->setGeometry(16, 96, 488, 224);
  resultsEdit_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  resultsEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  resultsEdit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  resultsEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  resultsEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resultsEdit_->setTabChangesFocus(true);
  resultsEdit_->setPalette(EditPalette(resultsEdit_->palette()));
  connect(resultsEdit_->document(), &QTextDocument::contentsChanged, this, [this] {
    if (!appending_) ++resultsEdits_;
  });

  progressLabel_ =
      MakeLabel(this, QStringLiteral("标签3"), QStringLiteral("标签"), {16, 336, 88, 24});

  contactLink_ = new HyperlinkBox(
      QStringLiteral("联系QQ"), [this] { return commands_.OnLinkClicked(Link::Contact); }, this);
  contactLink_->setObjectName(QStringLiteral("超级链接框2"));
  contactLink_->setGeometry(128, 336, 160, 24);
  websiteLink_ = new HyperlinkBox(
      QStringLiteral("我的网站"), [this] { return commands_.OnLinkClicked(Link::WebSite); }, this);
  websiteLink_->setObjectName(QStringLiteral("超级链接框1"));
  websiteLink_->setGeometry(336, 336, 160, 24);

  setTabOrder(forumEdit_, extractButton_);
  setTabOrder(extractButton_, resultsEdit_);
  setTabOrder(resultsEdit_, saveButton_);
  for (QWidget* control :
       {static_cast<QWidget*>(forumEdit_), static_cast<QWidget*>(extractButton_),
        static_cast<QWidget*>(resultsEdit_), static_cast<QWidget*>(saveButton_)}) {
    control->installEventFilter(this);
  }
  forumEdit_->setFocus();

  connect(extractButton_, &QPushButton::clicked, this,
          [this] { RunCommand([this] { commands_.OnExtractClicked(); }); });
  connect(saveButton_, &QPushButton::clicked, this,
          [this] { RunCommand([this] { commands_.OnSaveClicked(); }); });
}

QPoint MainWindow::CentredPosition() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  const QRect area = screen->geometry();
  return {area.x() + (area.width() - kWindowWidth) / 2,
          area.y() + (area.height() - kWindowHeight) / 2};
}

void MainWindow::FitToFrame() {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  if (frameMargins_ == margins) return;
  frameMargins_ = margins;
  setFixedSize(kWindowWidth - margins.left() - margins.right(),
               kWindowHeight - margins.top() - margins.bottom());
  // A top-level window's position is that of its frame.
  move(CentredPosition());
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitToFrame();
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

void MainWindow::SizeResultsBox() {
  // The box takes its size now, while it is empty, rather than when the window first
  // shows: a first width lays every line out again and leaves a layout object on each,
  // which for a large file costs more memory than the text. The events are the ones the
  // first show would send; the box and its viewport need none then.
  ensurePolished();
  for (QWidget* widget : {static_cast<QWidget*>(resultsEdit_), resultsEdit_->viewport()}) {
    QResizeEvent resize(widget->size(), QSize());
    QCoreApplication::sendEvent(widget, &resize);
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
}

int MainWindow::AskInteger(const Text& prompt, const Text& title, int target) {
  return RunIntegerInputBox(this, ToQString(prompt), ToQString(title), target);
}

void MainWindow::ShowMessage(const Text& text) {
  ShowMessageBox(ToQString(text));
}

Text MainWindow::ForumName() {
  return BoxText(*forumEdit_);
}

Text MainWindow::Results() {
  return BoxText(*resultsEdit_);
}

void MainWindow::SetResults(const Text& text) {
  SetBoxText(*resultsEdit_, text);
  ++resultsEdits_;
}

Text MainWindow::AppendResults(const Text& text) {
  appending_ = true;
  const Text piece = AppendBoxText(*resultsEdit_, text);
  appending_ = false;
  return piece;
}

void MainWindow::SetProgress(const Text& caption) {
  progressLabel_->setText(ToQString(caption));
}

bool MainWindow::Hold(QObject* receiver, const QEvent& event) {
  const bool input = (event.isInputEvent() && event.type() != QEvent::ShortcutOverride) ||
                     event.type() == QEvent::InputMethod;
  if (!input) return false;
  const bool key = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
  if (key && IsPlainEsc(static_cast<const QKeyEvent&>(event))) return false;
  held_.push_back({receiver, std::unique_ptr<QEvent>(event.clone()), {}});
  return true;
}

void MainWindow::RunCommand(std::function<void()> command) {
  if (waiting_) {
    held_.push_back({nullptr, nullptr, std::move(command)});
  } else {
    command();
  }
}

bool MainWindow::HandlePendingInput() {
  // First what came while the last page was in flight, in order. A run started from here
  // holds what comes during its own pages behind the rest, so the order stays.
  while (!held_.empty() && !closed_) {
    HeldEvent next = std::move(held_.front());
    held_.pop_front();
    if (next.command) {
      next.command();
    } else if (next.receiver) {
      QCoreApplication::sendEvent(next.receiver, next.event.get());
    }
  }
  if (closed_) held_.clear();
  QCoreApplication::processEvents();
  return !closed_;
}

bool MainWindow::KeepWaiting() {
  // Input from the window system goes through the filter too, so that Esc closes at once.
  QCoreApplication::instance()->installEventFilter(&inputHold_);
  waiting_ = true;
  QCoreApplication::processEvents();
  waiting_ = false;
  QCoreApplication::instance()->removeEventFilter(&inputHold_);
  if (closed_) held_.clear();
  return !closed_;
}

}  // namespace velunar
