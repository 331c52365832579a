#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>

#include "ui/qt/window_test_support.h"

namespace velunar {
namespace {

using test::WindowUnderTest;
using test::WriteBytes;

// Three lines in GB18030: CJK, a character outside the BMP (two UTF-16 code units, four
// UTF-8 bytes) and ASCII.
constexpr char kFile[] = " @\xC4\xE3\xBA\xC3\r\n @\x94\x39\xFC\x36x\r\n @ab";
const QString kShown = QStringLiteral(" @你好\r\n @😀x\r\n @ab");

// A window whose results box holds kFile, and the box's accessible interface.
struct AccessibleBox {
  WindowUnderTest t;
  QsciScintilla* box = nullptr;
  QAccessibleInterface* face = nullptr;

  AccessibleBox() {
    WriteBytes(t.ResultsFile(), kFile);
    t.Open();
    box = t.Box();
    face = QAccessible::queryAccessibleInterface(box);
  }

  QAccessibleTextInterface& Text() const { return *face->textInterface(); }
  QAccessibleEditableTextInterface& Editable() const { return *face->editableTextInterface(); }
  // Where UTF-16 offset `offset` of kShown is in the box's UTF-8 bytes.
  static long BytesBefore(int offset) { return kShown.left(offset).toUtf8().size(); }
};

TEST(ResultsBoxAccessible, ReadsTheTextInUtf16Offsets) {
  AccessibleBox a;
  ASSERT_NE(a.face, nullptr);
  ASSERT_NE(a.face->textInterface(), nullptr);
  ASSERT_NE(a.face->editableTextInterface(), nullptr);
  EXPECT_EQ(a.face->role(), QAccessible::EditableText);
  EXPECT_TRUE(a.face->state().multiLine);
  EXPECT_TRUE(a.face->state().editable);
  EXPECT_EQ(a.Text().characterCount(), kShown.size());
  EXPECT_EQ(a.Text().text(0, a.Text().characterCount()), kShown);
  // Pieces that start and end inside lines, across line breaks and around the pair; an
  // offset inside the pair or inside a CR LF stands for the start of either.
  const struct {
    int from, to;
    QString text;
  } pieces[] = {
      {2, 4, QStringLiteral("你好")},
      {3, 9, QStringLiteral("好\r\n @")},
      {9, 11, QStringLiteral("😀x")},
      {8, 13, QStringLiteral("😀x\r\n")},
      {11, 17, QStringLiteral("\r\n @ab")},
      {5, 7, QStringLiteral("\r\n ")},
      {0, 0, QString()},
      {16, 17, QStringLiteral("b")},
  };
  for (const auto& piece : pieces) {
    EXPECT_EQ(a.Text().text(piece.from, piece.to), piece.text) << piece.from << ".." << piece.to;
  }
  // Offsets beyond the text are taken as its ends.
  EXPECT_EQ(a.Text().text(-5, 3), kShown.left(3));
  EXPECT_EQ(a.Text().text(14, 1000), kShown.mid(14));
}

TEST(ResultsBoxAccessible, MovesTheCaretAndTheSelection) {
  AccessibleBox a;
  for (const int offset : {0, 3, 6, 8, 10, 13, static_cast<int>(kShown.size())}) {
    a.Text().setCursorPosition(offset);
    EXPECT_EQ(test::CaretOf(*a.box), AccessibleBox::BytesBefore(offset)) << offset;
    EXPECT_EQ(a.Text().cursorPosition(), offset);
  }
  EXPECT_EQ(a.Text().selectionCount(), 0);
  a.Text().setSelection(0, 3, 13);
  EXPECT_EQ(a.box->selectedText(), kShown.mid(3, 10));
  int start = -1;
  int end = -1;
  ASSERT_EQ(a.Text().selectionCount(), 1);
  a.Text().selection(0, &start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 13);
  a.Text().removeSelection(0);
  EXPECT_EQ(a.Text().selectionCount(), 0);
}

TEST(ResultsBoxAccessible, EditsFollowTheBoxRules) {
  AccessibleBox a;
  // What a tool puts in loses U+0000 and breaks its lines with CR LF, as typing does.
  a.Editable().insertText(13, QStringLiteral("1\n2") + QChar::Null + QStringLiteral("3"));
  QString expected = kShown;
  expected.insert(13, QStringLiteral("1\r\n23"));
  EXPECT_EQ(a.box->text(), expected);
  a.Editable().deleteText(2, 4);
  expected.remove(2, 2);
  EXPECT_EQ(a.box->text(), expected);
  a.Editable().replaceText(0, 2, QStringLiteral("\r@"));
  expected.replace(0, 2, QStringLiteral("\r\n@"));
  EXPECT_EQ(a.box->text(), expected);
  EXPECT_EQ(a.Text().characterCount(), expected.size());
  // The window reads what a tool typed, like anything the user types.
  EXPECT_EQ(a.t.window->Results().substr(0, 3), "\r\n@");
}

}  // namespace
}  // namespace velunar
