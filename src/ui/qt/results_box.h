#pragma once

#include <Qsci/qsciscintilla.h>
#include <QAccessible>

#include <string>

#include "base/types.h"

namespace velunar {

// 编辑框2: a Scintilla editor, which keeps its text as UTF-8 in one gap buffer, so that a
// large results file loads at once, set up as a plain multi-line box: no margins, no
// lexer, word wrap, CR LF line breaks, and Tab moving the focus. It never holds U+0000: a
// paste, a drop, a key or an input method that would put one in loses it, so that a saved
// file always loads back whole.
class ResultsBox : public QsciScintilla, private QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  explicit ResultsBox(QWidget* parent);
  ~ResultsBox() override;

  // The whole text in the program's code page, every line break (see line_breaks.h) as
  // CR LF.
  Text Content() const;
  // Replaces the text with `text`; the caret goes to the start, nothing can be undone and
  // the box counts as unmodified.
  void Replace(const Text& text);
  // Appends `text` at the end, puts the caret after it and scrolls it into view; the box's
  // undo does not cover it, nor what came before. Returns the piece as Content gives it.
  Text Append(const Text& text);

  // Where byte `position` of the text is in UTF-16 code units, as assistive tools count,
  // and back (an offset out of the text is taken as its nearest end).
  int Utf16Offset(long position) const;
  long PositionOfUtf16(int offset) const;
  // The text between two byte positions.
  QString TextBetween(long from, long to) const;
  // Puts `text` in place of the bytes from `from` to `to` as if it were typed: without
  // U+0000, every line break as CR LF.
  void ReplaceTyped(long from, long to, const QString& text);

 signals:
  // The text is about to change: typed, pasted, deleted, undone, appended, or edited by an
  // assistive tool. Replace makes no such note.
  void Changing();

 protected:
  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Adds UTF-8 text at the end without moving the caret.
  void AddAtEnd(const std::string& utf8);
  // The UTF-16 line index that Utf16Offset and PositionOfUtf16 look up; made on first use,
  // so that the box keeps none while nobody asks.
  void NeedUtf16Index() const;
  // Tells a listening assistive tool where the caret went.
  void NoteCaret();
  // QScintilla answers each note of inserted or deleted text with an accessibility event
  // that counts every character before the change, which makes typing in a large box
  // slow. With no assistive tool listening the editor notes only changes to come, which
  // tell the window of an edit just as well.
  void accessibilityActiveChanged(bool active) override;

  mutable bool utf16Index_ = false;
  int notedCaret_ = -1;
};

}  // namespace velunar
