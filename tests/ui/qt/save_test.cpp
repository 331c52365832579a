#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "support/results_file_cases.h"
#include "ui/qt/window_test_support.h"

namespace velunar {
namespace {

using test::AnswerMessage;
using test::AnswerOverwrite;
using test::DirectoryEntries;
using test::FirstDifference;
using test::ModalAnswerer;
using test::ReadBytes;
using test::SeenMessage;
using test::Shown;
using test::WindowUnderTest;
using test::WriteBytes;
namespace fs = std::filesystem;

using test::kEmojiName;
using test::kGbkText;
using test::kSeventeen;

// Clicks 保存 and answers the message box it shows.
SeenMessage Save(WindowUnderTest& t) {
  SeenMessage seen;
  ModalAnswerer answerer({AnswerMessage(seen)});
  t.Find<QPushButton>("按钮2")->click();
  EXPECT_TRUE(answerer.AllAnswered());
  EXPECT_EQ(answerer.Unexpected(), 0);
  return seen;
}

// Clicks 保存, presses 覆盖 in the box that asks, and answers the message after it.
SeenMessage SaveAfterOverwrite(WindowUnderTest& t, SeenMessage* asked = nullptr) {
  SeenMessage question, seen;
  ModalAnswerer answerer({AnswerOverwrite(question, true), AnswerMessage(seen)});
  t.Find<QPushButton>("按钮2")->click();
  EXPECT_TRUE(answerer.AllAnswered());
  EXPECT_EQ(answerer.Unexpected(), 0);
  if (asked != nullptr) *asked = question;
  return seen;
}

// Shows the window and answers the message it gives once it is on screen.
SeenMessage ShowAndAnswer(MainWindow& window) {
  SeenMessage seen;
  ModalAnswerer answerer({AnswerMessage(seen)});
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (int i = 0; i < 200 && !answerer.AllAnswered(); ++i) QTest::qWait(10);
  EXPECT_TRUE(answerer.AllAnswered());
  EXPECT_EQ(answerer.Unexpected(), 0);
  return seen;
}

TEST(LoadResults, AFileNotReadWholeIsToldOnceShownAndKeptBesideBySave) {
  WindowUnderTest t;
  const std::string file(
      "\xFF\xFE"
      "A\0\0\0B\0",
      8);  // UTF-16 with a zero character
  WriteBytes(t.ResultsFile(), file);
  MainWindow& window = t.Open();
  EXPECT_EQ(Shown(*t.Box()), "A");
  const SeenMessage told = ShowAndAnswer(window);
  EXPECT_TRUE(told.text.startsWith(QStringLiteral("只读到了一部分：") +
                                   QString::fromStdString(t.ResultsFile()) + "\n"))
      << told.text.toStdString();
  EXPECT_TRUE(told.text.contains(QStringLiteral("保存时会先把这个文件改名留在旁边")));
  EXPECT_EQ(told.title, QStringLiteral("信息："));

  const std::string keptAt = t.programDir + "/tieba.old.txt";
  const SeenMessage saved = Save(t);
  EXPECT_EQ(saved.text, QStringLiteral("OK.路径是：") + QString::fromStdString(t.ResultsFile()) +
                            QStringLiteral("\n原来的文件改名为：") +
                            QString::fromStdString(keptAt));
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "A");
  EXPECT_EQ(ReadBytes(keptAt), file);
}

TEST(SaveResults, AFileChangedOnDiskIsReplacedOnlyAfterOverwrite) {
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), " @A");
  MainWindow& window = t.Open();
  window.AppendResults(" @B");
  WriteBytes(t.ResultsFile(), " @A @C");  // another program saves meanwhile
  {
    SeenMessage question;
    ModalAnswerer answerer({AnswerOverwrite(question, false)});
    t.Find<QPushButton>("按钮2")->click();
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.Unexpected(), 0);
    EXPECT_EQ(question.text,
              QString::fromStdString(t.ResultsFile()) +
                  QStringLiteral("\n这个文件在程序读过或存过之后被改过了。要覆盖它吗？"));
    EXPECT_EQ(question.title, QStringLiteral("信息："));
  }
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @C");
  EXPECT_TRUE(SaveAfterOverwrite(t).text.startsWith(QStringLiteral("OK.路径是：")));
  EXPECT_EQ(ReadBytes(t.ResultsFile()), " @A @B");
  EXPECT_TRUE(Save(t).text.startsWith(QStringLiteral("OK.路径是：")));  // no question now
}

