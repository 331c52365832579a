#include "ui/qt/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <limits>

#include "base/text_ops.h"
#include "platform/files.h"
#include "platform/process.h"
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

}  // namespace

MainWindow::MainWindow(Settings settings, PageSource& pages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(std::move(settings)),
      pages_(pages) {
  setWindowTitle(QStringLiteral("Velunar"));
  setWindowIcon(AppIcon());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  BuildControls();
  FitToFrame();
  OnMainWindowCreated();
}

void MainWindow::BuildControls() {
  label1_ = MakeLabel(this, QStringLiteral("标签1"), QStringLiteral("请输入贴吧名称："),
                      {40, 16, 136, 24});
  label2_ = MakeLabel(this, QStringLiteral("标签2"),
                      QStringLiteral("作用：发贴方便直接复制 @用户名 你懂的"), {216, 16, 288, 16});

  box1_ = new QLineEdit(this);
  box1_->setObjectName(QStringLiteral("编辑框1"));
  box1_->setGeometry(24, 56, 216, 24);
  box1_->setMaxLength(std::numeric_limits<int>::max());
  box1_->setPalette(EditPalette(box1_->palette()));

  button1_ = MakeButton(this, QStringLiteral("按钮1"), QStringLiteral("提取"), {288, 48, 80, 32});
  button2_ = MakeButton(this, QStringLiteral("按钮2"), QStringLiteral("保存"), {392, 48, 80, 32});

  box2_ = new QPlainTextEdit(this);
  box2_->setObjectName(QStringLiteral("编辑框2"));
  box2_->setGeometry(16, 96, 488, 224);
  box2_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  box2_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box2_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  box2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box2_->setTabChangesFocus(true);
  box2_->setPalette(EditPalette(box2_->palette()));
  connect(box2_->document(), &QTextDocument::contentsChanged, this, [this] {
    if (!appending_) resultsCache_.reset();
  });

  label3_ = MakeLabel(this, QStringLiteral("标签3"), QStringLiteral("标签"), {16, 336, 88, 24});

  link2_ = new HyperlinkBox(QStringLiteral("联系QQ"), settings_.contactUrl,
                            settings_.urlOpenerCommand, this);
  link2_->setObjectName(QStringLiteral("超级链接框2"));
  link2_->setGeometry(128, 336, 160, 24);
  link1_ = new HyperlinkBox(QStringLiteral("我的网站"), settings_.websiteUrl,
                            settings_.urlOpenerCommand, this);
  link1_->setObjectName(QStringLiteral("超级链接框1"));
  link1_->setGeometry(336, 336, 160, 24);

  setTabOrder(box1_, button1_);
  setTabOrder(button1_, box2_);
  setTabOrder(box2_, button2_);
  for (QWidget* control : {static_cast<QWidget*>(box1_), static_cast<QWidget*>(button1_),
                           static_cast<QWidget*>(box2_), static_cast<QWidget*>(button2_)}) {
    control->installEventFilter(this);
  }
  box1_->setFocus();

  connect(button1_, &QPushButton::clicked, this, &MainWindow::OnExtractClicked);
  connect(button2_, &QPushButton::clicked, this, &MainWindow::OnSaveClicked);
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
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Esc closes from any control, before the control sees it. (Enter needs nothing
    // here: no button is a default button, and the line box ignores it.)
    if (plain && key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  closed_ = true;
  QWidget::closeEvent(event);
}

void MainWindow::OnMainWindowCreated() {
  // The box takes its size now, while it is empty, rather than when the window first
  // shows: a first width lays every line out again and leaves a layout object on each,
  // which for a large file costs more memory than the text. The events are the ones the
  // first show would send; the box and its viewport need none then.
  ensurePolished();
  for (QWidget* widget : {static_cast<QWidget*>(box2_), box2_->viewport()}) {
    QResizeEvent resize(widget->size(), QSize());
    QCoreApplication::sendEvent(widget, &resize);
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  // The box shows the file up to its first zero byte, taken as it is.
  SetBoxText(*box2_, TextFromBytes(platform::ReadWholeFile(settings_.ResultsFilePath())));
}

void MainWindow::OnExtractClicked() {
  RunHarvest(*this, pages_, {settings_.forumHost, settings_.threadsPerPage});
}

void MainWindow::OnSaveClicked() {
  const std::string path = settings_.ResultsFilePath();
  const QString shownPath = QFile::decodeName(QByteArray::fromStdString(path));
  const platform::SaveResult saved = platform::SaveWholeFile(path, Results());
  if (!saved.ok) {
    ShowMessageBox(QStringLiteral("保存失败：") + shownPath + QLatin1Char('\n') +
                   QString::fromLocal8Bit(saved.error));
    return;
  }
  std::vector<std::string> command = settings_.fileManagerCommand;
  command.push_back(settings_.programDir);
  platform::StartProgram(command);
  ShowMessageBox(QStringLiteral("OK.路径是：") + shownPath);
}

int MainWindow::AskInteger(const Text& prompt, const Text& title, int target) {
  return RunIntegerInputBox(this, ToQString(prompt), ToQString(title), target);
}

void MainWindow::ShowMessage(const Text& text) {
  ShowMessageBox(ToQString(text));
}

Text MainWindow::ForumName() {
  return BoxText(*box1_);
}

Text MainWindow::Results() {
  return KeptMentions()->Box();
}

MentionIndex* MainWindow::KeptMentions() {
  if (!resultsCache_) resultsCache_.emplace(BoxText(*box2_));
  return &*resultsCache_;
}

void MainWindow::AppendResults(const Text& text) {
  appending_ = true;
  const Text piece = AppendBoxText(*box2_, text);
  appending_ = false;
  if (resultsCache_) resultsCache_->Append(piece);
}

void MainWindow::SetProgress(const Text& caption) {
  label3_->setText(ToQString(caption));
}

bool MainWindow::HandlePendingInput() {
  QCoreApplication::processEvents();
  return !closed_;
}

bool MainWindow::KeepWaiting() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return !closed_;
}

}  // namespace velunar
