#include "ui/qt/qt_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <string_view>

#include "app/line_breaks.h"
#include "base/charset.h"

namespace velunar {
namespace {

std::u16string_view Utf16Of(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The box's line breaks (block and line separators) as CR LF, the rest unchanged.
Text FromBoxString(QStringView raw) {
  return FromUtf16(WithCrLfLineBreaks(Utf16Of(raw)), Charset::kProgram);
}

// Long text goes into the box in pieces of about this size, so that only one piece at a
// time is held in UTF-16 beside the growing document.
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;

// Where the piece that starts at `at` ends: just after the first LF from kPieceBytes on, or
// at the end. No multi-byte sequence holds an LF and a CR LF stays whole, so every piece
// decodes and breaks its lines on its own exactly as inside the whole text.
std::size_t PieceEnd(std::string_view text, std::size_t at) {
  if (text.size() - at <= kPieceBytes) return text.size();
  const std::size_t lf = text.find('\n', at + kPieceBytes);
  return lf == std::string_view::npos ? text.size() : lf + 1;
}

}  // namespace

QString ToQString(std::string_view text) {
  const std::u16string units = ToUtf16(text, Charset::kProgram);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

Text ToText(QStringView text) {
  return FromUtf16(Utf16Of(text), Charset::kProgram);
}

Text BoxText(const QLineEdit& box) {
  return ToText(box.text());
}

// The raw text keeps what toPlainText would alter (a no-break space stays one).
Text BoxText(const QPlainTextEdit& box) {
  return FromBoxString(box.document()->toRawText());
}

void SetBoxText(QPlainTextEdit& box, const Text& text) {
  std::size_t at = PieceEnd(text, 0);
  box.setPlainText(ToQString(std::string_view(text).substr(0, at)));
  if (at == text.size()) return;
  // The rest goes in at the end as one edit that nobody can undo; the caret stays at the
  // start and the box counts as unchanged, as after setPlainText.
  QTextDocument& document = *box.document();
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  while (at < text.size()) {
    const std::size_t end = PieceEnd(text, at);
    cursor.insertText(ToQString(std::string_view(text).substr(at, end - at)));
    at = end;
  }
  cursor.endEditBlock();
  document.setUndoRedoEnabled(undo);
  document.setModified(false);
}

Text AppendBoxText(QPlainTextEdit& box, const Text& text) {
  const QString piece = ToQString(text);
  QTextDocument& document = *box.document();
  // Turning undo off drops its history, so neither this piece nor what came before it
  // can be undone into a state the program never saw.
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  const int start = cursor.position();
  cursor.insertText(piece);
  document.setUndoRedoEnabled(true);
  box.setTextCursor(cursor);
  box.ensureCursorVisible();
  // Read back from the document rather than foreseen: it keeps some characters as breaks
  // (U+2029, U+FDD0, U+FDD1), and the piece must be exactly what the box now ends with.
  QTextCursor inserted(&document);
  inserted.setPosition(start);
  inserted.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  return FromBoxString(inserted.selectedText());
}

}  // namespace velunar