TEST(LoadResults, ShowsTheFileUpToItsFirstZeroByteAndLeavesItAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    QString shown;
    std::string read;  // the box read back as text
  };
  const Case cases[] = {
      {"no file", std::nullopt, "", ""},
      {"empty file", "", "", ""},
      {"zero byte cuts", std::string("A\0B", 3), "A", "A"},
      {"two lines", "x\r\ny", "x\ny", "x\r\ny"},
      {"GBK text", kGbkText, QStringLiteral("你好"), kGbkText},
      {"four-byte character", kEmojiName, QStringLiteral(" @😀"), kEmojiName},
      {"mentions", kSeventeen, " @A @B @C @D\n @E", kSeventeen},
      {"no-break space survives",
       "a\x81\x30\x84\x32"
       "b",
       QStringLiteral("a\u00a0b"),
       "a\x81\x30\x84\x32"
       "b"},
      {"lone line feeds become line breaks", "x\ny\r", "x\ny\n", "x\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    if (c.file) WriteBytes(t.ResultsFile(), *c.file);
    MainWindow& window = t.Open();
    EXPECT_EQ(Shown(*t.Box()), c.shown);
    EXPECT_EQ(window.Results(), c.read);
    EXPECT_EQ(fs::exists(t.ResultsFile()), c.file.has_value());
    if (c.file) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), *c.file);
    }
    EXPECT_EQ(DirectoryEntries(t.programDir).size(), c.file ? 1u : 0u);
  }
}

// A long file goes into the box in pieces: short lines with every kind of line break and
// characters of every size, shifted by a few bytes per round, put each kind of break and
// character where one piece ends and the next begins.
TEST(LoadResults, LongFileShowsWholeWithTheCaretAtTheStartAndNothingToUndo) {
  const std::string kBreaks[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\n"};
  const std::string kChars[] = {"a", kGbkText, "\x94\x39\xFC\x36"};
  for (std::size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE("shifted by " + std::to_string(shift));
    std::minstd_rand random(7);
    std::string file(300 + shift, 'x');
    while (file.size() < 600'000) {
      for (auto n = random() % 4; n > 0; --n) file += kChars[random() % 3];
      file += kBreaks[random() % 5];
    }
    // Read back, every lone CR and lone LF is a CR LF.
    std::string read;
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '\r' || file[i] == '\n') {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
        read += "\r\n";
      } else {
        read += file[i];
      }
    }
    WindowUnderTest t;
    WriteBytes(t.ResultsFile(), file);
    MainWindow& window = t.Open();
    QsciScintilla* box = t.Box();
    EXPECT_EQ(FirstDifference(window.Results(), read), "");
    EXPECT_EQ(test::CaretOf(*box), 0);
    EXPECT_FALSE(box->isUndoAvailable());
    EXPECT_FALSE(box->isModified());
    // Shown, the box wraps the long first line as it does once its wrapping is set anew.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto firstLineRows = [&] {
      box->viewport()->repaint();
      return box->SendScintilla(QsciScintilla::SCI_WRAPCOUNT, 0UL);
    };
    const long loaded = firstLineRows();
    box->setWrapMode(QsciScintilla::WrapNone);
    box->setWrapMode(QsciScintilla::WrapWord);
    EXPECT_GT(loaded, 1);
    EXPECT_EQ(loaded, firstLineRows());
  }
}

