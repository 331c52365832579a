/*
 * Answers an assistive tool's questions about the results box and carries out its edits. Offsets
 * come and go in UTF-16 code units while the editor counts UTF-8 bytes, so they pass through the
 * box's PositionOfUtf16 on the way in and Utf16Offset on the way out. Edits all end in
 * replaceText, and so in the box's ReplaceTyped. The class keeps no state of its own: each answer
 * is read from the editor when asked.
 */
#include "ui/qt/results_box_accessible.h"

#include <QFontMetrics>

#include "ui/qt/results_box.h"

namespace velunar {

ResultsBoxAccessible::ResultsBoxAccessible(ResultsBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

// The cast holds because the constructor accepts nothing but a ResultsBox.
ResultsBox& ResultsBoxAccessible::Box() const {
  return *static_cast<ResultsBox*>(widget());
}

// The base class does not offer the two text interfaces, so they are answered here first. Each
// needs its cast: the bases lie at different addresses in the object, and void* drops the type.
void* ResultsBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResultsBoxAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.selectableText = true;
  state.multiLine = true;
  state.editable = !Box().isReadOnly();
  state.readOnly = Box().isReadOnly();
  return state;
}

void ResultsBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // Selection 0 is the only one; another index, or no selected text, leaves both offsets at 0.
  if (selectionIndex != 0 || selectionCount() == 0) return;
  *startOffset = Box().Utf16Offset(Box().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
  *endOffset = Box().Utf16Offset(Box().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

int ResultsBoxAccessible::selectionCount() const {
  return Box().hasSelectedText() ? 1 : 0;
}

void ResultsBoxAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void ResultsBoxAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  // Collapses the selection onto the caret, which stays where it is.
  Box().SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                      Box().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void ResultsBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // The start becomes the anchor and the end the caret.
  Box().SendScintilla(QsciScintillaBase::SCI_SETSEL, Box().PositionOfUtf16(startOffset),
                      Box().PositionOfUtf16(endOffset));
}

int ResultsBoxAccessible::cursorPosition() const {
  return Box().Utf16Offset(Box().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void ResultsBoxAccessible::setCursorPosition(int position) {
  Box().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, Box().PositionOfUtf16(position));
}

QString ResultsBoxAccessible::text(int startOffset, int endOffset) const {
  return Box().TextBetween(Box().PositionOfUtf16(startOffset), Box().PositionOfUtf16(endOffset));
}

int ResultsBoxAccessible::characterCount() const {
  // The offset of the end is the count: "é😀" is 6 bytes long but gives 3, one unit and a surrogate
  // pair.
  return Box().Utf16Offset(Box().SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

QRect ResultsBoxAccessible::characterRect(int offset) const {
  ResultsBox& box = Box();
  const long position = box.PositionOfUtf16(offset);
  // Steps over a whole character, however many bytes it has. At the end of the text `next` equals
  // `position`, so the rectangle has no width.
  const long next = box.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position);
  const int x =
      static_cast<int>(box.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
  const int y =
      static_cast<int>(box.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
  const QFontMetrics metrics(box.font());
  QRect rect(x, y, metrics.horizontalAdvance(box.TextBetween(position, next)), metrics.height());
  // The editor's points are relative to the viewport; the tool expects screen coordinates.
  rect.moveTo(box.viewport()->mapToGlobal(rect.topLeft()));
  return rect;
}

int ResultsBoxAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint at = Box().viewport()->mapFromGlobal(point);
  const long position =
      Box().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, at.x(), at.y());
  // The editor gives -1 for a point that is not close to any text, which must not be converted as
  // a position.
  return position < 0 ? -1 : Box().Utf16Offset(position);
}

void ResultsBoxAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The second position has priority when the range does not fit in the view, so the start is
  // passed last.
  Box().SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, Box().PositionOfUtf16(endIndex),
                      Box().PositionOfUtf16(startIndex));
}

QString ResultsBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // The box's text is all in one style: there is nothing to tell.
  *startOffset = *endOffset = offset;
  return {};
}

void ResultsBoxAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, {});
}

void ResultsBoxAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void ResultsBoxAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // An insertion comes with equal offsets and replaces nothing; a deletion comes with empty text.
  Box().ReplaceTyped(Box().PositionOfUtf16(startOffset), Box().PositionOfUtf16(endOffset), text);
}

QAccessibleInterface* ResultsBoxAccessibleFactory(const QString&, QObject* object) {
  // The object's real type decides, not the class name; null for other objects lets Qt ask its
  // other factories.
  auto* box = dynamic_cast<ResultsBox*>(object);
  return box == nullptr ? nullptr : new ResultsBoxAccessible(box);
}

}  // namespace velunar
