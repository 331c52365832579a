#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "support/window_save_tests.h"
#include "ui/qt/window_test_support.h"

namespace velunar::test {
INSTANTIATE_TYPED_TEST_SUITE_P(ResultsFile, ResultsFileThroughWindow, WindowUnderTest);
}  // namespace velunar::test

namespace velunar {
namespace {

using test::DirectoryEntries;
using test::FirstDifference;
using test::ReadBytes;
using test::Shown;
using test::Told;
using test::WindowUnderTest;
using test::WriteBytes;
namespace fs = std::filesystem;

using test::kGbkText;

// A long file goes into the box in pieces: short lines with every kind of line break and
// characters of every size, shifted by a few bytes per round, put each kind of break and
// character where one piece ends and the next begins.
TEST(LoadResults, LongFileShowsWholeWithTheCaretAtTheStartAndNothingToUndo) {
  const std::string kBreaks[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\n"};
  const std::string kChars[] = {"a", kGbkText, "\x94\x39\xFC\x36"};
  for (std::size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE("shifted by " + std::to_string(shift));
    // A fixed seed builds the same file in every run, so a failure can be repeated.
    std::minstd_rand random(7);
    // This run of at least 300 characters without a break is the long first line whose wrapping is
    // measured below.
    std::string file(300 + shift, 'x');
    while (file.size() < 600'000) {
      for (auto n = random() % 4; n > 0; --n) file += kChars[random() % 3];
      file += kBreaks[random() % 5];
    }
    // Read back, every lone CR and lone LF is a CR LF.
    std::string read;
    // CR LF is taken as one break, so "\r\r\n" gives two: the first CR stands alone and the second
    // takes the LF along. A round without characters can also put "\r" right before the next
    // round's "\n", and these two become one break. Going byte by byte is sound because CR and LF
    // do not occur inside a GB18030 multi-byte character.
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
    // FirstDifference is empty for equal texts. Comparing the texts directly would print over
    // 600,000 bytes on a failure.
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
    // Turning wrapping off and on discards the layout made after loading, so the second count
    // comes from a fresh one.
    box->setWrapMode(QsciScintilla::WrapNone);
    box->setWrapMode(QsciScintilla::WrapWord);
    // Without this, two counts of 1 would agree even if the line had not wrapped at all.
    EXPECT_GT(loaded, 1);
    EXPECT_EQ(loaded, firstLineRows());
  }
}

// Paste, key press and input method commit reach the box through different events, so the zero has
// to be dropped on each of the three ways in.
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
         // The characters travel in the event's text; Key_unknown keeps the key code from meaning
         // anything by itself.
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
    // Loading stops at the first zero byte, so a zero that got into the file would show up here as
    // a text cut to " @x".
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
    // The file changes although nobody edited the box: the four-byte character between a and b is
    // replaced by the two bytes of CR LF.
    Save(t);
    EXPECT_EQ(ReadBytes(t.ResultsFile()), "a\r\nb");
  }
}

TEST(AppendResults, GivesThePieceBackAsTheBoxNowEndsWithIt) {
  // `kept` is both the return value and exactly what the box grows by, which may differ from
  // `piece`. The order of the cases matters, as they share one window: the piece before "\n @d"
  // ends in a CR that has already become CR LF, so the LF starts a break of its own instead of
  // completing that one. The byte \x80 comes back as the GB18030 form of U+FFFD, the replacement
  // character.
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

    // Saves, pressing 覆盖 when `asks`.
    const auto save = [&t](bool asks) {
      Told asked;
      return asks ? SaveAnswering(t, true, &asked) : Save(t);
    };
    const Told failed = save(c.asksFirst);
    EXPECT_TRUE(failed.text.starts_with("保存失败：" + t.ResultsFile())) << failed.text;
    EXPECT_NE(failed.text.find(std::strerror(c.error)), std::string::npos) << failed.text;
    EXPECT_EQ(failed.title, "信息：");
    if (hadFile) {
      EXPECT_EQ(ReadBytes(t.ResultsFile()), "keep me");
    }
    if (fs::exists(t.programDir)) {
      EXPECT_EQ(DirectoryEntries(t.programDir), before);
    }

    // Once the cause is gone, saving works, and only that save opens the file manager.
    c.repair(t);
    EXPECT_TRUE(save(c.asksAgain).text.starts_with("OK.路径是："));
    EXPECT_EQ(ReadBytes(t.ResultsFile()), "new");
    EXPECT_EQ(t.fileManager.Starts(1), std::vector<std::string>{"[" + t.programDir + "]"});
  }
}

}  // namespace
}  // namespace velunar