TEST(SaveResults, WritesTheBoxBytesExactly) {
  for (const test::SaveCase& c : test::SaveCases()) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    if (c.loaded) WriteBytes(t.ResultsFile(), *c.loaded);
    t.Open();
    if (!c.pasted.empty()) {
      QGuiApplication::clipboard()->setText(QString::fromStdU16String(c.pasted));
      t.Box()->paste();
    }
    const SeenMessage seen = Save(t);
    EXPECT_EQ(ReadBytes(t.ResultsFile()), c.saved);
    EXPECT_TRUE(fs::exists(t.ResultsFile()));
    QString expected = QStringLiteral("OK.路径是：") + QString::fromStdString(t.ResultsFile());
    if (c.kept) {
      const std::string keptAt = t.programDir + "/tieba.old.txt";
      EXPECT_EQ(ReadBytes(keptAt), *c.kept);
      EXPECT_EQ(DirectoryEntries(t.programDir),
                (std::set<std::string>{"tieba.txt", "tieba.old.txt"}));
      expected += QStringLiteral("\n原来的文件改名为：") + QString::fromStdString(keptAt);
    } else {
      EXPECT_EQ(DirectoryEntries(t.programDir), std::set<std::string>{"tieba.txt"});
    }
    EXPECT_EQ(seen.text, expected);
    EXPECT_EQ(seen.title, QStringLiteral("信息："));
    EXPECT_TRUE(seen.plain);
  }
}

TEST(SaveResults, TypedLinesAreSavedWithCrLfAndNothingAdded) {
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), "an older and longer content");
  t.Open();
  QsciScintilla* box = t.Box();
  box->clear();
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "");

  QTest::keyClicks(box, "x");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "y");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "x\r\ny");
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), "x\r\ny");
}

TEST(SaveResults, ANewWindowShowsWhatWasSaved) {
  WindowUnderTest t;
  MainWindow& first = t.Open();
  QsciScintilla* box = t.Box();
  box->setText(QStringLiteral(" @甲 @乙\n @😀\n\n @丙"));
  first.AppendResults(" @" + kGbkText);
  Save(t);
  const QString shown = Shown(*box);
  const Text read = first.Results();

  t.Open();
  EXPECT_EQ(Shown(*t.Box()), shown);
  EXPECT_EQ(t.window->Results(), read);
}

TEST(SaveResults, OpensTheFileManagerOnTheProgramDirectoryAfterSaving) {
  WindowUnderTest t;
  t.Open();
  Save(t);
  EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
}

TEST(ResultsBox, DropsAZeroCharacterTypedOrPasted) {
  const QString withZero = QStringLiteral(" @x") + QChar::Null + QStringLiteral(" @y");
  const struct {
    const char* name;
    std::function<void(QsciScintilla*)> enter;
  } cases[] = {
      {"pasted",
       [&](QsciScintilla* box) {
         QGuiApplication::clipboard()->setText(withZero);
         box->paste();
       }},
      {"typed",
       [&](QsciScintilla* box) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, withZero);
         QCoreApplication::sendEvent(box, &key);
       }},
      {"from an input method",
       [&](QsciScintilla* box) {
         QInputMethodEvent commit;
         commit.setCommitString(withZero);
         QCoreApplication::sendEvent(box, &commit);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    t.Open();
    QsciScintilla* box = t.Box();
    c.enter(box);
    EXPECT_EQ(Shown(*box), QStringLiteral(" @x @y"));
    EXPECT_EQ(t.window->Results(), " @x @y");
    Save(t);
    EXPECT_EQ(ReadBytes(t.ResultsFile()), " @x @y");
    t.Open();
    EXPECT_EQ(t.window->Results(), " @x @y");
  }
}

// The program's line-break rule makes each of these four characters a line break on load,
// so a file holding them shows line breaks and saves CR LF there: what the box shows,
// gives and saves stays one text.
TEST(SaveResults, SeparatorsTheBoxKeepsAsBreaksAreSavedAsCrLf) {
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"U+2028",
       "a\x81\x36\xA6\x35"
       "b"},
      {"U+2029",
       "a\x81\x36\xA6\x36"
       "b"},
      {"U+FDD0",
       "a\x84\x30\xFA\x32"
       "b"},
      {"U+FDD1",
       "a\x84\x30\xFA\x33"
       "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    WriteBytes(t.ResultsFile(), c.file);
    t.Open();
    EXPECT_EQ(t.Box()->lines(), 2);
    EXPECT_EQ(Shown(*t.Box()), "a\nb");
    EXPECT_EQ(t.window->Results(), "a\r\nb");
    Save(t);
    EXPECT_EQ(ReadBytes(t.ResultsFile()), "a\r\nb");
  }
}

