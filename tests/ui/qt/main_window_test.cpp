/*
 * Drives the main window, its two links and the number box with simulated keys and mouse moves,
 * then checks what a user would see or get back. Each test builds its own WindowUnderTest,
 * prepares files or scripts on it first, and only then opens the window, since the window reads
 * the results file as it starts. Tests that depend on focus or hover go through ShowActive. Where
 * a dialog blocks the caller, a ModalAnswerer has to exist before the call that opens it. Box
 * contents are compared in two forms: Results() gives GB18030 bytes, the widget's own text() gives
 * Unicode.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "support/scoped_env.h"
#include "ui/qt/hyperlink_box.h"
#include "ui/qt/input_box.h"
#include "ui/qt/window_test_support.h"

namespace velunar {
namespace {

using test::AnswerInput;
using test::CancelInput;
using test::ModalAnswerer;
using test::ReadBytes;
using test::Recorder;
using test::ScopedEnv;
using test::TempDir;
using test::WindowUnderTest;
using test::WriteBytes;
using test::WriteScript;

// Tries one widget class after another, so a single table of expected texts can serve every kind
// of control. A widget of none of these classes, or a null pointer, gives the marker text, which
// matches no expected caption and so shows up in the failure message.
QString TextOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
  if (auto* box = qobject_cast<QsciScintilla*>(w)) return box->text();
  if (auto* link = qobject_cast<HyperlinkBox*>(w)) return link->Caption();
  return QStringLiteral("<unknown kind>");
}

// Shows the window and waits (bounded) until it is active, as a user would find it.
void ShowActive(MainWindow& window) {
  window.show();
  window.activateWindow();
  // Key events and focusWidget() checks depend on an active window, and activation arrives
  // asynchronously from the window system, hence the wait. The assertion returns from this helper
  // only: the test is marked as failed, but its caller runs on.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(MainWindow, HasItsNineControlsInPlace) {
  // The values double as indexes into rightKind below, so the order here and the order of the
  // casts there must change together.
  enum Kind { kLabel, kLine, kButton, kBox, kLink };
  struct Control {
    const char* name;
    Kind kind;
    QRect place;
    QString text;
  };
  // Places are x, y, width and height relative to the window's client area, because geometry() of
  // a child is measured in its parent.
  const Control controls[] = {
      {"标签1", kLabel, {40, 16, 136, 24}, QStringLiteral("请输入贴吧名称：")},
      {"标签2",
       kLabel,
       {216, 16, 288, 16},
       QStringLiteral("作用：发贴方便直接复制 @用户名 你懂的")},
      {"编辑框1", kLine, {24, 56, 216, 24}, ""},
      {"按钮1", kButton, {288, 48, 80, 32}, QStringLiteral("提取")},
      {"按钮2", kButton, {392, 48, 80, 32}, QStringLiteral("保存")},
      {"编辑框2", kBox, {16, 96, 488, 224}, ""},
      {"标签3", kLabel, {16, 336, 88, 24}, QStringLiteral("标签")},
      {"超级链接框2", kLink, {128, 336, 160, 24}, QStringLiteral("联系QQ")},
      {"超级链接框1", kLink, {336, 336, 160, 24}, QStringLiteral("我的网站")},
  };
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = t.Find<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    const bool rightKind[] = {
        qobject_cast<QLabel*>(w) != nullptr, qobject_cast<QLineEdit*>(w) != nullptr,
        qobject_cast<QPushButton*>(w) != nullptr, qobject_cast<QsciScintilla*>(w) != nullptr,
        qobject_cast<HyperlinkBox*>(w) != nullptr};
    // Only the entry for the expected kind is looked at: kBox is 3 and picks the QsciScintilla
    // cast.
    EXPECT_TRUE(rightKind[c.kind]);
    EXPECT_EQ(w->parentWidget(), &window);
    EXPECT_EQ(w->geometry(), c.place);
    EXPECT_EQ(TextOf(w), c.text);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // Labels and links must refuse focus altogether; otherwise they would become extra stops in
    // the Tab walk tested below.
    const bool takesFocus = c.kind == kLine || c.kind == kButton || c.kind == kBox;
    EXPECT_EQ(w->focusPolicy() != Qt::NoFocus, takesFocus);
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      // Qt lets Enter press a default or auto-default button of a dialog. Both flags stay off so
      // that Enter in the name field cannot start a run or a save.
      EXPECT_FALSE(button->isDefault());
      EXPECT_FALSE(button->autoDefault());
    }
  }
}

TEST(MainWindow, IsAFixedCentredWindowWithoutMaximize) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  EXPECT_EQ(window.windowTitle(), "Velunar");
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The outer frame, title bar included, is what gets centred, on the whole primary screen and not
  // on the area left free by panels. Integer division drops the half pixel: on a 1280 x 1024
  // screen at the origin the frame starts at (375, 313).
  EXPECT_EQ(window.frameGeometry(), QRect(screen.x() + (screen.width() - 530) / 2,
                                          screen.y() + (screen.height() - 397) / 2, 530, 397));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
  const QList<QSize> sizes = window.windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_EQ(window.palette().color(QPalette::Window), window.palette().color(QPalette::Button));
  EXPECT_TRUE(window.autoFillBackground());
}

TEST(MainWindow, TabWalksTheFourControlsBothWaysAndNeverTypesATab) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  // The walk does not follow the layout from top to bottom: the results box comes between the two
  // buttons, so Save is last although it sits beside Extract.
  const std::vector<QWidget*> order = {t.Find<QWidget>("编辑框1"), t.Find<QWidget>("按钮1"),
                                       t.Find<QWidget>("编辑框2"), t.Find<QWidget>("按钮2")};
  ASSERT_EQ(window.focusWidget(), order[0]);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    // The modulo closes the circle: the fourth Tab gives 4 % 4 = 0, the name field again.
    // Backwards, the first step gives (4 - 1) % 4 = 3, the Save button, and the fourth gives 0.
    EXPECT_EQ(window.focusWidget(), order[i % order.size()]) << "Tab " << i;
  }
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(window.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), order[(order.size() - i) % order.size()]) << "Shift+Tab " << i;
  }
  EXPECT_EQ(TextOf(order[0]), "");
  // An editor widget normally takes Tab as text, so the empty box proves that the key moved the
  // focus instead.
  EXPECT_EQ(TextOf(order[2]), "");
}

TEST(MainWindow, EscClosesFromEveryControl) {
  for (const char* name : {"编辑框1", "按钮1", "编辑框2", "按钮2"}) {
    SCOPED_TRACE(name);
    // A fresh window for each control, because Esc closes the one it is pressed in.
    WindowUnderTest t;
    MainWindow& window = t.Open();
    ShowActive(window);
    QWidget* control = t.Find<QWidget>(name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.isVisible());
  }
}

TEST(MainWindow, EnterBreaksALineInTheResultsBoxAndDoesNothingElsewhere) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  // With no steps to play, the answerer only counts: a dialog opened by Extract or Save would
  // raise Unexpected() above zero.
  ModalAnswerer noDialogs;
  auto* line = t.Find<QLineEdit>("编辑框1");
  QTest::keyClicks(line, "abc");
  for (const char* name : {"编辑框1", "按钮1", "按钮2"}) {
    SCOPED_TRACE(name);
    QWidget* control = t.Find<QWidget>(name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    // The main Enter key and the one on the keypad are different Qt keys, so handling one does not
    // cover the other.
    QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window.focusWidget(), control);
  }
  EXPECT_EQ(line->text(), "abc");
  EXPECT_EQ(noDialogs.Unexpected(), 0);  // neither Extract nor Save ran
  EXPECT_FALSE(std::filesystem::exists(t.ResultsFile()));

  QsciScintilla* box = t.Box();
  box->setFocus();
  QTest::keyClicks(box, "ab");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "c");
  EXPECT_EQ(window.Results(), "ab\r\nc");
  EXPECT_FALSE(window.IsClosed());
}

// The results box answers the keys of a plain text box; the editor's own commands (line
// duplication and deletion, transposition, case changes, overtype) do nothing.
TEST(MainWindow, ResultsBoxHasThePlainBoxKeysOnly) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } editorOnly[] = {
      {"Ctrl+D", Qt::Key_D, Qt::ControlModifier},
      {"Ctrl+L", Qt::Key_L, Qt::ControlModifier},
      {"Ctrl+Shift+L", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+T", Qt::Key_T, Qt::ControlModifier},
      {"Ctrl+Shift+T", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+U", Qt::Key_U, Qt::ControlModifier},
      {"Ctrl+Shift+U", Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier},
      {"Insert", Qt::Key_Insert, Qt::NoModifier},
  };
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  QsciScintilla* box = t.Box();
  box->setFocus();
  QTest::keyClicks(box, "Ab");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "cd");
  // Brings the caret back to the first line, so that Home and the typed x further down land before
  // "Ab" and not before "cd".
  QTest::keyClick(box, Qt::Key_Up);
  for (const auto& c : editorOnly) {
    SCOPED_TRACE(c.name);
    // The keys pile up on one window without a reset, so a change made by one of them also fails
    // the checks of those after it.
    QTest::keyClick(box, c.key, c.modifiers);
    EXPECT_EQ(window.Results(), "Ab\r\ncd");
  }
  // Typing still inserts (Insert did not turn overtype on), and the plain keys work.
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClicks(box, "x");
  EXPECT_EQ(window.Results(), "xAb\r\ncd");
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.Results(), "Ab\r\ncd");
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ab\r\ncd"));
  // Copying leaves the selection from Ctrl+A in place, which is why one Delete empties the box.
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_EQ(window.Results(), "");
}

TEST(MainWindow, AppendedTextGoesAtTheEndWithTheCaretAfterItAndNoUndo) {
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), "first\r\nsecond");
  MainWindow& window = t.Open();
  QsciScintilla* box = t.Box();
  EXPECT_EQ(window.Results(), "first\r\nsecond");  // read once: the appends below extend it
  // Puts the caret away from the end, so text inserted at the caret instead of appended would show
  // up before "first".
  box->setCursorPosition(0, 0);
  ASSERT_EQ(test::CaretOf(*box), 0);
  window.AppendResults(
      " @"
      "\xC4\xE3");
  window.AppendResults("\r\n");
  // A lone CR has to come out as CR LF: "@x", CR, "y" is read back as "@x", CR LF, "y".
  window.AppendResults(" @x\ry");
  EXPECT_EQ(window.Results(), "first\r\nsecond @\xC4\xE3\r\n @x\r\ny");
  EXPECT_EQ(box->text(), QStringLiteral("first\r\nsecond @你\r\n @x\r\ny"));
  EXPECT_EQ(test::CaretOf(*box), box->length());
  EXPECT_FALSE(box->isUndoAvailable());
  // Typing after an append is seen by the next read.
  QTest::keyClicks(box, "z");
  EXPECT_EQ(window.Results(), "first\r\nsecond @\xC4\xE3\r\n @x\r\nyz");
}

TEST(MainWindow, ProgressLabelShowsWhatTheHarvestSets) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  auto* label = t.Find<QLabel>("标签3");
  EXPECT_EQ(label->text(), QStringLiteral("标签"));
  window.SetProgress("3/10");
  EXPECT_EQ(label->text(), "3/10");
  window.SetProgress("<b>1</b>");
  // A QLabel guesses the format by default and would render these tags as bold text; plain text
  // shows them literally.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(HyperlinkBox, ColoursFollowHoverAndASuccessfulOpen) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  auto* link = t.Find<HyperlinkBox>("超级链接框2");
  QWidget* elsewhere = t.Find<QWidget>("标签3");
  EXPECT_EQ(link->TextColor(), HyperlinkBox::kRestColor);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseMove(link, link->rect().center());
  EXPECT_EQ(link->TextColor(), HyperlinkBox::kHoverColor);
  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  // Each recorded start lists its arguments in brackets, so this asks for one start with the
  // contact address as its sole argument.
  EXPECT_EQ(t.opener.Starts(1), std::vector<std::string>{"[" + t.settings.contactUrl + "]"});
  EXPECT_EQ(link->TextColor(), HyperlinkBox::kHoverColor);  // hover wins
  // Hover hides the visited colour, so the pointer has to leave the link before that colour can be
  // seen.
  QTest::mouseMove(elsewhere, elsewhere->rect().center());
  EXPECT_TRUE(link->Visited());
  EXPECT_EQ(link->TextColor(), HyperlinkBox::kVisitedColor);
  EXPECT_FALSE(t.Find<HyperlinkBox>("超级链接框1")->Visited());

  // The caption is drawn in that colour.
  const QImage drawn = link->grab().toImage();
  bool found = false;
  for (int y = 0; y < drawn.height() && !found; ++y) {
    for (int x = 0; x < drawn.width() && !found; ++x) {
      // Smoothed glyph edges blend with the background, so one pixel of the exact colour is
      // enough.
      found = drawn.pixelColor(x, y).rgb() == HyperlinkBox::kVisitedColor.rgb();
    }
  }
  EXPECT_TRUE(found);
}

TEST(HyperlinkBox, FallsBackToTheWebPageHandlerWhenTheOpenerFails) {
  struct Case {
    const char* name;
    bool handlerRegistered;
    bool visited;
  };
  const Case cases[] = {{"handler registered", true, true}, {"no handler", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir desktop;
    std::filesystem::create_directories(desktop / "bin");
    std::filesystem::create_directories(desktop / "data/applications");
    // A stand-in for the desktop's query tool, found first on PATH.
    WriteScript(desktop / "bin/xdg-mime",
                c.handlerRegistered
                    ? "[ \"$*\" = 'query default text/html' ] && echo browser.desktop"
                    : "exit 1");
    const Recorder browser(desktop / "browser");
    WriteBytes(desktop / "data/applications/browser.desktop",
               "[Desktop Entry]\nName=Browser\nExec=\"" + browser.Command()[0] +
                   "\" --new-window %u --x\n");
    // Declared before the window, so destroyed after it: the changed environment covers the
    // window's whole life.
    ScopedEnv path("PATH", (desktop / "bin").c_str());
    ScopedEnv data("XDG_DATA_HOME", (desktop / "data").c_str());

    WindowUnderTest t;
    // Replaces the recording opener with one that fails, which forces the click onto the fallback
    // path.
    WriteScript(t.opener.Command()[0], "exit 4");
    MainWindow& window = t.Open();
    ShowActive(window);
    auto* link = t.Find<HyperlinkBox>("超级链接框1");
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(link->Visited(), c.visited);
    if (c.handlerRegistered) {
      // The Exec line reads --new-window %u --x, yet only the first argument and the address are
      // expected: what follows %u is not passed on.
      EXPECT_EQ(browser.Starts(1),
                std::vector<std::string>{"[--new-window][" + t.settings.websiteUrl + "]"});
    }
  }
}

TEST(InputBox, ShowsItsTextsAndButtons) {
  struct Case {
    QString prompt;
    QString title;
    QString caption;
  };
  const Case cases[] = {
      {QStringLiteral("请输入你要提取的页数"), QStringLiteral("请输入你要提取的页数"),
       QStringLiteral("请输入你要提取的页数")},
      {QStringLiteral("从第几页数起："), "", QStringLiteral("请输入：")},
      {"", "T", "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    WindowUnderTest t;
    MainWindow& window = t.Open();
    InputBox box(&window, c.prompt, c.title, QStringLiteral("初始"), true);
    box.show();
    EXPECT_EQ(box.windowTitle(), c.caption);
    auto* prompt = box.findChild<QLabel*>("inputPrompt");
    EXPECT_EQ(prompt->isVisible(), !c.prompt.isEmpty());
    EXPECT_EQ(prompt->text(), c.prompt);
    auto* entry = box.findChild<QLineEdit*>("inputEntry");
    EXPECT_EQ(entry->text(), QStringLiteral("初始"));
    // The initial text starts out selected, so typing replaces it. It also holds no digits, which
    // shows that integer mode leaves a preset value alone.
    EXPECT_EQ(entry->selectedText(), QStringLiteral("初始"));
    auto* ok = box.findChild<QPushButton*>("inputOk");
    auto* cancel = box.findChild<QPushButton*>("inputCancel");
    EXPECT_EQ(ok->text(), QStringLiteral("确认输入(&O)"));
    EXPECT_EQ(cancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(box.parentWidget(), &window);
  }
}

TEST(InputBox, IntegerModeIgnoresTypedNonDigitsButTakesPastedText) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  InputBox box(&window, "p", "t", "", true);
  box.show();
  auto* entry = box.findChild<QLineEdit*>("inputEntry");
  QTest::keyClicks(entry, "1a2 -b3.");
  // Letters, the space and the dot are dropped, while a minus sign is accepted at any position,
  // not just in front.
  EXPECT_EQ(entry->text(), "12-3");
  QTest::keyClick(entry, Qt::Key_Home);
  QTest::keyClicks(entry, "x9");
  EXPECT_EQ(entry->text(), "912-3");
  QTest::keyClick(entry, Qt::Key_Backspace);
  QTest::keyClick(entry, Qt::Key_End);
  QTest::keyClick(entry, Qt::Key_Backspace);
  EXPECT_EQ(entry->text(), "12-");
  QGuiApplication::clipboard()->setText(" x7");
  QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(entry->text(), "12- x7");

  InputBox textBox(&window, "p", "t", "", false);
  textBox.show();
  auto* textEntry = textBox.findChild<QLineEdit*>("inputEntry");
  QTest::keyClicks(textEntry, "a1 b");
  EXPECT_EQ(textEntry->text(), "a1 b");
}

TEST(InputBox, ConfirmGivesTheValueAndEveryWayOutKeepsTheTarget) {
  WindowUnderTest t;
  MainWindow& window = t.Open();
  ShowActive(window);
  struct Case {
    const char* name;
    ModalAnswerer::Step answer;
    int expected;
  };
  const auto typeAndPressEnter = [](QWidget* box) {
    auto* entry = box->findChild<QLineEdit*>("inputEntry");
    QTest::keyClicks(entry, "-12");
    QTest::keyClick(entry, Qt::Key_Return);
  };
  // Confirming reads the leading number: " 12abc" gives 12 and an empty entry gives 0, not the 77
  // passed in. Only leaving without confirming gives 77 back.
  const Case cases[] = {
      {"confirmed", AnswerInput(" 12abc"), 12},
      {"confirmed empty", AnswerInput(""), 0},
      {"typed, Enter", typeAndPressEnter, -12},
      {"cancelled", CancelInput(), 77},
      {"escaped", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, 77},
      {"closed", [](QWidget* box) { box->close(); }, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString title;
    // The title and modality are read before the answer runs, because the answer ends the box.
    ModalAnswerer answerer({[&](QWidget* box) {
      title = box->windowTitle();
      EXPECT_EQ(box->windowModality(), Qt::WindowModal);
      c.answer(box);
    }});
    EXPECT_EQ(window.AskInteger("\xC7\xEB", "", 77), c.expected);  // prompt "请"
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(title, QStringLiteral("请输入："));
  }
}

}  // namespace
}  // namespace velunar
