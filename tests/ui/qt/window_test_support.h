#pragma once

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/harvest.h"
#include "app/settings.h"
#include "support/no_pages.h"
#include "support/pages.h"
#include "support/window_save.h"
#include "support/window_test_place.h"
#include "ui/qt/main_window.h"

namespace velunar::test {

// 编辑框2 of `window`, the results box.
inline QsciScintilla* ResultsBoxOf(const QWidget& window) {
  return window.findChild<QsciScintilla*>(QStringLiteral("编辑框2"));
}

// The box's characters as they are, each CR LF (the box's one line break) as LF.
inline QString Shown(const QsciScintilla& box) {
  return box.text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Where the box's caret is, in bytes of its UTF-8 text.
inline long CaretOf(const QsciScintilla& box) {
  return box.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
}

// Answers the program's modal dialogs while the code under test waits in them. Each step
// gets one newly shown modal widget, in order; a dialog beyond the steps is closed and
// counted as unexpected, so a test never hangs in a box it did not foresee.
class ModalAnswerer : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;

  explicit ModalAnswerer(std::vector<Step> steps = {}) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer_.start();
  }

  bool AllAnswered() const { return next_ == steps_.size(); }
  int Unexpected() const { return unexpected_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    if (next_ < steps_.size()) {
      steps_[next_++](modal);
    } else {
      ++unexpected_;
      modal->close();
    }
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int unexpected_ = 0;
  QPointer<QWidget> last_;
  QTimer timer_;
};

// What a message box showed.
struct SeenMessage {
  QString text;
  QString title;
  bool plain = false;  // no icon, one button, no owner, modal for the whole program
};

// Reads a message box and presses its OK button.
inline ModalAnswerer::Step AnswerMessage(SeenMessage& seen) {
  return [&seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr) {
      w->close();
      return;
    }
    seen.text = box->text();
    seen.title = box->windowTitle();
    seen.plain = box->icon() == QMessageBox::NoIcon && box->buttons().size() == 1 &&
                 box->parentWidget() == nullptr && box->windowModality() == Qt::ApplicationModal;
    if (box->button(QMessageBox::Ok) == nullptr) {
      box->close();
      return;
    }
    box->button(QMessageBox::Ok)->click();
  };
}

// Reads the box that asks before a changed file is replaced and presses 覆盖 or 取消.
inline ModalAnswerer::Step AnswerOverwrite(SeenMessage& seen, bool overwrite) {
  return [&seen, overwrite](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr || box->buttons().size() != 2) {
      w->close();
      return;
    }
    seen.text = box->text();
    seen.title = box->windowTitle();
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) texts << button->text();
    texts.sort();
    seen.plain = texts == QStringList{QStringLiteral("取消"), QStringLiteral("覆盖")};
    const QString wanted = overwrite ? QStringLiteral("覆盖") : QStringLiteral("取消");
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == wanted) button->click();
    }
  };
}

// Puts `entry` into an input box as pasted text would go in, then confirms.
inline ModalAnswerer::Step AnswerInput(const QString& entry, QString* title = nullptr) {
  return [entry, title](QWidget* w) {
    if (title != nullptr) *title = w->windowTitle();
    auto* line = w->findChild<QLineEdit*>(QStringLiteral("inputEntry"));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("inputOk"));
    if (line == nullptr || ok == nullptr) {
      w->close();
      return;
    }
    line->setText(entry);
    ok->click();
  };
}

inline ModalAnswerer::Step CancelInput() {
  return [](QWidget* w) {
    if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("inputCancel"))) {
      cancel->click();
    } else {
      w->close();
    }
  };
}

inline Told ToldBy(const SeenMessage& seen) {
  return {seen.text.toStdString(), seen.title.toStdString(), seen.plain};
}

// A MainWindow in the window tests' place, with what the shared results-file suite asks
// of a window (support/window_save_tests.h).
struct WindowUnderTest : WindowTestPlace {
  using Seen = SeenMessage;
  using Answerer = ModalAnswerer;

  NoPages pages;
  std::unique_ptr<MainWindow> window;

  MainWindow& Open() {
    window = std::make_unique<MainWindow>(settings, pages);
    return *window;
  }

  MainWindow& OpenShown() {
    Open();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }

  QsciScintilla* Box() const { return ResultsBoxOf(*window); }

  template <class T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  void ClickSave() { Find<QPushButton>("按钮2")->click(); }

  // Shows the window and answers the message it gives once it is on screen.
  Told ShowAndAnswer() {
    SeenMessage seen;
    ModalAnswerer answerer({AnswerMessage(seen)});
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (int i = 0; i < 200 && !answerer.AllAnswered(); ++i) QTest::qWait(10);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.Unexpected(), 0);
    return ToldBy(seen);
  }

  std::string Shown() const { return test::Shown(*Box()).toStdString(); }
  void SetShown(const std::string& utf8) { Box()->setText(QString::fromStdString(utf8)); }

  void Paste(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
    Box()->paste();
  }

  void Type(const std::string& utf8) {
    const QStringList lines = QString::fromStdString(utf8).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(Box(), Qt::Key_Return);
      QTest::keyClicks(Box(), lines[i]);
    }
  }

  bool CaretAtStartAndNothingToUndo() const {
    return CaretOf(*Box()) == 0 && !Box()->isUndoAvailable() && !Box()->isModified();
  }
};

// Where two byte strings first differ, with a little of each from there; empty when equal.
inline std::string FirstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return {};
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                    expected.begin())
          .first -
      actual.begin());
  const std::size_t from = at < 8 ? 0 : at - 8;
  return "at byte " + std::to_string(at) + ": " +
         ::testing::PrintToString(actual.substr(from, 24)) + " instead of " +
         ::testing::PrintToString(expected.substr(from, 24));
}

}  // namespace velunar::test