TEST(AppendResults, GivesThePieceBackAsTheBoxNowEndsWithIt) {
  const struct {
    const char* name;
    std::string piece, kept;
  } cases[] = {
      {"plain mentions", " @\xC4\xE3 @x", " @\xC4\xE3 @x"},
      {"U+2028",
       " @a\x81\x36\xA6\x35"
       "b",
       " @a\r\nb"},
      {"U+2029",
       " @a\x81\x36\xA6\x36"
       "b",
       " @a\r\nb"},
      {"U+FDD0",
       " @a\x84\x30\xFA\x32"
       "b",
       " @a\r\nb"},
      {"U+FDD1",
       " @a\x84\x30\xFA\x33"
       "b",
       " @a\r\nb"},
      {"bare CR and LF", " @a\rb\nc\r", " @a\r\nb\r\nc\r\n"},
      {"a lone LF after the CR before", "\n @d", "\r\n @d"},
      {"a byte the code page has no character for", " @\x80", " @\x84\x31\xA4\x37"},
  };
  WindowUnderTest t;
  WriteBytes(t.ResultsFile(), "loaded");
  MainWindow& window = t.Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Text before = window.Results();
    EXPECT_EQ(window.AppendResults(c.piece), c.kept);
    EXPECT_EQ(window.Results(), before + c.kept);
  }
  // What Save writes is what the box gives.
  const Text shown = window.Results();
  Save(t);
  EXPECT_EQ(ReadBytes(t.ResultsFile()), shown);
}

TEST(SaveResults, FailureIsReportedKeepsTheOldFileAndOpensNothing) {
  struct Case {
    const char* name;
    std::function<void(WindowUnderTest&)> breakIt;
    std::function<void(WindowUnderTest&)> repair;
    int error;
    // Whether each of the two saves asks first: what breaks it came after the start.
    bool asksFirst, asksAgain;
  };
  const Case cases[] = {
      {"read-only file",
       [](WindowUnderTest& t) {
         WriteBytes(t.ResultsFile(), "keep me");
         ::chmod(t.ResultsFile().c_str(), 0444);
       },
       [](WindowUnderTest& t) { ::chmod(t.ResultsFile().c_str(), 0644); }, EACCES, true, true},
      {"directory in the way", [](WindowUnderTest& t) { fs::create_directory(t.ResultsFile()); },
       [](WindowUnderTest& t) { fs::remove(t.ResultsFile()); }, EISDIR, true, false},
      {"program directory gone", [](WindowUnderTest& t) { fs::remove_all(t.programDir); },
       [](WindowUnderTest& t) { fs::create_directory(t.programDir); }, ENOENT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest t;
    t.Open();
    t.Box()->setText("new");
    c.breakIt(t);
    const bool hadFile = fs::is_regular_file(t.ResultsFile());
    const auto before =
        fs::exists(t.programDir) ? DirectoryEntries(t.programDir) : std::set<std::string>{};

    const SeenMessage failed = c.asksFirst ? SaveAfterOverwrite(t) : Save(t);
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("保存失败：") +
                                       QString::fromStdString(t.ResultsFile())))
        << failed.text.toStdString();
    EXPECT_TRUE(failed.text.contains(QString::fromLocal8Bit(std::strerror(c.error))))
        << failed.text.toStdString();
    EXPECT_EQ(failed.title, QStringLiteral("信息："));
    if (hadFile) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), "keep me");
    }
    if (fs::exists(t.programDir)) {
      EXPECT_EQ(DirectoryEntries(t.programDir), before);
    }

    // Once the cause is gone, saving works, and only that save opens the file manager.
    c.repair(t);
    EXPECT_TRUE((c.asksAgain ? SaveAfterOverwrite(t) : Save(t))
                    .text.startsWith(QStringLiteral("OK.路径是：")));
    EXPECT_EQ(ReadBytes(t.ResultsFile()), "new");
    EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
  }
}

}  // namespace
}  // namespace velunar
